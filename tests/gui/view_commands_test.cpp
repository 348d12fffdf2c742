// The View-menu and tab commands through the command dispatch on the real
// views of both panes: stepping, moving, moving and cloning to the other pane,
// tab colours, folding, hidden lines, monitoring, the option toggles with the
// second pane's own values, zoom, synchronized scrolling and docking panels.
#include "src/desktop/program/views_start.h"
#include "src/desktop/frame/view_commands.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/run_command.h"
#include "src/desktop/documents/tabs.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/view_registry.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// Fixture for the table-driven tests below. The state is owned here and can be thrown away within
// a test, while the editor views come from the shared test registry and are reached through
// pane_view, so text or zoom set on a view is not part of what fresh_state replaces.
class ViewCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The views are put in place first, because new_document, activate_pane and the commands work
    // on the panes' views as well as on the state.
    use_editor_views(testing::test_registry());
    fresh_state();
  }
  // Starts over with empty panes, so rows of a table that open or reorder documents don't build on
  // each other and the numbering begins at "new 1" again. Spanish is switched off because the
  // tests compare the English document names.
  void fresh_state() {
    state = std::make_unique<AppState>();
    state->settings.spanish = false;
  }
  // n new documents "new 1" ... in the active pane; the last one is active.
  void add_documents(uint32_t pane, int n) {
    // The pane stays active afterwards, even for n = 0, so tests that need the other pane call
    // activate_pane next. Numbers run on across panes: one document in pane 0 and then two in pane
    // 1 gives "new 1" and "new 2", "new 3".
    state->active_pane = pane;
    for (int i = 0; i < n; ++i) new_document(*state);
  }
  std::vector<std::string> names(uint32_t pane) {
    std::vector<std::string> out;
    // A tab holds only the document's id, so the name is looked up in the state. A document shown
    // in both panes is therefore listed under the same name in each.
    for (const Tab& tab : state->panes[pane].tabs) out.push_back(document_by_id(*state, tab.document).name);
    return out;
  }
  std::string active_name() { return active_document(*state).name; }
  // Passes 0 as the last message argument, which is enough for the queries here: they take at most
  // a line number, in wparam.
  intptr_t sci(uint32_t pane, uint32_t message, uintptr_t wparam = 0) {
    return send_raw_message(pane_view(pane), message, wparam, 0);
  }
  // Goes through the full dispatch by command name. Two tests further down call run_view_command
  // instead, which takes the name without the "IDM_VIEW_" prefix.
  void run(const std::string& rest) { run_command(*state, "IDM_VIEW_" + rest); }

  std::unique_ptr<AppState> state;
};

TEST_F(ViewCommands, TabNumbersAndStepsActivateTabsOfTheActivePane) {
  struct Case {
    const char* command;
    size_t from;
    size_t expected;
  };
  // Tab numbers count from 1, so TAB1 is index 0; TAB0 also gives index 0, and TAB9 with three
  // tabs gives the last, index 2. A plus sign is accepted, a minus sign leaves the tab alone.
  // Stepping wraps round: next from 2 is 0, previous from 0 is 2. The twenty-digit number fits no
  // 64-bit integer and must not be taken for "beyond the last tab", which would give 2.
  const Case cases[] = {
      {"TAB0", 2, 0},      {"TAB1", 2, 0},     {"TAB9", 0, 2},      {"TAB+2", 0, 1},    {"TAB-1", 2, 2},
      {"TAB_START", 1, 0}, {"TAB_END", 0, 2},  {"TAB_NEXT", 2, 0},  {"TAB_PREV", 0, 2}, {"TAB_NEXT", 0, 1},
      {"TAB99999999999999999999", 0, 0},  // no number: nothing
  };
  add_documents(0, 3);
  for (const Case& c : cases) {
    // The rows share one state, so each sets its own starting tab and doesn't depend on the row
    // before.
    activate_pane(*state, 0, c.from);
    run(c.command);
    EXPECT_EQ(state->panes[0].active, c.expected) << c.command << " from " << c.from;
    // Tab i holds "new i+1", so this also shows that the active document followed the index.
    EXPECT_EQ(active_name(), "new " + std::to_string(c.expected + 1)) << c.command;
  }
}

