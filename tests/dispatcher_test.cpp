/*
 * Feeds handle_event raw event kinds with their two arguments and a text, then checks the returned
 * 0 or 1, the AppState, and the commands and messages the fake views recorded. Every test starts
 * with one document without a path in the first pane and the key table of the Windows profile.
 * Many tests send several events to the same state, so what an earlier event left behind is part
 * of the later check. The Drops fixture adds real files and folders, because a drop arrives as one
 * event per path and is acted on when the last one is in.
 */
#include "src/desktop/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/fake_host.h"
#include "src/desktop/commands/lookups.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

// A key code is these bits combined with the key's own value, so kCtrl | 37 is Ctrl+Left.
constexpr uint16_t kCtrl = kShortcutCtrl, kShift = kShortcutShift, kAlt = kShortcutAlt;

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    // The fakes are global and have to be emptied before add_document opens records on the views.
    host::fake_views() = {};
    add_document(0, "");
    state.settings_lookup = build_settings_lookup(Profile::Windows, {});
  }

  // Appends a tab for a new document and makes it the active one of its pane. state.active_pane
  // stays as it was, so a test that needs the other pane active sets it itself.
  uint64_t add_document(uint32_t pane, std::string path) {
    uint64_t id = state.next_document_id++;
    Document document;
    document.id = id;
    document.path = std::move(path);
    state.documents[id] = document;
    state.panes[pane].tabs.push_back(Tab{.document = id});
    state.panes[pane].active = state.panes[pane].tabs.size() - 1;
    pellucor::testing::open_records_on_views(state);
    return id;
  }

  // Pairs of the view's pane and the command's name, in the order they ran.
  std::vector<std::pair<uint32_t, std::string>>& commands() { return host::fake_views().commands; }

  AppState state;
};

// A result of 1 means the event was taken. For a tab click, kind 3, the arguments are pane and
// tab: pane 2 does not exist, and tab 1 is one past the only tab, so both give 0. The rows share
// one state and run from top to bottom.
TEST_F(Dispatcher, RefusedKindsAndArgumentsGiveZero) {
  struct Case {
    uint32_t kind;
    intptr_t a, b;
    intptr_t result;
  } cases[] = {
      {0, 0, 0, 0},   {48, 0, 0, 0},  {46, 3, 0, 1},  {45, 0, 0, 1},  {20, 0, 0, 0},  {42, 0, 0, 0},  {37, 2, 1, 0},
      {47, 2, 1, 0},  {47, 0, -1, 0},
      {37, 0, 1, 1},  {29, 0, -1, 0}, {29, 0, 5, 1},  {3, 2, 0, 0},   {3, 0, 1, 0},
      {3, 0, 0, 1},   {4, 0, -1, 0},  {14, 1, 0, 0},  {23, 0, 3, 0},  {38, 7, 0, 0},
      {38, 4, 0, 1},  {43, -1, 1, 0}, {43, 0, 1, 1},  {18, 7, 0, 1},  {6, 0, 0, 1},
      {13, 0, 0, 1},  {31, 0, 0, 1},  {34, 0, 0, 1},  {33, -1, -1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(handle_event(state, c.kind, c.a, c.b, ""), c.result) << "kind " << c.kind << " a " << c.a;
}

TEST_F(Dispatcher, TheRefreshAfterAnEditMarksTheSessionChangedAndOnlyThen) {
  // Typed, pasted or made by a command: every insertion or deletion is counted
  // by the window layer; a refresh with no new edit changes nothing.
  for (auto [edits, changed] : std::vector<std::pair<uint64_t, bool>>{{0, false}, {3, true}, {3, false}, {4, true}}) {
    host::fake_views().modifications = edits;
    // Cleared in each round, so that the flag shows the effect of this refresh alone.
    state.session_changed = false;
    handle_event(state, 6 /* refresh */, 0, 0, "");
    EXPECT_EQ(state.session_changed, changed) << edits;
  }
}

TEST_F(Dispatcher, NothingIsTakenWithoutDocuments) {
  state.documents.clear();
  for (uint32_t kind = 1; kind <= 44; ++kind) EXPECT_EQ(handle_event(state, kind, 0, 0, "x"), 0) << kind;
}

TEST_F(Dispatcher, KeyBoundToAnEditorCommandRunsItOnceInTheActivePane) {
  add_document(1, "");
  state.active_pane = 1;
  EXPECT_EQ(handle_event(state, 2, kCtrl | 'D', 0, ""), 1);
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0], std::make_pair(1u, std::string("SCI_SELECTIONDUPLICATE")));
}

