/*
 * Tests how the desktop menus are built and how their items get their states, against a fake host
 * that records the calls it receives. The Menus fixture holds an AppState with one open document;
 * a test changes that state, builds again and reads the recorded calls back as rows, items or
 * submenu titles. Item states are checked both by asking for one command directly and by watching
 * which changes reach the host. The LanguageMenu tests need no AppState: they turn the Language
 * menu's rows into text for given settings.
 */
#include "src/desktop/commands/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/fake_host.h"
#include "tests/every_command_handled.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/program/routing.h"
#include "src/desktop/window/selection_marks.h"
#include "src/languages.h"

namespace pellucor {
namespace {

// Message numbers of the Scintilla editor view. The fake views look answers up by view and
// message, so a test can set what the editor reports without a real one.
constexpr uint32_t kSciGetReadOnly = 2140, kSciCanUndo = 2174, kSciGetSelectionEmpty = 2650;

// The lookup result is dereferenced at once, so the name has to exist in the command table.
uint32_t num(const std::string& name) { return command_entry_by_name(name)->num; }

// The usual cycle is to change `state`, call rebuild(), then query with menu(), item() or
// top_level(). A query made before the rebuild still sees the previous build.
class Menus : public ::testing::Test {
 public:
  // The host's record is emptied first because it outlives the fixture object. One tab is opened
  // since a state without a document builds no menus, and both views report an empty selection, so
  // commands that depend on a selection start from the case without one.
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_menus() = {};
    add_tab(0, "new 1");
    state.settings_lookup = build_settings_lookup(Profile::Windows, {});
    answer(kSciGetSelectionEmpty, 1);
    handle_every_table_command();
  }

  // Stores a document under the next id, appends a tab for it to the pane and makes that tab
  // active. A test that wants an earlier tab active has to set `active` back afterwards.
  Document& add_tab(uint32_t pane, std::string name) {
    uint64_t id = state.next_document_id++;
    Document& document = state.documents[id];
    document.id = id;
    document.name = std::move(name);
    state.panes[pane].tabs.push_back(Tab{.document = id});
    state.panes[pane].active = state.panes[pane].tabs.size() - 1;
    return document;
  }

  // Sets the answer for both views, so the result does not depend on which pane is active.
  void answer(uint32_t message, intptr_t value) {
    for (uint32_t view : {0u, 1u}) host::fake_views().answers[{view, message}] = value;
  }

  // The operations of the last build as short texts: "+label" opens, "-"
  // closes, "|" is a separator, an item is its label.
  static std::string token(const host::FakeMenus::Call& call) {
    switch (call.kind) {
      case kMenuOpen: return "+" + call.label;
      case kMenuClose: return "-";
      case kMenuSeparator: return "|";
      default: return call.label;
    }
  }

  // The rows of the top-level menu labelled `label`, nested submenus included.
  std::vector<std::string> menu(const std::string& label) const {
    // Walks the flat call list with a nesting depth. For "+A", "x", "+B", "y", "-", "-" and the
    // label A, the result is "x", "+B", "y", "-": the menu's own opening and closing are left out,
    // those of nested submenus are kept.
    const auto& calls = host::fake_menus().calls;
    std::vector<std::string> out;
    int depth = 0;
    bool inside = false;
    for (const auto& call : calls) {
      if (!inside) {
        // The depth is compared before it is raised, so a nested submenu with the same label does
        // not match. After a match the depth is 1 when the first row is read.
        inside = depth == 0 && call.kind == kMenuOpen && call.label == label;
        if (call.kind == kMenuOpen) ++depth;
        if (call.kind == kMenuClose) --depth;
        continue;
      }
      // The decrement sits behind &&, so it happens just for a close. The close that brings the
      // depth to 0 belongs to the menu itself and ends the walk; a nested one leaves at least 1
      // and is added as "-".
      if (call.kind == kMenuClose && --depth == 0) return out;
      if (call.kind == kMenuOpen) ++depth;
      out.push_back(token(call));
    }
    // Reached when no top-level menu has the label, which gives an empty vector. Callers that
    // count back from end() depend on the menu being there.
    return out;
  }

  // Finds the first bar or popup item with this id, or null if there is none; tray and drop-down
  // entries have other kinds and do not match. The pointer leads into the recorded call list, so
  // it must not be kept across a rebuild.
  const host::FakeMenus::Call* item(uint32_t id) const {
    for (const auto& call : host::fake_menus().calls)
      if (call.kind == kMenuItem && call.id == id) return &call;
    return nullptr;
  }

  std::vector<std::string> top_level() const {
    std::vector<std::string> out;
    int depth = 0;
    for (const auto& call : host::fake_menus().calls) {
      // The old depth is compared and then raised, so the label is taken just for an opening at
      // depth 0, while nested openings still count and pair with their closes.
      if (call.kind == kMenuOpen && depth++ == 0) out.push_back(call.label);
      if (call.kind == kMenuClose) --depth;
    }
    return out;
  }

  // The record is cleared first, otherwise calls of an earlier build would be found by menu() and
  // item() before the new ones.
  void rebuild() {
    host::fake_menus() = {};
    refresh_menus(state);
  }