TEST_F(ViewCommands, MovesKeepWithinOrCrossThePinnedGroupAndStopAtTheEdges) {
  struct Case {
    const char* command;
    size_t active;  // of A (pinned), B (pinned), C, D
    std::vector<std::string> order;
  };
  // GOTO_START and GOTO_END stay inside the tab's own group: D at index 3 stops at index 2, behind
  // the pinned A and B. The one-step moves ignore that border: B at index 1 changes places with
  // the unpinned C. At either end of the bar a step changes nothing; it doesn't wrap as tab
  // stepping does.
  const Case cases[] = {
      {"GOTO_START", 3, {"A", "B", "D", "C"}},
      {"GOTO_START", 2, {"A", "B", "C", "D"}},  // already first of its group
      {"GOTO_START", 1, {"B", "A", "C", "D"}},
      {"GOTO_END", 0, {"B", "A", "C", "D"}},
      {"GOTO_END", 1, {"A", "B", "C", "D"}},  // already last of its group
      {"GOTO_END", 3, {"A", "B", "C", "D"}},
      {"TAB_MOVEFORWARD", 1, {"A", "C", "B", "D"}},  // into the unpinned group
      {"TAB_MOVEFORWARD", 3, {"A", "B", "C", "D"}},
      {"TAB_MOVEBACKWARD", 2, {"A", "C", "B", "D"}},
      {"TAB_MOVEBACKWARD", 0, {"A", "B", "C", "D"}},
  };
  for (const Case& c : cases) {
    fresh_state();
    add_documents(0, 4);
    const char* letters[] = {"A", "B", "C", "D"};
    for (size_t i = 0; i < 4; ++i) {
      document_by_id(*state, state->panes[0].tabs[i].document).name = letters[i];
      // The pinned tabs, A and B, come first in the pane, which is the arrangement the group rules
      // build on.
      state->panes[0].tabs[i].pinned = i < 2;
    }
    activate_pane(*state, 0, c.active);
    run(c.command);
    EXPECT_EQ(names(0), c.order) << c.command << " on " << letters[c.active];
    // Compared by name and not by index, since the index changes with the move.
    EXPECT_EQ(active_name(), letters[c.active]) << c.command << ": the moved tab stays active";
  }
}

TEST_F(ViewCommands, SwitchToOtherViewNeedsTabsThere) {
  add_documents(0, 1);
  // Pane 1 has no tabs yet, so the command must leave pane 0 active.
  run("SWITCHTO_OTHER_VIEW");
  EXPECT_EQ(state->active_pane, 0u);
  add_documents(1, 2);
  // Pane 1 now holds "new 2" and "new 3" with "new 3" active. Choosing index 0 makes its active
  // tab differ from the last one added, so the final check can tell "kept its own tab" from "took
  // the last".
  activate_pane(*state, 1, 0);
  activate_pane(*state, 0, 0);
  run("SWITCHTO_OTHER_VIEW");
  EXPECT_EQ(state->active_pane, 1u);
  EXPECT_EQ(active_name(), "new 2") << "the other pane's own active tab";
}

TEST_F(ViewCommands, GotoAnotherViewMovesTheTabWithItsViewState) {
  struct Case {
    const char* what;
    int pane0, pane1;  // documents in each pane before
    size_t active;     // the active tab of pane 0, which is moved
    std::vector<std::string> after0, after1;
    uint32_t active_pane;
    std::string active_document;
  };
  // A moved tab goes to the end of the other pane: "new 1" lands behind "new 3" in the second row.
  // When pane 0 would be left empty, as in the first row, the result is gathered in pane 0 and
  // pane 1 ends up empty, so the active pane is 0 and not 1.
  const Case cases[] = {
      // The only tab of pane 0: one pane is left, made of pane 1's former
      // tabs and the moved one.
      {"only tab of pane 0", 1, 2, 0, {"new 2", "new 3", "new 1"}, {}, 0, "new 1"},
      {"one of two", 2, 1, 0, {"new 2"}, {"new 3", "new 1"}, 1, "new 1"},
      {"last of three, pane 1 empty", 3, 0, 2, {"new 1", "new 2"}, {"new 3"}, 1, "new 3"},
  };
  for (const Case& c : cases) {
    fresh_state();
    add_documents(0, c.pane0);
    add_documents(1, c.pane1);
    // add_documents left pane 1 active, also in the row that adds nothing there, so pane 0 has to
    // be chosen before the move.
    activate_pane(*state, 0, c.active);
    // Text and selection are set straight on the view and not in the state, so the command has to
    // carry them over from the view itself.
    load_text(pane_view(0), "moved text\nline 2\n");
    // Anchor 2 and caret 7 differ from each other and from 0, so a lost or reversed selection
    // shows up.
    set_sel(pane_view(0), 2, 7);
    run("GOTO_ANOTHER_VIEW");
    EXPECT_EQ(names(0), c.after0) << c.what;
    EXPECT_EQ(names(1), c.after1) << c.what;
    EXPECT_EQ(state->active_pane, c.active_pane) << c.what;
    // Stops here on a mismatch, because the checks below read the active pane's view and would
    // describe some other document.
    ASSERT_EQ(active_name(), c.active_document) << c.what;
    // Looked up only after the command, which may have changed the active pane.
    const ViewId view = pane_view(state->active_pane);
    EXPECT_EQ(get_text(view), "moved text\nline 2\n") << c.what;
    EXPECT_EQ(get_anchor(view), 2u) << c.what;
    EXPECT_EQ(get_current_pos(view), 7u) << c.what;
    EXPECT_TRUE(state->session_changed) << c.what;
  }
}