TEST_F(Dispatcher, RightToLeftDocumentsSwapTheHorizontalCaretCommands) {
  EXPECT_EQ(handle_event(state, 2, kCtrl | 37 /* Left */, 0, ""), 1);
  state.panes[0].tabs[0].rtl = true;
  // A view that cannot lay the text out right to left keeps the keys as they are.
  EXPECT_EQ(handle_event(state, 2, kCtrl | 37, 0, ""), 1);
  // Both conditions are needed: the tab's rtl flag and a view that reports right-to-left layout.
  // Of the four key events only the third, Ctrl+Left, is swapped to SCI_WORDRIGHT; Home stays
  // SCI_VCHOME.
  host::fake_views().answers[{0, 2708 /* SCI_GETBIDIRECTIONAL */}] = 2 /* SC_BIDIRECTIONAL_R2L */;
  EXPECT_EQ(handle_event(state, 2, kCtrl | 37, 0, ""), 1);
  EXPECT_EQ(handle_event(state, 2, 36 /* Home */, 0, ""), 1);
  ASSERT_EQ(commands().size(), 4u);
  EXPECT_EQ(commands()[0].second, "SCI_WORDLEFT");
  EXPECT_EQ(commands()[1].second, "SCI_WORDLEFT");
  EXPECT_EQ(commands()[2].second, "SCI_WORDRIGHT");
  EXPECT_EQ(commands()[3].second, "SCI_VCHOME");
  struct Case {
    const char* from;
    const char* to;
  } swaps[] = {{"SCI_WORDLEFTEXTEND", "SCI_WORDRIGHTENDEXTEND"},
               {"SCI_WORDRIGHTENDEXTEND", "SCI_WORDLEFTEXTEND"},
               {"SCI_WORDRIGHTEXTEND", "SCI_WORDRIGHTEXTEND"},
               {"SCI_WORDLEFTEND", "SCI_WORDLEFTEND"},
               {"SCI_CHARLEFTRECTEXTEND", "SCI_CHARRIGHTRECTEXTEND"}};
  // The swap goes by exact name. SCI_WORDLEFTEXTEND and SCI_WORDRIGHTENDEXTEND exchange places,
  // while SCI_WORDRIGHTEXTEND belongs to no pair and comes back unchanged.
  for (const Case& c : swaps) EXPECT_EQ(right_to_left_command(c.from), c.to);
}

// The second argument of a key event names the dialog that holds the focus, 0 being the main
// window. A result of 0 means the key was not taken here.
TEST_F(Dispatcher, DialogsHoldingTheFocusTakeOnlyTheirKeys) {
  EXPECT_EQ(handle_event(state, 2, kCtrl | 'C', kDialogFind, ""), 0);  // IDM_EDIT_COPY reaches the dialog
  EXPECT_EQ(handle_event(state, 2, 0x72 /* F3 */, kDialogFind, ""), 1);  // IDM_SEARCH_FINDNEXT searches
  EXPECT_EQ(handle_event(state, 2, kCtrl | 'D', kDialogIncrementalSearch, ""), 0);
  EXPECT_EQ(handle_event(state, 2, kCtrl | 'D', 7, ""), 0);
  EXPECT_TRUE(commands().empty());
}

TEST_F(Dispatcher, KeysWithoutCommandGoToSavedMacrosOnlyFromTheMainWindow) {
  const uint16_t code = kCtrl | kAlt | kShift | 'K';
  // The chord must be free in the key table, or the results below would tell of a built-in command
  // and not of the macro.
  ASSERT_FALSE(state.settings_lookup.keys.contains(code));
  EXPECT_EQ(handle_event(state, 2, code, 0, ""), 0);
  state.settings.macros.push_back(SavedMacro{{}, "m", code, {}});
  EXPECT_EQ(handle_event(state, 2, code, 0, ""), 1);
  EXPECT_EQ(handle_event(state, 2, code, 1, ""), 0);
}