  AppState state;
};

TEST_F(Menus, TheBarHasTheTopLevelMenusInTheChosenLanguage) {
  state.settings.spanish = false;
  rebuild();
  const auto& calls = host::fake_menus().calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().kind, kMenuBegin);
  EXPECT_EQ(calls.front().id, num("IDM_ABOUT"));
  // The begin call carries the language in its state field: 0 here for English, 1 further down for
  // Spanish.
  EXPECT_EQ(calls.front().state, 0u);
  // The bar is installed, then the tray menu (its begin and eight entries) follows.
  ASSERT_GE(calls.size(), 10u);
  // Counted from the end: eight tray entries, the tray's begin before them at size - 9, and the
  // install before that at size - 10.
  EXPECT_EQ(calls[calls.size() - 10].kind, kMenuInstall);
  EXPECT_EQ(calls[calls.size() - 9].kind, kMenuTray);
  EXPECT_EQ(calls.back().kind, kMenuTrayItem);
  EXPECT_EQ(top_level(), (std::vector<std::string>{"&File", "&Edit", "&Search", "&View", "E&ncoding", "&Language",
                                                    "Se&ttings", "T&ools", "&Macro", "&Run", "&Plugins", "&Window",
                                                    "&?"}));
  EXPECT_EQ(item(num("IDM_FILE_NEW"))->label, "&New");
  EXPECT_EQ(item(num("IDM_FILE_NEW"))->shortcut, "Ctrl+N");
  EXPECT_EQ(item(num("IDM_FILE_NEW"))->code, 0x14E);
  EXPECT_EQ(item(num("IDM_ABOUT"))->label, "&About Pellucor");

  state.settings.spanish = true;
  rebuild();
  EXPECT_EQ(host::fake_menus().calls.front().state, 1u);
  EXPECT_EQ(top_level().front(), "&Archivo");
  EXPECT_EQ(item(num("IDM_FILE_NEW"))->label, "&Nuevo");
  EXPECT_EQ(item(num("IDM_ABOUT"))->label, "&Acerca de Pellucor");
  // A submenu label names the product too.
  std::vector<std::string> edit = menu("&Editar");
  EXPECT_NE(std::find(edit.begin(), edit.end(), "+Solo &lectura en Pellucor"), edit.end());

  // Shortcut texts: all of Undo's, the first of the others, none without hints.
  EXPECT_EQ(item(num("IDM_EDIT_UNDO"))->shortcut, "Ctrl+Z / Alt+Backspace");
  EXPECT_EQ(item(num("IDM_EDIT_CUT"))->shortcut, "Ctrl+X");  // the first of two
  EXPECT_EQ(item(num("IDM_EDIT_AUTOCOMPLETE"))->shortcut, "Ctrl+Spacebar");  // the menu spelling
  EXPECT_EQ(item(num("IDM_VIEW_TAB_PREV"))->shortcut, "Ctrl+Page up");
  state.settings.bars.shortcut_hints = false;
  rebuild();
  // Without hints the text is empty but the key code is still sent, so the setting changes what is
  // displayed and not the accelerator.
  EXPECT_EQ(item(num("IDM_FILE_NEW"))->shortcut, "");
  EXPECT_EQ(item(num("IDM_FILE_NEW"))->code, 0x14E);
}

TEST_F(Menus, NothingIsBuiltWithoutADocument) {
  // A fresh state replaces the one from SetUp and so drops its tab. Not even the begin call may be
  // recorded; the host was emptied in SetUp and nothing has been built since.
  state = AppState{};
  refresh_menus(state);
  EXPECT_TRUE(host::fake_menus().calls.empty());
}

TEST_F(Menus, SubmenusOpenAndCloseAroundTheirItems) {
  state.settings.spanish = false;
  rebuild();
  std::vector<std::string> file = menu("&File");
  // Keeps begin() + 9 below within the vector.
  ASSERT_GE(file.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(file.begin(), file.begin() + 9),
            (std::vector<std::string>{"&New", "&Open...", "+Open Containing &Folder", "&File Manager", "&Terminal",
                                      "&PowerShell", "Folder as &Workspace", "-", "Open in &Default Viewer"}));
  // Balanced: every submenu of the bar is closed, the bar itself never.
  int depth = 0;
  for (const auto& call : host::fake_menus().calls) {
    if (call.kind == kMenuOpen) ++depth;
    // The old depth is checked, so a close without a matching open stops the test before the count
    // is relied on further.
    if (call.kind == kMenuClose) ASSERT_GT(depth--, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST_F(Menus, RecentFilesAndTheirCommandsFollowTheList) {
  state.settings.spanish = false;
  rebuild();
  std::vector<std::string> file = menu("&File");
  // Empty list: the three commands go with the separator after them.
  std::vector<std::string> tail(file.end() - 3, file.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Print No&w", "|", "E&xit"}));
  EXPECT_EQ(item(num("IDM_CLEAN_RECENT_FILE_LIST")), nullptr);

  // Each entry carries its own command id. In the label the position becomes the mnemonic and an
  // ampersand in the path is doubled, so it is displayed and does not mark a key: "a&b.txt" in
  // first place gives "&1: ...a&&b.txt".
  state.recent_files = {{41028, "/home/u/a&b.txt"}, {41029, "/home/u/c.txt"}};
  rebuild();
  file = menu("&File");
  tail.assign(file.end() - 10, file.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Print No&w", "|", "&1: /home/u/a&&b.txt", "&2: /home/u/c.txt", "|",
                                            "Restore Recent Closed File", "Open All Recent Files",
                                            "Empty Recent Files List", "|", "E&xit"}));
  EXPECT_EQ(item(41029)->state, kItemEnabled);
  EXPECT_EQ(item(num("IDM_CLEAN_RECENT_FILE_LIST"))->state, kItemEnabled);

  // In the submenu the order is reversed: the three commands come first, then a separator and the
  // files. The seven rows compared end with "-", which shows that nothing follows the last file.
  state.settings.recent_submenu = true;
  rebuild();
  file = menu("&File");
  auto at = std::find(file.begin(), file.end(), "+&Recent Files");
  ASSERT_NE(at, file.end());
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 8),
            (std::vector<std::string>{"Restore Recent Closed File", "Open All Recent Files", "Empty Recent Files List",
                                      "|", "&1: /home/u/a&&b.txt", "&2: /home/u/c.txt", "-"}));
}