TEST_F(ViewCommands, CloneToAnotherViewAddsOrOnlyActivates) {
  // Pane 1 holds pinned P, then X and Y; pane 0 shows X, and a pinned Z.
  add_documents(0, 2);
  add_documents(1, 2);
  // The ids are kept because tabs are found by document, while positions shift as tabs are
  // inserted.
  const uint64_t x = state->panes[0].tabs[0].document;
  const uint64_t z = state->panes[0].tabs[1].document;
  document_by_id(*state, x).name = "X";
  document_by_id(*state, z).name = "Z";
  document_by_id(*state, state->panes[1].tabs[0].document).name = "P";
  document_by_id(*state, state->panes[1].tabs[1].document).name = "Y";
  state->panes[1].tabs[0].pinned = true;
  state->panes[0].tabs[1].pinned = true;
  Tab x_tab = state->panes[0].tabs[0];
  // The copied tab carries the same document id, which is what makes X count as open in both
  // panes. Index 1 puts it behind the pinned P.
  state->panes[1].tabs.insert(state->panes[1].tabs.begin() + 1, x_tab);
  // Y is active in pane 1, so the command visibly has to switch to X there.
  state->panes[1].active = 2;  // Y
  activate_pane(*state, 0, 0);

  // X is in pane 1 already: only activated there.
  run("CLONE_TO_ANOTHER_VIEW");
  // Cloning leaves the source pane as it was, unlike moving.
  EXPECT_EQ(names(0), (std::vector<std::string>{"X", "Z"}));
  EXPECT_EQ(names(1), (std::vector<std::string>{"P", "X", "Y"}));
  EXPECT_EQ(state->active_pane, 1u);
  EXPECT_EQ(active_name(), "X");

  // The pinned Z goes after pane 1's leading pinned tabs.
  activate_pane(*state, 0, 1);
  // Z isn't in pane 1 yet, so a tab is added: behind P at index 1 and ahead of the unpinned X,
  // still pinned.
  run("CLONE_TO_ANOTHER_VIEW");
  EXPECT_EQ(names(0), (std::vector<std::string>{"X", "Z"}));
  EXPECT_EQ(names(1), (std::vector<std::string>{"P", "Z", "X", "Y"}));
  EXPECT_EQ(active_name(), "Z");
  EXPECT_TRUE(state->panes[1].tabs[1].pinned);
}

TEST_F(ViewCommands, TabColourReachesEveryTabOfTheDocument) {
  struct Case {
    const char* command;
    uint8_t colour;
  };
  // The rows run on the same tabs, so their order matters: NONE has to clear the 3, and 256, which
  // doesn't fit the 8-bit colour, has to clear the 5 instead of leaving it.
  const Case cases[] = {
      {"TAB_COLOUR_3", 3}, {"TAB_COLOUR_NONE", 0}, {"TAB_COLOUR_+5", 5}, {"TAB_COLOUR_256", 0}, {"TAB_COLOUR_1", 1},
  };
  add_documents(0, 2);
  // Cloning also activates pane 1. "new 2" is now index 1 in pane 0 and index 0 in pane 1, which
  // explains the indexes checked below.
  run("CLONE_TO_ANOTHER_VIEW");  // the second document in both panes
  ASSERT_EQ(state->active_pane, 1u);
  for (const Case& c : cases) {
    run(c.command);
    EXPECT_EQ(state->panes[0].tabs[1].color, c.colour) << c.command;
    EXPECT_EQ(state->panes[1].tabs[0].color, c.colour) << c.command;
    EXPECT_EQ(state->panes[0].tabs[0].color, 0) << c.command << ": another document's tab";
  }
}