TEST_F(Dispatcher, ColumnSelectionKeysReturnToStreamSelectionFirst) {
  host::FakeViews& views = host::fake_views();
  views.answers[{0, 2372}] = 1;  // a rectangular selection
  views.answers[{0, 2575}] = 2;  // main selection
  views.answers[{0, 2577}] = 40;  // its caret
  // Counts the messages that set the selection mode back to stream. The fake keeps answering that
  // the selection is rectangular, so each key below starts from a column selection.
  auto mode_sets = [&] {
    int n = 0;
    for (const auto& m : views.messages) n += m.message == 2422 && m.wparam == 0;
    return n;
  };
  EXPECT_EQ(handle_event(state, 2, 37 /* Left */, 0, ""), 1);
  // In Scintilla a selection mode set this way makes caret moves extend the selection until the
  // same mode is set again. The second message ends that, so Left moves the caret.
  EXPECT_EQ(mode_sets(), 2);
  views.messages.clear();
  handle_event(state, 2, kAlt | kShift | 37, 0, "");  // Alt keeps the column selection
  EXPECT_EQ(mode_sets(), 0);
  views.messages.clear();
  handle_event(state, 2, 27 /* Esc */, 0, "");
  EXPECT_EQ(mode_sets(), 1);
  bool collapsed = false;
  // Esc must also collapse the selection onto the main caret: start and end are both 40, the
  // position answered for selection 2.
  for (const auto& m : views.messages) collapsed = collapsed || (m.message == 2160 && m.wparam == 40 && m.lparam == 40);
  EXPECT_TRUE(collapsed);
  views.messages.clear();
  // With multi_type off the same key leaves the selection mode alone.
  state.settings.edit.multi_type = false;
  handle_event(state, 2, 37, 0, "");
  EXPECT_EQ(mode_sets(), 0);
}

TEST_F(Dispatcher, PreviewEndsWithEveryEventButRefreshesAndTimers) {
  state.preview_shown = true;
  for (uint32_t kind : {6u, 13u, 31u}) handle_event(state, kind, 0, 0, "");
  EXPECT_TRUE(state.preview_shown);
  handle_event(state, 2, kCtrl | 'D', 0, "");
  EXPECT_FALSE(state.preview_shown);
}

TEST_F(Dispatcher, TabClickClosesTheSwitcherThenActivatesTheTab) {
  add_document(0, "");
  // add_document made tab 1 the active one, so the click on tab 0 is a real change.
  state.switcher = SwitcherState{};
  EXPECT_EQ(handle_event(state, 3, 0, 0, ""), 1);
  EXPECT_FALSE(state.switcher);
  EXPECT_EQ(state.panes[0].active, 0u);
  state.switcher = SwitcherState{};
  handle_event(state, 13, 0, 0, "");
  EXPECT_TRUE(state.switcher);
}

TEST_F(Dispatcher, FocusMovesTheActivePaneOnlyToAPaneWithTabs) {
  // The event counts as taken even though pane 1 has no tabs and the active pane stays 0.
  EXPECT_EQ(handle_event(state, 5, 1, 0, ""), 1);
  EXPECT_EQ(state.active_pane, 0u);
  add_document(1, "");
  state.active_pane = 0;
  handle_event(state, 5, 1, 0, "");
  EXPECT_EQ(state.active_pane, 1u);
}

TEST_F(Dispatcher, MarginClickTogglesOnTheClickedLineAndMarksTheSession) {
  host::fake_views().answers[{1, 2166}] = 3;
  // A position of -1 lies on no line, so nothing is toggled and the session stays unmarked.
  handle_event(state, 7, 1, -1, "");
  EXPECT_FALSE(state.session_changed);
  handle_event(state, 7, 1, 120, "");
  EXPECT_TRUE(state.session_changed);
  // The clicked position's line, asked of the clicked view.
  const auto& m = host::fake_views().messages;
  EXPECT_NE(std::find(m.begin(), m.end(), host::FakeViews::Message{1, 2166, 120, 0}), m.end());
}