TEST_F(Menus, RowsLeftOutByStateAndByTheUser) {
  state.settings.spanish = false;
  rebuild();
  // No update source: the two update rows and the separator after them go.
  std::vector<std::string> help = menu("&?");
  EXPECT_EQ(std::count(help.begin(), help.end(), "|"), 3);
  EXPECT_EQ(item(num("IDM_UPDATE_ZID")), nullptr);
  // Place markers never become items of their own.
  EXPECT_EQ(item(num("RUN_WIKI")), nullptr);
  EXPECT_EQ(item(num("RUN_SELECTED")), nullptr);
  // This command's number is also the id of the first open tab's item, so the lookup finds the tab
  // "new 1" and not a row with the command's own label.
  EXPECT_EQ(item(num("IDM_WINDOW_MRU_FIRST"))->label, "&1: new 1");

  // An engaged update state is what brings the update rows back; the separator count rises from 3
  // to 4 because their separator returns with them.
  state.update_state.emplace();
  rebuild();
  EXPECT_EQ(item(num("IDM_UPDATE_ZID"))->label, "&Update Pellucor");
  help = menu("&?");
  EXPECT_EQ(std::count(help.begin(), help.end(), "|"), 4);

  // A removed command goes, the separator after it stays; a renamed one
  // shows its name literally.
  state.settings.shortcut_names["IDM_FILE_RENAME"] = std::nullopt;
  state.settings.shortcut_names["IDM_FILE_SAVEALL"] = std::string("Save A&ll");
  rebuild();
  std::vector<std::string> file = menu("&File");
  auto at = std::find(file.begin(), file.end(), "Save A&&ll");
  ASSERT_NE(at, file.end());
  EXPECT_EQ(*(at + 1), "|");
  EXPECT_EQ(item(num("IDM_FILE_RENAME")), nullptr);
}

TEST_F(Menus, PluginSubmenusFollowTheSwitches) {
  state.settings.spanish = false;
  // The two switches are independent: no_plugin hides the submenus even when no slot is disabled,
  // and the slots hide them one by one.
  struct Case {
    bool no_plugin;
    std::array<bool, 3> disabled;
    std::vector<std::string> submenus;
    bool separator;  // before Plugins Admin
  } cases[] = {
      {false, {false, false, false}, {"+MIME Tools", "+Converter", "+ZidExport"}, true},
      // A slot switched off loses its submenu; the separator after the last
      // goes only with all three.
      {false, {false, true, false}, {"+MIME Tools", "+ZidExport"}, true},
      {false, {false, false, true}, {"+MIME Tools", "+Converter"}, true},
      {false, {true, true, true}, {}, false},
      {true, {false, false, false}, {}, false},
  };
  for (const Case& c : cases) {
    state.no_plugin = c.no_plugin;
    state.settings.disabled_plugins = c.disabled;
    rebuild();
    std::vector<std::string> plugins = menu("&Plugins"), submenus;
    for (const std::string& row : plugins)
      if (row[0] == '+') submenus.push_back(row);
    EXPECT_EQ(submenus, c.submenus) << c.no_plugin << c.disabled[1];
    // The menu ends in three fixed rows that begin with Plugins Admin, so the separator, if there
    // is one, is fourth from the end. The size test comes first because size() - 4 would wrap
    // around on a shorter list.
    EXPECT_EQ(plugins.size() >= 4 && plugins[plugins.size() - 4] == "|", c.separator) << c.no_plugin << c.disabled[1];
    EXPECT_EQ(plugins[plugins.size() - 3], "Plugins Admin...");
    // Ties one command of each submenu to its slot in disabled_plugins. A hidden submenu has to
    // take its items with it, so the item must be absent, not merely grey.
    for (const auto& [command, slot] : {std::pair{"PLUGIN_CMD_B64", 0}, {"PLUGIN_CMD_HEX", 1}, {"PLUGIN_CMD_RTF", 2}}) {
      const auto* shown = item(num(command));
      if (c.no_plugin || c.disabled[static_cast<size_t>(slot)]) {
        EXPECT_EQ(shown, nullptr) << command;
      } else {
        ASSERT_NE(shown, nullptr) << command;
        EXPECT_EQ(shown->state, kItemEnabled) << command;
      }
    }
    // Importing plug-ins is not available with -noPlugin.
    EXPECT_EQ(item(num("IDM_SETTING_IMPORTPLUGIN"))->state, c.no_plugin ? 0u : kItemEnabled);
  }
}