TEST_F(ViewCommands, AllCharactersTurnsAllFourOnUnlessAllAreOn) {
  add_documents(0, 1);
  add_documents(1, 1);
  // A mixed start with only the line ends on. The first run must therefore switch all four on
  // rather than flip each one, which would turn eol off; the second finds all on and switches all
  // off.
  state->settings.white = state->settings.npc = state->settings.controls = false;
  state->settings.eol = true;
  for (bool expected : {true, false}) {
    run("ALL_CHARACTERS");
    const Settings& s = state->settings;
    EXPECT_EQ(s.white, expected);
    EXPECT_EQ(s.eol, expected);
    EXPECT_EQ(s.npc, expected);
    EXPECT_EQ(s.controls, expected);
    for (uint32_t pane = 0; pane < 2; ++pane) {
      // Both views are asked, since the settings alone wouldn't show that the command reached the
      // pane that isn't active.
      EXPECT_EQ(sci(pane, SCI_GETVIEWEOL) != 0, expected) << "pane " << pane;
      EXPECT_EQ(sci(pane, SCI_GETVIEWWS) == SCWS_VISIBLEALWAYS, expected) << "pane " << pane;
    }
  }
}

TEST_F(ViewCommands, WrapSymbolAndIndentGuideCanDifferInTheSecondPane) {
  struct Option {
    const char* command;
    // A pointer to the setting's member lets one loop test both options.
    bool Settings::*setting;
    uint32_t query;
    intptr_t on_value;
  };
  const Option options[] = {
      {"WRAP_SYMBOL", &Settings::symbols, SCI_GETWRAPVISUALFLAGS, SC_WRAPVISUALFLAG_END},
      {"INDENT_GUIDE", &Settings::indent, SCI_GETINDENTATIONGUIDES, SC_IV_LOOKBOTH},
  };
  struct Step {
    uint32_t pane;  // active when the command runs
    bool shown0, shown1;
  };
  for (const Option& o : options) {
    fresh_state();
    add_documents(0, 1);
    add_documents(1, 1);
    // The setting is written directly, so both panes are given their language again to make the
    // views take it; both start with the option off.
    state->settings.*o.setting = false;
    apply_document_language(*state, 0);
    apply_document_language(*state, 1);
    // From pane 0 only pane 0 changes, however often; from pane 1 both panes
    // take pane 1's new value.
    const Step steps[] = {{0, true, false}, {0, false, false}, {0, true, false}, {1, true, true},
                          {1, false, false}, {0, true, false}};
    // The steps build on each other. At the fourth, pane 0 shows the option and pane 1 doesn't;
    // the command flips pane 1's own value, false to true, and gives it to both. Flipping pane 0's
    // value would have ended in false.
    for (const Step& s : steps) {
      activate_pane(*state, s.pane, 0);
      run(o.command);
      EXPECT_EQ(sci(0, o.query) == o.on_value, s.shown0) << o.command << " from pane " << s.pane;
      EXPECT_EQ(sci(1, o.query) == o.on_value, s.shown1) << o.command << " from pane " << s.pane;
      EXPECT_EQ(state->settings.*o.setting, s.shown0) << o.command << ": the setting is what pane 0 shows";
    }
  }
}

TEST_F(ViewCommands, TogglesKeepEachViewsZoom) {
  add_documents(0, 1);
  struct Case {
    const char* command;
    int zoom;
  };
  // WRAP in the middle must leave the zoom at 2, although it applies an option to the view.
  const Case cases[] = {{"ZOOMIN", 1}, {"ZOOMIN", 2}, {"WRAP", 2}, {"ZOOMOUT", 1}, {"ZOOMRESTORE", 0}};
  for (const Case& c : cases) {
    run(c.command);
    EXPECT_EQ(get_zoom(pane_view(0)), c.zoom) << c.command;
  }
  EXPECT_TRUE(state->settings.wrap);
  // At zoom 80 a further step in has no effect.
  set_zoom(pane_view(0), 80);
  run("ZOOMIN");
  EXPECT_EQ(get_zoom(pane_view(0)), 80);
}