TEST_F(Dispatcher, ClosingTheFindDialogClearsTheSearchHighlight) {
  host::fake_views().answers[{0, 2006}] = 55;
  handle_event(state, 18, kDialogFind, 0, "");
  const auto& m = host::fake_views().messages;
  ASSERT_GE(m.size(), 3u);
  // The indicator has to be chosen first, since the clearing message acts on the current one. The
  // clearing then runs from 0 over 55, the length the view answered.
  EXPECT_EQ(m[0], (host::FakeViews::Message{0, 2500, 7, 0}));
  EXPECT_NE(std::find(m.begin(), m.end(), host::FakeViews::Message{0, 2505, 0, 55}), m.end());
}

TEST_F(Dispatcher, MenuBarKeyInvertsTheMenuSetting) {
  bool before = state.settings.menu;
  handle_event(state, 24, 0, 0, "");
  EXPECT_NE(state.settings.menu, before);
}

class Drops : public Dispatcher {
 protected:
  void SetUp() override {
    // This override replaces the base version, so it has to call it; otherwise no document would
    // be open and the events would be refused.
    Dispatcher::SetUp();
    root = std::filesystem::temp_directory_path() / ("pellucor-drop-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::string folder_with(const std::string& name, int files) {
    std::filesystem::path folder = root / name;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < files; ++i) std::ofstream(folder / ("f" + std::to_string(i) + ".txt")) << "x";
    return folder.string();
  }

  std::string file(const std::string& name) {
    std::ofstream(root / name) << "x";
    return (root / name).string();
  }

  std::filesystem::path root;
};

// The arguments are the path's index and the number of paths. The paths wait in pending_drop until
// index 2 of 3 arrives. Index 2 straight after 0 leaves a gap, which gives 0 and discards what was
// collected.
TEST_F(Drops, CollectsInOrderAndRefusesGaps) {
  std::string a = file("a.txt"), b = file("b.txt"), c = file("c.txt");
  EXPECT_EQ(handle_event(state, 35, 0, 3, a), 1);
  EXPECT_EQ(handle_event(state, 35, 1, 3, b), 1);
  EXPECT_EQ(state.pending_drop.size(), 2u);
  EXPECT_EQ(handle_event(state, 35, 2, 3, c), 1);
  EXPECT_TRUE(state.pending_drop.empty());

  EXPECT_EQ(handle_event(state, 35, 0, 3, a), 1);
  EXPECT_EQ(handle_event(state, 35, 2, 3, c), 0);
  EXPECT_TRUE(state.pending_drop.empty());

  struct Case {
    intptr_t index, count;
    std::string path;
  } refused[] = {{0, 100001, a}, {1, 1, a}, {0, 2, ""}, {3, 2, a}};
  for (const Case& r : refused) {
    EXPECT_EQ(handle_event(state, 35, r.index, r.count, r.path), 0) << r.index << " " << r.count;
    EXPECT_TRUE(state.pending_drop.empty());
  }
}

TEST_F(Drops, FilesAndFoldersTogetherNeedTheFolderSetting) {
  std::string a = file("a.txt"), folder = folder_with("d", 2);
  // The first path only waits; the mixture is found when the second completes the drop, with
  // drop_open_files at its default.
  handle_event(state, 35, 0, 2, a);
  handle_event(state, 35, 1, 2, folder);
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_NE(host::fake_host().boxes[0].text.find("Arrastre archivos o carpetas por separado."), std::string::npos);
}

TEST_F(Drops, LargeFoldersAskBeforeOpening) {
  state.settings.drop_open_files = true;
  // The two sides of the limit: 200 files open without a question, 201 ask first.
  std::string exact = folder_with("exact", 200), more = folder_with("more", 201);
  handle_event(state, 35, 0, 1, exact);
  EXPECT_TRUE(host::fake_host().boxes.empty());
  handle_event(state, 35, 0, 1, more);
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text, "201 archivos por abrir. ¿Desea continuar?");
  EXPECT_EQ(host::fake_host().boxes[0].choices, "Cancelar\nAbrir");
  // The choices are separated by line breaks and counted from 0, so Escape means Cancelar.
  EXPECT_EQ(host::fake_host().boxes[0].escape_choice, 0u);
}

}  // namespace
}  // namespace pellucor