TEST_F(Menus, ItemStatesComeFromAvailabilityAndTheDocument) {
  // The enabled and checked flags are separate bits joined with |. A state of 0 is a grey item
  // without a check mark.
  state.settings.wrap = true;
  rebuild();
  EXPECT_EQ(item(num("IDM_VIEW_WRAP"))->state, kItemEnabled | kItemChecked);
  EXPECT_EQ(item(num("IDM_EDIT_UNDO"))->state, 0u);  // nothing to undo
  EXPECT_EQ(item(num("IDM_FILE_NEW"))->state, kItemEnabled);
  EXPECT_EQ(item(num("IDM_LANG_TEXT"))->state, kItemEnabled | kItemChecked);  // the document's language
}

// Asks menu_item_state directly, with no menu built. A command appears several times with
// different arrangements, so a rule can be read by comparing neighbouring rows.
TEST_F(Menus, MenuItemStateRules) {
  using Arrange = std::function<void(Menus&, Document&)>;
  auto read_only = [](Menus& t, Document&) { t.answer(kSciGetReadOnly, 1); };
  auto with_file = [](Menus&, Document& d) { d.path = "/tmp/a.txt"; };
  // The disk state repeats the document's path and has its last field set to true, which is what
  // makes the file count as held apart.
  auto held_apart = [](Menus&, Document& d) {
    d.path = "/tmp/a.txt";
    d.disk = DiskState{"/tmp/a.txt", {}, Encoding::utf8(), true};
  };
  auto none = [](Menus&, Document&) {};
  struct Case {
    const char* name;
    Arrange arrange;
    ItemState expected;
  } cases[] = {
      {"IDM_EDIT_UNDO", none, 0},
      {"IDM_EDIT_UNDO", [](Menus& t, Document&) { t.answer(kSciCanUndo, 1); }, kItemEnabled},
      {"IDM_EDIT_CUT", none, kItemEnabled},  // the whole line is cut without a selection
      {"IDM_EDIT_CUT", [](Menus& t, Document&) { t.state.settings.edit.copy_line = false; }, 0},
      {"IDM_EDIT_COPY",
       [](Menus& t, Document&) {
         // With copy_line off, cutting and copying need a selection. The row before leaves the
         // selection empty and gets 0; here the view reports a selection and the command is
         // enabled.
         t.state.settings.edit.copy_line = false;
         t.answer(kSciGetSelectionEmpty, 0);
       },
       kItemEnabled},
      {"IDM_EDIT_UPPERCASE", none, 0},
      {"IDM_EDIT_UPPERCASE", [](Menus& t, Document&) { t.answer(kSciGetSelectionEmpty, 0); }, kItemEnabled},
      {"IDM_EDIT_UPPERCASE", [](Menus& t, Document&) { t.answer(2570 /* SCI_GETSELECTIONS */, 2); }, kItemEnabled},
      // A read-only view greys editing; copying and the read-only commands stay.
      {"IDM_EDIT_LINE_UP", read_only, 0},
      {"IDM_EDIT_COPY_BINARY", read_only, kItemEnabled},
      {"IDM_EDIT_SELECTALL", read_only, kItemEnabled},
      {"IDM_EDIT_FULLPATHTOCLIP", read_only, kItemEnabled},
      {"IDM_EDIT_SETREADONLYFORALLDOCS", read_only, kItemEnabled},
      {"IDM_EDIT_TOGGLEREADONLY", read_only, kItemEnabled | kItemChecked},
      {"IDM_FORMAT_TOUNIX", [](Menus& t, Document&) { t.answer(2030 /* SCI_GETEOLMODE */, 2); }, 0},
      {"IDM_FORMAT_TODOS", [](Menus& t, Document&) { t.answer(2030 /* SCI_GETEOLMODE */, 2); }, kItemEnabled},
      {"IDM_FORMAT_TODOS", read_only, 0},
      // Saving: a new document always, a document with a file once changed.
      {"IDM_FILE_SAVE", none, kItemEnabled},
      {"IDM_FILE_SAVE", with_file, 0},
      {"IDM_FILE_SAVE",
       [](Menus&, Document& d) {
         d.path = "/tmp/a.txt";
         // Either sign of change is enough once the document has a path. This row sets the
         // document's own flag while the view reports nothing; the next one has the view report a
         // modified text.
         d.format_dirty = true;
       },
       kItemEnabled},
      {"IDM_FILE_SAVE",
       [](Menus& t, Document& d) {
         d.path = "/tmp/a.txt";
         t.answer(2159 /* SCI_GETMODIFY */, 1);
       },
       kItemEnabled},
      {"IDM_FILE_SAVEALL", none, 0},
      {"IDM_FILE_RELOAD", none, 0},
      {"IDM_FILE_RELOAD", with_file, kItemEnabled},
      {"IDM_VIEW_IN_FIREFOX", with_file, kItemEnabled},
      // A file held apart refuses saving, re-encoding and monitoring.
      {"IDM_FILE_SAVEAS", held_apart, 0},
      {"IDM_FORMAT_AS_UTF_8", held_apart, 0},
      {"IDM_VIEW_MONITORING", held_apart, 0},
      {"IDM_FILE_RELOAD", held_apart, kItemEnabled},
      {"IDM_FORMAT_AS_UTF_8", none, kItemEnabled | kItemChecked},
      {"IDM_FORMAT_UTF_8", [](Menus&, Document& d) { d.encoding = Encoding::utf8_bom(); }, kItemEnabled | kItemChecked},
      {"IDM_FORMAT_CONV2_UTF_8", [](Menus&, Document& d) { d.encoding = Encoding::utf8_bom(); }, kItemEnabled},
      {"IDM_LANG_PHP", [](Menus&, Document& d) { d.language = "php"; }, kItemEnabled | kItemChecked},
      {"IDM_LANG_TEXT", [](Menus&, Document& d) { d.language = "php"; }, kItemEnabled},
      // Macro commands answer first.
      {"IDM_MACRO_STARTRECORDINGMACRO", [](Menus& t, Document&) { t.state.macro.recording = true; }, 0},
      {"IDM_MACRO_STOPRECORDINGMACRO", [](Menus& t, Document&) { t.state.macro.recording = true; }, kItemEnabled},
      // Not available in this run.
      {"IDM_UPDATE_ZID", none, 0},
      {"IDM_UPDATE_ZID", [](Menus& t, Document&) { t.state.update_state.emplace(); }, kItemEnabled},
      {"PLUGIN_CMD_HEX", [](Menus& t, Document&) { t.state.settings.disabled_plugins[1] = true; }, 0},
      // Panes, panels and frame modes.
      {"IDM_VIEW_GOTO_ANOTHER_VIEW", none, 0},
      {"IDM_VIEW_GOTO_ANOTHER_VIEW", [](Menus& t, Document&) { t.add_tab(0, "b"); }, kItemEnabled},
      {"IDM_VIEW_CLONE_TO_ANOTHER_VIEW", none, kItemEnabled},
      {"IDM_VIEW_CLONE_TO_ANOTHER_VIEW", [](Menus& t, Document& d) { t.state.panes[1].tabs.push_back(Tab{.document = d.id}); }, 0},
      {"IDM_VIEW_SYNSCROLLV", [](Menus& t, Document&) { t.state.sync_vertical.on = true; }, kItemChecked},
      {"IDM_VIEW_DOC_MAP", [](Menus& t, Document&) { t.state.docks[1].panels = {44080}; }, kItemEnabled | kItemChecked},
      {"IDM_EDIT_CHAR_PANEL", [](Menus& t, Document&) { t.state.docks[1].panels = {42051}; }, kItemEnabled | kItemChecked},
      {"IDM_VIEW_ALWAYSONTOP", [](Menus& t, Document&) { t.state.post_it = true; }, kItemEnabled | kItemChecked},
      {"IDM_VIEW_FULLSCREENTOGGLE", [](Menus& t, Document&) { t.state.distraction_free = true; }, 0},
      {"IDM_VIEW_DISTRACTIONFREE", [](Menus& t, Document&) { t.state.full_screen = true; }, 0},
      {"IDM_VIEW_ALL_CHARACTERS",
       [](Menus& t, Document&) { t.state.settings.white = t.state.settings.eol = t.state.settings.npc = true; },
       kItemEnabled | kItemChecked},
      {"IDM_PINTAB", [](Menus& t, Document&) { t.state.panes[0].tabs[0].pinned = true; }, kItemEnabled | kItemChecked},
      {"IDM_SEARCH_FINDNEXT", none, 0},
      {"IDM_SEARCH_FINDNEXT", [](Menus& t, Document&) { t.state.find.last_query = "x"; }, kItemEnabled},
      {"IDM_OPEN_ALL_RECENT_FILE", [](Menus& t, Document&) { t.state.recent_files = {{41028, "/a"}}; }, kItemEnabled},
      // A pending begin/end selection checks its own command and greys the other.
      {"IDM_EDIT_BEGINENDSELECT", [](Menus&, Document&) { selection_mark(0) = SelectionMark{4, false}; },
       kItemEnabled | kItemChecked},
      {"IDM_EDIT_BEGINENDSELECT_COLUMNMODE", [](Menus&, Document&) { selection_mark(0) = SelectionMark{4, false}; }, 0},
      {"IDM_EDIT_BEGINENDSELECT", [](Menus&, Document&) { selection_mark(0) = SelectionMark{4, true}; }, 0},
      {"IDM_EDIT_BEGINENDSELECT", [](Menus&, Document&) { selection_mark(1) = SelectionMark{4, true}; }, kItemEnabled},
      // Saving is forbidden for the run: the read-only guard greys the command.
      {"IDM_FILE_SAVEAS", [](Menus& t, Document&) { t.state.full_read_only = 2; }, 0},
  };
  // Every row starts from a new state, so an arrangement cannot leak into the next row. The
  // defaults have to be in place before arrange() runs, because it overrides some of them.
  for (const Case& c : cases) {
    state = AppState{};
    host::fake_views() = {};
    Document& document = add_tab(0, "new 1");
    answer(kSciGetSelectionEmpty, 1);
    // The selection marks are kept outside AppState, so replacing the state does not clear them.
    // Without these resets a mark set by one begin/end row would still be there for the next.
    selection_mark(0).reset();
    selection_mark(1).reset();
    c.arrange(*this, document);
    EXPECT_EQ(menu_item_state(state, c.name), c.expected) << c.name;
  }
}