TEST_F(ViewCommands, FoldCommandsByLevelAndAroundTheCaret) {
  const std::string text =
      "int f() {\n"      // 0: level 1
      "  if (x) {\n"     // 1: level 2
      "    y();\n"       // 2
      "  }\n"            // 3
      "}\n"              // 4
      "int g() {\n"      // 5: level 1
      "  z();\n"         // 6
      "}\n";
  struct Case {
    const char* what;
    std::vector<const char*> commands;
    size_t caret_line;
    bool toggle;
    std::vector<size_t> contracted;
  };
  const Case cases[] = {
      {"level 9 does nothing", {"FOLD_9"}, 0, false, {}},
      {"level 1", {"FOLD_1"}, 0, false, {0, 5}},
      {"level 2", {"FOLD_2"}, 0, false, {1}},
      {"all", {"FOLDALL"}, 0, false, {0, 1, 5}},
      {"unfold level 1", {"FOLDALL", "UNFOLD_1"}, 0, false, {1}},
      {"unfold all", {"FOLDALL", "UNFOLDALL"}, 0, false, {}},
      {"current on a header", {"FOLD_CURRENT"}, 1, false, {1}},
      {"current inside: the parent", {"FOLD_CURRENT"}, 2, false, {1}},
      {"current twice without toggle", {"FOLD_CURRENT", "FOLD_CURRENT"}, 1, false, {1}},
      {"current twice with toggle", {"FOLD_CURRENT", "FOLD_CURRENT"}, 1, true, {}},
      // Unfolding a block inside a folded one shows it, so the outer one opens too.
      {"unfold current", {"FOLDALL", "UNFOLD_CURRENT"}, 1, false, {5}},
  };
  add_documents(0, 1);
  // Fold levels come from the language's lexer, so the document needs a language before it is
  // applied to the pane.
  active_document(*state).language = "cpp";
  for (const Case& c : cases) {
    state->settings.view.fold_toggle = c.toggle;
    const ViewId view = pane_view(0);
    load_text(view, text);
    apply_document_language(*state, 0);
    // Styles the text now, since the lexer sets the fold levels while styling; otherwise the
    // commands could run before there are headers to fold.
    colourise(view);
    goto_line(view, c.caret_line);
    for (const char* command : c.commands) run(command);
    std::vector<size_t> contracted;
    // Counts a line as folded only if it is a fold header and not expanded; the lines hidden
    // inside a block are not listed.
    for (size_t line = 0; line < get_line_count(view); ++line)
      if ((sci(0, SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG) && !sci(0, SCI_GETFOLDEXPANDED, line))
        contracted.push_back(line);
    EXPECT_EQ(contracted, c.contracted) << c.what;
    // The next row loads its text into the same view, so nothing folded is left behind.
    run("UNFOLDALL");
  }
}

TEST_F(ViewCommands, HideLinesReachesTheOtherPaneShowingTheDocument) {
  add_documents(0, 1);
  load_text(pane_view(0), "0\n1\n2\n3\n4\n5\n");
  run("CLONE_TO_ANOTHER_VIEW");
  // Cloning made pane 1 active; the lines are to be hidden from pane 0.
  run("SWITCHTO_OTHER_VIEW");
  ASSERT_EQ(state->active_pane, 0u);
  set_sel(pane_view(0), position_from_line(pane_view(0), 2), position_from_line(pane_view(0), 3) + 1);
  run("HIDELINES");
  // Hidden lines belong to a view and not to the shared text, so pane 1 has to be told separately.
  for (uint32_t pane = 0; pane < 2; ++pane)
    for (size_t line = 0; line < 6; ++line)
      EXPECT_EQ(sci(pane, SCI_GETLINEVISIBLE, line) != 0, line < 2 || line > 3) << "pane " << pane << " line " << line;
}

TEST_F(ViewCommands, MonitoringMakesReadOnlyAndSwitchingOffKeepsOtherReasons) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char tmpl[] = "/tmp/pellucor-viewcmd-XXXXXX";
  const fs::path root = mkdtemp(tmpl);
  // The closing line break makes a fourth, empty line, index 3, which is where the caret is
  // expected.
  testing::write_bytes(root / "a.txt", "one\ntwo\nthree\n");
  struct Case {
    uint8_t full_read_only;
    bool read_only_after_off;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}}) {
    fresh_state();
    state->full_read_only = c.full_read_only;
    new_document(*state);
    ASSERT_TRUE(open_paths(*state, (root / "a.txt").string()));
    const ViewId view = pane_view(0);
    // The caret starts at the top, so finding it on the last line is the command's doing.
    set_sel(view, 0, 0);
    run("MONITORING");
    EXPECT_TRUE(active_document(*state).monitoring);
    EXPECT_TRUE(get_read_only(view));
    EXPECT_EQ(line_from_position(view, get_current_pos(view)), 3u) << "the caret on the last line";
    run("MONITORING");
    EXPECT_FALSE(active_document(*state).monitoring);
    // Switching monitoring off lifts only its own read-only state: with full_read_only at 1 the
    // view stays read-only.
    EXPECT_EQ(get_read_only(view), c.read_only_after_off) << "full read-only " << int(c.full_read_only);
  }
  fs::remove_all(root);
}