TEST_F(Menus, ItemStatesAreSentOnlyWhenTheyChange) {
  // The matching-brace items go when a menu opens, the others at the refresh.
  auto refresh_and_open = [this] {
    refresh_menu_item_states(state);
    refresh_shown_menu_states(state);
  };
  rebuild();
  refresh_and_open();
  const auto& sent = host::fake_menus().state_calls;
  size_t commands = 0;
  for (const Command& command : commands_catalogue().commands)
    commands += command.id.rfind("SCI_", 0) != 0 && command.num != 11020;
  EXPECT_EQ(sent.size(), commands);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::make_pair(11020u, 1u)), 0);

  host::fake_menus().state_calls.clear();
  // Nothing has changed since the first pass, so the comparison with the remembered states must
  // suppress every call.
  refresh_and_open();
  EXPECT_TRUE(host::fake_menus().state_calls.empty());

  // Two inputs change, one setting and one answer of the view, and exactly two states go out. The
  // vectors are compared in order, so undo has to be sent before wrap although wrap was changed
  // first.
  state.settings.wrap = true;
  answer(kSciCanUndo, 1);
  refresh_menu_item_states(state);
  EXPECT_EQ(host::fake_menus().state_calls,
            (std::vector<std::pair<uint32_t, uint32_t>>{{num("IDM_EDIT_UNDO"), kItemEnabled},
                                                        {num("IDM_VIEW_WRAP"), kItemEnabled | kItemChecked}}));

  // A rebuild empties the cache: every state goes again.
  rebuild();
  refresh_and_open();
  EXPECT_EQ(host::fake_menus().state_calls.size(), commands);
}

TEST_F(Menus, OpenTabsInTheWindowMenuAndTheDropDown) {
  // Together with the tab from SetUp this makes twelve. Document ids start at 1 in a new state, so
  // documents[3] is the third tab, at index 2.
  for (int i = 2; i <= 12; ++i) add_tab(0, "t" + std::to_string(i));
  state.documents[3].name = "a&b";
  state.panes[0].active = 2;
  rebuild();
  // The language setting is left at its default in this test, so the menu is looked up by its
  // Spanish label.
  std::vector<std::string> window = menu("&Pestañas");
  std::vector<std::string> tabs(window.end() - 12, window.end());
  EXPECT_EQ(tabs[0], "&1: new 1");
  EXPECT_EQ(tabs[2], "&3: a&&b");
  EXPECT_EQ(tabs[8], "&9: t9");
  // The first nine tabs get their number as a mnemonic; from the tenth on the number is plain
  // text.
  EXPECT_EQ(tabs[9], "10: t10");
  EXPECT_EQ(tabs[11], "12: t12");
  // The item id is 11020 plus the tab's index, so the active tab at index 2 is 11022 and carries
  // the check mark.
  EXPECT_EQ(item(11022)->state, kItemEnabled | kItemChecked);
  EXPECT_EQ(item(11021)->state, kItemEnabled);

  std::vector<std::string> drop_down;
  for (const auto& call : host::fake_menus().calls)
    if (call.kind == kMenuDropDownItem) drop_down.push_back(std::to_string(call.id) + " " + call.label);
  ASSERT_EQ(drop_down.size(), 12u);
  // The drop-down has its own ids, 14020 plus the index. Its label has no number; the first
  // character is the mnemonic and the ampersand in the name is doubled, so "a&b" becomes "&a&&b".
  EXPECT_EQ(drop_down[2], "14022 &a&&b");
  const auto& calls = host::fake_menus().calls;
  // Before the install and the nine calls of the tray menu.
  EXPECT_EQ(calls[calls.size() - 24].kind, kMenuQuickButtons);
  EXPECT_EQ(calls[calls.size() - 11].kind, kMenuCloseButton);

  // The setting takes away the drop-down items along with the buttons, so neither kind may be
  // recorded.
  state.settings.bars.hide_quick = true;
  rebuild();
  for (const auto& call : host::fake_menus().calls) {
    EXPECT_NE(call.kind, kMenuQuickButtons);
    EXPECT_NE(call.kind, kMenuDropDownItem);
  }
}

TEST_F(Menus, TheStatusRefreshMovesTheTabMarkAndRebuildsForAnotherPane) {
  add_tab(0, "b");
  // add_tab made the new tab active, so the mark is set back to the first tab before the build.
  // The refresh that follows sends the initial states, so the later one shows what the move itself
  // causes.
  state.panes[0].active = 0;
  rebuild();
  refresh_menu_item_states(state);
  host::fake_menus() = {};
  state.panes[0].active = 1;
  refresh_menu_item_states(state);
  using Sent = std::vector<std::pair<uint32_t, uint32_t>>;
  const Sent& sent = host::fake_menus().state_calls;
  ASSERT_GE(sent.size(), 4u);
  // A tab has two items, one in the Window menu and one in the drop-down. The old tab's pair goes
  // first with 1 (enabled), then the new tab's pair with 3 (enabled and checked). Other states may
  // follow, hence the comparison of just the first four.
  EXPECT_EQ(Sent(sent.begin(), sent.begin() + 4), (Sent{{11020, 1}, {14020, 1}, {11021, 3}, {14021, 3}}));
  EXPECT_TRUE(host::fake_menus().calls.empty());

  add_tab(1, "c");
  // The tab items list the active pane's tabs, so moving a check mark is not enough when another
  // pane becomes active: the same refresh call has to build the menus anew.
  state.active_pane = 1;
  refresh_menu_item_states(state);
  ASSERT_FALSE(host::fake_menus().calls.empty());
  EXPECT_EQ(host::fake_menus().calls.front().kind, kMenuBegin);
}