TEST_F(ViewCommands, SynchronizedScrollingNeedsTheSecondPane) {
  add_documents(0, 1);
  // With pane 1 empty there is nothing to keep in step, so the option stays off.
  run("SYNSCROLLV");
  EXPECT_FALSE(state->sync_vertical.on);
  std::string lines;
  // Long enough for both views to scroll to the lines set below.
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\n";
  load_text(pane_view(0), lines);
  add_documents(1, 1);
  load_text(pane_view(1), lines);
  set_first_visible_line(pane_view(0), 10);
  set_first_visible_line(pane_view(1), 3);
  run("SYNSCROLLV");
  EXPECT_TRUE(state->sync_vertical.on);
  EXPECT_EQ(state->sync_vertical.offset, 7);
  EXPECT_FALSE(state->sync_horizontal.on);
  run("SYNSCROLLV");
  EXPECT_FALSE(state->sync_vertical.on);
}

TEST_F(ViewCommands, SwitchToPanelChoosesItInItsDock) {
  struct Case {
    const char* name;
    uint32_t dock;
    uint32_t panel;
  };
  const Case cases[] = {
      {"DOCLIST", 0, 44070},   {"FILEBROWSER", 0, 44085}, {"PROJECT_PANEL_2", 0, 44082},
      {"DOC_MAP", 1, 44080},   {"FUNC_LIST", 1, 44084},   {"CLIPBOARDHISTORY_PANEL", 1, 42052},
      {"DOCLIST", 0, 44070},  // again: listed once
  };
  add_documents(0, 1);
  // The panels themselves are not built yet, so their commands are not
  // available: the dock bookkeeping is checked on the module itself.
  for (const Case& c : cases) {
    run_view_command(*state, std::string("SWITCHTO_") + c.name);
    const Dock& dock = state->docks[c.dock];
    EXPECT_EQ(dock.selected, c.panel) << c.name;
    EXPECT_EQ(std::count(dock.panels.begin(), dock.panels.end(), c.panel), 1) << c.name;
  }
  // Panels stand in the order in which they were first chosen; choosing 44070 again selects it
  // without moving it.
  EXPECT_EQ(state->docks[0].panels, (std::vector<uint32_t>{44070, 44085, 44082}));
  const auto docks = state->docks;
  state->session_changed = false;
  run_view_command(*state, "SWITCHTO_NOPANEL");
  EXPECT_EQ(state->docks[0].panels, docks[0].panels);
  EXPECT_EQ(state->docks[1].panels, docks[1].panels);
  // An unknown panel name leaves the docks alone but still marks the session as changed, unlike
  // the unknown names in the next test.
  EXPECT_TRUE(state->session_changed);
}

TEST_F(ViewCommands, OtherNamesDoNothing) {
  add_documents(0, 2);
  const Settings before = state->settings;
  // Names are matched exactly: "wrap" is not WRAP, and TAB or TAB_COLOUR without a usable rest is
  // refused. A refused name returns false and leaves session, tabs and settings untouched.
  for (const char* name : {"NOPE", "TAB-1", "TAB_COLOUR", "TAB_", "wrap", "TABX"}) {
    state->session_changed = false;
    EXPECT_FALSE(run_view_command(*state, name)) << name;
    EXPECT_FALSE(state->session_changed) << name;
    EXPECT_EQ(state->panes[0].active, 1u) << name;
  }
  EXPECT_TRUE(state->settings == before);
}

TEST_F(ViewCommands, AlwaysOnTopDropsTheCommandLineOverride) {
  add_documents(0, 1);
  state->top_before_override = 0;
  state->settings.top = true;
  // Flips the value in force, true to false, and also changes top_before_override, so both are
  // checked.
  run("ALWAYSONTOP");
  EXPECT_FALSE(state->settings.top);
  EXPECT_EQ(state->top_before_override, 2);
  run("ZOOM_SYNC");
  EXPECT_TRUE(state->settings.zoom_sync);
}

}  // namespace
}  // namespace pellucor