TEST_F(Menus, UserLanguagesMacrosAndRunCommands) {
  state.settings.spanish = false;
  ProfileUserLanguage udl;
  udl.language.name = "udl:R&D";
  udl.language.label = "R&D";
  // The same language is stored twice and the second copy is then renamed. Their items get the ids
  // 24000 and 24001 by position.
  state.user_languages.languages = {udl, udl};
  state.user_languages.languages[1].language.name = "udl:Other";
  state.user_languages.languages[1].language.label = "Other";
  // The document refers to its language by name, not by label, so "udl:Other" puts the check mark
  // on 24001.
  state.documents.begin()->second.language = "udl:Other";
  // A placement with a text puts the macro in a submenu of that name, giving "+Tools", the macro
  // and "-". The user command below has an empty placement and becomes a direct row of the Run
  // menu.
  SavedMacro macro{MenuPlacement{"Tools", 1}, "Go&Back", 0x341, {}};
  state.settings.macros = {macro};
  state.settings.user_commands = {UserCommand{MenuPlacement{}, "Build", 0, "make"}};
  rebuild();

  std::vector<std::string> languages = menu("&Language");
  auto at = std::find(languages.begin(), languages.end(), "R&&D");
  ASSERT_NE(at, languages.end());
  EXPECT_EQ(*(at + 1), "Other");
  EXPECT_EQ(*(at + 2), "User Defined");
  EXPECT_EQ(item(24000)->state, kItemEnabled);
  EXPECT_EQ(item(24001)->state, kItemEnabled | kItemChecked);

  std::vector<std::string> macros = menu("&Macro");
  at = std::find(macros.begin(), macros.end(), "Trim Trailing Space and Save");
  ASSERT_NE(at, macros.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 5),
            (std::vector<std::string>{"Trim Trailing Space and Save", "+Tools", "Go&&Back", "-", "|"}));
  EXPECT_EQ(item(25000)->shortcut, "Ctrl+Alt+A");
  EXPECT_EQ(item(25000)->state, kItemEnabled);
  std::vector<std::string> run = menu("&Run");
  EXPECT_EQ(std::vector<std::string>(run.begin(), run.begin() + 5),
            (std::vector<std::string>{"&Run...", "|", "Get PHP help", "Build", "|"}));
  // Run commands run through the core's runner; without one they are greyed.
  EXPECT_EQ(item(26000)->state, kItemEnabled);
  // The runner is registered globally, so it is saved here and put back below; otherwise later
  // tests would run without one. The check in between is an EXPECT, which lets the test go on to
  // restore it even when it fails.
  const UserCommandRunner runner = user_command_runner();
  register_user_command_runner(nullptr);
  rebuild();
  EXPECT_EQ(item(26000)->state, 0u);
  register_user_command_runner(runner);
  rebuild();
  EXPECT_EQ(item(26000)->state, kItemEnabled);

  state.macro.recording = true;
  rebuild();
  // Recording blocks the playing of a saved macro, while run commands stay available.
  EXPECT_EQ(item(25000)->state, 0u);
  EXPECT_EQ(item(26000)->state, kItemEnabled);

  // Choosing a user-defined language rebuilds the menus.
  host::fake_menus() = {};
  // Two languages exist, so 24002 is one past the last id and must be ignored. 24001 is valid and
  // rebuilds the menus even though the document already has that language.
  route_command_id(state, 24002);  // no such language
  EXPECT_TRUE(host::fake_menus().calls.empty());
  route_command_id(state, 24001);
  EXPECT_FALSE(host::fake_menus().calls.empty());
}

TEST_F(Menus, AGreyItemChosenDoesNothing) {
  rebuild();
  host::fake_menus() = {};
  // Emptying the list rebuilds the menus, so an empty record shows that the command did not run.
  // With one entry in the list the same id goes through and the rebuild is recorded.
  route_command_id(state, num("IDM_CLEAN_RECENT_FILE_LIST"));  // the list is empty
  EXPECT_TRUE(host::fake_menus().calls.empty());
  state.recent_files = {{41028, "/a"}};
  route_command_id(state, num("IDM_CLEAN_RECENT_FILE_LIST"));
  EXPECT_FALSE(host::fake_menus().calls.empty());
}

TEST_F(Menus, SplitterMenuNeedsTheSecondPane) {
  state.settings.spanish = false;
  // Two conditions are tested apart: first the second pane has no tab, then it has one but
  // distraction-free mode is on. The menu is shown once neither stands in the way.
  show_splitter_menu(state);
  EXPECT_TRUE(host::fake_menus().calls.empty());
  add_tab(1, "b");
  state.distraction_free = true;
  show_splitter_menu(state);
  EXPECT_TRUE(host::fake_menus().calls.empty());
  state.distraction_free = false;
  show_splitter_menu(state);
  using Call = host::FakeMenus::Call;
  // The whole record is compared, so the order counts: the popup is begun, its items are added,
  // and it is shown last.
  EXPECT_EQ(host::fake_menus().calls,
            (std::vector<Call>{{kMenuPopup, 0, "", 0, "", 0},
                               {kMenuItem, 2001, "Rotate to right", 0, "", kItemEnabled},
                               {kMenuItem, 2000, "Rotate to left", 0, "", kItemEnabled},
                               {kMenuShowPopup, 0, "", 0, "", 0}}));
  // Popup items are not stored as the bar's states.
  EXPECT_EQ(host::fake_menus().states.count(2001), 0u);
}

// The Language menu's layout.
class LanguageMenu : public ::testing::Test {
 protected:
  // Finds the Language submenu among all menu rows and returns its content as text: "+" and the
  // English label for a submenu, otherwise the row's `first` field, such as a command id, "|" or
  // "-".
  static std::vector<std::string> language_rows(const Settings& settings) {
    std::vector<std::string> out;
    bool inside = false;
    int depth = 0;
    for (const MenuRow* row : language_menu_items(settings)) {
      if (!inside) {
        inside = row->opens() && row->en == "&Language";
        continue;
      }
      if (row->opens()) ++depth;
      // The old depth is tested. A nested close finds 1, lowers it to 0 and is kept as a row; the
      // Language menu's own close finds 0 and ends the loop.
      if (row->closes() && depth-- == 0) break;
      out.push_back(row->opens() ? "+" + row->en : row->first);
    }
    return out;
  }
  // The exclusion setting holds language labels, while the tests know commands, so this translates
  // one to the other. An unknown command gives an empty label.
  static std::string label_of(const std::string& command) {
    for (const Language& language : languages_table())
      if (language.command == command) return language.label;
    return {};
  }
};

TEST_F(LanguageMenu, LayoutFollowsTheSettings) {
  Settings settings;
  const auto& menu = commands_catalogue().menu;
  // With default settings nothing is hidden, so the number of rows equals that of the catalogue's
  // menu.
  EXPECT_EQ(language_menu_items(settings).size(), menu.size());
  std::vector<std::string> compact = language_rows(settings);
  std::vector<std::string> tail(compact.end() - 9, compact.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"|", "+User Defined Language", "IDM_LANG_USER_DLG", "IDM_LANG_OPENUDLDIR",
                                            "IDM_LANG_UDLCOLLECTION_PROJECT_SITE", "-", "IDM_LANG_MARKDOWN",
                                            "IDM_LANG_MARKDOWN_DARK", "IDM_LANG_USER"}));

  // Hiding the user language moves its submenu behind the Markdown entries and drops
  // IDM_LANG_USER, which makes the compared tail eight rows instead of nine.
  settings.bars.hide_user_language = true;
  std::vector<std::string> hidden = language_rows(settings);
  tail.assign(hidden.end() - 8, hidden.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"|", "IDM_LANG_MARKDOWN", "IDM_LANG_MARKDOWN_DARK",
                                            "+User Defined Language", "IDM_LANG_USER_DLG", "IDM_LANG_OPENUDLDIR",
                                            "IDM_LANG_UDLCOLLECTION_PROJECT_SITE", "-"}));

  // hide_user_language is still set from the step above, so the flat list has one row fewer than
  // the catalogue's and ends with a Markdown entry. No row may start with "+", since the letter
  // groups are gone.
  settings.bars.compact_languages = false;
  std::vector<std::string> flat = language_rows(settings);
  EXPECT_EQ(std::count_if(flat.begin(), flat.end(), [](const std::string& r) { return r[0] == '+'; }), 0);
  EXPECT_EQ(flat.back(), "IDM_LANG_MARKDOWN_DARK");
  EXPECT_EQ(flat.size(), commands_catalogue().flat_languages.size() - 1);
  // The menus after the Language menu are the catalogue's rows.
  EXPECT_EQ(language_menu_items(settings).back(), &menu.back());
}

TEST_F(LanguageMenu, ExcludedLanguagesAndEmptyLetterGroups) {
  Settings settings;
  // These two are the whole D group, so its submenu must disappear rather than remain empty. The E
  // group is checked to show that its neighbour is untouched.
  settings.excluded = {label_of("IDM_LANG_D"), label_of("IDM_LANG_DIFF")};
  std::vector<std::string> rows = language_rows(settings);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "+D"), 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "IDM_LANG_DIFF"), 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "+E"), 1);

  // With D no longer excluded the group returns with that single entry and its close. The label
  // that matches no language has no effect.
  settings.excluded = {label_of("IDM_LANG_DIFF"), "No such language"};
  rows = language_rows(settings);
  auto d = std::find(rows.begin(), rows.end(), "+D");
  ASSERT_NE(d, rows.end());
  EXPECT_EQ(*(d + 1), "IDM_LANG_D");
  EXPECT_EQ(*(d + 2), "-");

  // The exclusion also holds for the flat list, which is laid out separately from the letter
  // groups.
  settings.bars.compact_languages = false;
  rows = language_rows(settings);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "IDM_LANG_DIFF"), 0);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "|"), 2);
}

}  // namespace
}  // namespace pellucor
