// The Shortcut mapper and the Shortcut editor on the recording fake of the
// window layer: tabs and their selections, the filter's numbering and the
// clash marks, Delete with its question, and the editor's checks and
// refusals before an edit is stored.
#include "src/desktop/shortcuts/shortcut_mapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/run_command.h"
#include "tests/every_command_handled.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

constexpr int32_t kMapper = kShortcutMapperKind, kEditor = kShortcutEditorKind;
// The tests write the other buttons as plain numbers. In the mapper 2610 is the main menu tab,
// 2611 macros, 2612 Run commands, 2614 editor commands, 2609 empties the filter and 1 closes; in
// the editor 1 confirms and 2 cancels.
constexpr int32_t kConflicts = 2605, kFilter = 2608, kModify = 2602, kClear = 2606, kDelete = 2603;
constexpr int32_t kCtrl = 5001, kAlt = 5002, kShift = 5003, kKey = 5004, kLine = 5012, kApply = 5010;
constexpr ShortcutCode kCtrlAlt = kShortcutCtrl | kShortcutAlt;

// Drives both dialogs with run_command and handle_event and reads the outcome from the fakes and
// from state, so a test sees the titles, texts, enabled flags and rows that the dialogs hand to
// the window layer.
class ShortcutMapperDialog : public ::testing::Test {
 protected:
  // The fakes are shared by the whole process, so boxes, dialogs and list panels left by one test
  // would be found by the next without this reset. The lookup comes last, once the settings it
  // reads are in place.
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_dialogs() = {};
    host::fake_zones() = {};
    handle_every_table_command();
    state.documents[1].id = 1;
    state.panes[0].tabs.push_back(Tab{.document = 1});
    pellucor::testing::open_records_on_views(state);
    state.settings.spanish = false;
    lookup();
  }

  // settings_lookup is derived from the profile and the overrides and does not follow them by
  // itself. A test that writes either one directly calls this before opening the mapper, which
  // would otherwise work from the old shortcuts.
  void lookup() { state.settings_lookup = build_settings_lookup(state.settings.profile, state.settings.overrides); }
  void click(int32_t dialog, int32_t id) { handle_event(state, kEventDialogAction, dialog, id, ""); }
  void list_event(intptr_t event) { handle_event(state, kEventDialogList, kMapper, event, ""); }
  const host::FakeZones::ListPanel& list() { return host::fake_zones().list_panels.at(kMapper); }
  size_t columns() { return list().names.size(); }
  size_t lines() { return list().selected.size(); }
  std::string cell(size_t line, size_t column) { return list().cells[line * columns() + column]; }
  // The line showing `label`, or -1.
  int32_t line_of(const std::string& label) {
    for (size_t i = 0; i < lines(); ++i)
      if (cell(i, 1) == label) return static_cast<int32_t>(i);
    return -1;
  }
  // Selects a line as a click in the list would.
  void select(int32_t line) {
    auto& flags = host::fake_zones().list_panels[kMapper].selected;
    // The other flags are dropped so that one line alone is selected, and the flag is set before
    // the event because the event carries no line number. A line of -1, which line_of returns for
    // a missing label, becomes a huge index and makes `at` throw.
    std::fill(flags.begin(), flags.end(), 0);
    flags.at(static_cast<size_t>(line)) = 1;
    list_event(-1);
  }
  int32_t selected_line() {
    for (size_t i = 0; i < lines(); ++i)
      if (list().selected[i]) return static_cast<int32_t>(i);
    return -1;
  }
  void filter(const std::string& text) {
    // Setting the control only changes its stored text; the click on the same control is the event
    // that makes the mapper read it and rebuild its lines.
    set_control(kMapper, kFilter, text);
    click(kMapper, kFilter);
  }
  // The editor's key controls set as a person would, one event at the end.
  void choose_key(ShortcutCode code) {
    set_control_checked(kEditor, kCtrl, (code & kShortcutCtrl) != 0);
    set_control_checked(kEditor, kAlt, (code & kShortcutAlt) != 0);
    set_control_checked(kEditor, kShift, (code & kShortcutShift) != 0);
    const KeyChoices choices = build_key_choices();
    // The low byte of a code is the key and the bits above it are modifiers. The key control holds
    // a position among the key choices, not the key itself, so the position is looked up here and
    // stored as text.
    auto at = std::find(choices.keys.begin(), choices.keys.end(), code & 0xFF);
    // A failed ASSERT leaves only this helper, not the test that called it. Code 0 needs an entry
    // of its own among the choices, as tests pass it to choose no key.
    ASSERT_NE(at, choices.keys.end());
    set_control(kEditor, kKey, std::to_string(at - choices.keys.begin()));
    click(kEditor, kKey);
  }
  bool enabled(int32_t dialog, int32_t id) { return host::fake_dialogs().dialogs[dialog].controls.at(id).enabled; }
  bool open(int32_t dialog) { return host::fake_dialogs().dialogs[dialog].open; }
  std::string last_box() { return host::fake_host().boxes.empty() ? "" : host::fake_host().boxes.back().text; }

  AppState state;
};

TEST_F(ShortcutMapperDialog, OpensOnItsTabAndEachTabKeepsItsOwnSelection) {
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER_RUN");
  ASSERT_TRUE(open(kMapper));
  const auto& dialog = host::fake_dialogs().dialogs[kMapper];
  EXPECT_EQ(dialog.title, "Shortcut mapper");
  EXPECT_EQ(std::pair(dialog.width, dialog.height), std::pair(675, 574));
  EXPECT_EQ(dialog.focus, kListControl);
  EXPECT_EQ(control_text(kMapper, 2612), "1");
  EXPECT_EQ(control_text(kMapper, 2610), "0");
  EXPECT_EQ(list().names, (std::vector<std::string>{"", "Name", "Shortcut"}));
  EXPECT_EQ(list().widths, (std::vector<int32_t>{33, 385, 225}));
  ASSERT_EQ(lines(), 3u);
  EXPECT_EQ(cell(0, 0), "1");
  select(2);

  click(kMapper, 2610);
  EXPECT_EQ(columns(), 4u);
  EXPECT_EQ(list().names[3], "Category");
  EXPECT_EQ(selected_line(), 0);
  select(5);
  click(kMapper, 2612);
  EXPECT_EQ(selected_line(), 2);
  click(kMapper, 2610);
  EXPECT_EQ(selected_line(), 5);

  // The previous tab of the main menu is the editor commands' tab, and back.
  list_event(-8);
  EXPECT_EQ(control_text(kMapper, 2614), "1");
  EXPECT_EQ(list().names[1], "Name");
  list_event(-7);
  EXPECT_EQ(control_text(kMapper, 2610), "1");

  // Closing drops the mapper's state.
  click(kMapper, 1);
  EXPECT_FALSE(open(kMapper));
  EXPECT_EQ(state.shortcut_mapper, nullptr);
}

TEST_F(ShortcutMapperDialog, FilterNumbersTheVisibleLinesAndClashesAreMarked) {
  state.settings.overrides["IDM_FILE_CLOSE"] = {kShortcutCtrl | 'N'};  // New's key
  lookup();
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER");
  EXPECT_EQ(cell(0, 1), "New");
  // The mark stands in front of the number, and both commands that share the key get it: New here,
  // and Close once the filter shows it.
  EXPECT_EQ(cell(0, 0), "!1");
  filter("close");
  const int32_t close = line_of("Close");
  ASSERT_GE(close, 0);
  EXPECT_EQ(cell(0, 0).back(), '1');
  EXPECT_EQ(cell(static_cast<size_t>(close), 0), "!" + std::to_string(close + 1));
  EXPECT_EQ(cell(static_cast<size_t>(close), 2), "Ctrl+N");
  select(close);
  // The conflict names New by its place in the whole tab.
  EXPECT_EQ(control_text(kMapper, kConflicts), "Main menu  |  1   New  ( Ctrl+N )");
  for (size_t i = 0; i < lines(); ++i)
    if (static_cast<int32_t>(i) != close) EXPECT_EQ(cell(i, 0), std::to_string(i + 1));

  // A filter that matches nothing: no row, nothing to modify or clear.
  filter("zzz no such command");
  EXPECT_EQ(lines(), 0u);
  EXPECT_EQ(control_text(kMapper, kConflicts), "No shortcut conflicts for this item.");
  EXPECT_FALSE(enabled(kMapper, kModify));
  EXPECT_FALSE(enabled(kMapper, kClear));
  click(kMapper, 2609);
  EXPECT_EQ(control_text(kMapper, kFilter), "");
  EXPECT_GT(lines(), 300u);
}

TEST_F(ShortcutMapperDialog, DeletingABuiltInRunCommandAsksFirst) {
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER_RUN");
  const std::string label = cell(0, 1);
  select(0);
  EXPECT_TRUE(enabled(kMapper, kDelete));
  click(kMapper, kDelete);  // the question is escaped
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text, "Delete \u201C" + label + "\u201D from this profile?");
  EXPECT_EQ(host::fake_host().boxes[0].choices, "Delete\nCancel");
  EXPECT_EQ(lines(), 3u);
  // An answer is an index into the choices, so 0 picks "Delete". With none queued, as above, the
  // question counts as escaped and the three lines stay.
  host::fake_host().box_answers = {0};
  list_event(-6);
  EXPECT_EQ(lines(), 2u);
  EXPECT_EQ(line_of(label), -1);
  // The name entry is present but empty, which is how the deletion of a built-in command is
  // recorded in the settings; `at` would throw if the entry were merely absent.
  EXPECT_EQ(state.settings.shortcut_names.at("RUN_PHP"), std::nullopt);
  // Delete is for macros and Run commands only.
  click(kMapper, 2610);
  EXPECT_FALSE(enabled(kMapper, kDelete));
}

TEST_F(ShortcutMapperDialog, ImportsAShortcutsCopyFromItsContextMenu) {
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER_MACRO");
  select(0);
  host::fake_menus() = {};
  list_event(-5);
  const auto& calls = host::fake_menus().calls;
  // An entry of the context menu has the number of its button plus 5100, so the import button 2620
  // appears as 7720.
  auto item = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.id == 2620 + 5100; });
  ASSERT_NE(item, calls.end());
  EXPECT_EQ(item->label, "Import shortcuts.xml…");
  EXPECT_EQ(item->state, 1u);
  const size_t before = lines();
  host::fake_file_dialogs() = {};
  host::fake_file_dialogs().answers.push_back(std::string(PELLUCOR_SOURCE_DIR) +
                                              "/tests/fixtures/import/shortcuts_clash.xml");
  click(kMapper, 2620);
  EXPECT_EQ(lines(), before + 1);  // the rows follow the imported macro
  EXPECT_NE(line_of("Paste twice"), -1);
  // The clash does not keep the macro out: its line is added, and only the shortcut Ctrl+F is
  // reported as skipped.
  EXPECT_EQ(last_box(), "Copy imported into your Pellucor profile.\nAtajo omitido: Paste twice (Ctrl+F)");
}

TEST_F(ShortcutMapperDialog, EditorRefusesAnotherMacrosKeyAndKeysWithoutModifier) {
  state.settings.macros = {SavedMacro{{}, "first", kCtrlAlt | '1', {}}, SavedMacro{{}, "second", kCtrlAlt | '2', {}}};
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER_MACRO");
  const int32_t second = line_of("second");
  ASSERT_GE(second, 0);
  select(second);
  list_event(-2);
  ASSERT_TRUE(open(kEditor));
  const auto& editor = host::fake_dialogs().dialogs[kEditor];
  EXPECT_EQ(editor.title, "Shortcut");
  EXPECT_EQ(std::pair(editor.width, editor.height), std::pair(270, 158));
  EXPECT_EQ(editor.focus, 5005);
  EXPECT_EQ(control_text(kEditor, kCtrl), "1");
  EXPECT_EQ(control_text(kEditor, kAlt), "1");

  // While the editor is open the mapper takes no action.
  click(kMapper, 2610);
  EXPECT_EQ(control_text(kMapper, 2611), "1");

  choose_key(kCtrlAlt | '1');
  EXPECT_EQ(control_text(kEditor, kLine), "CONFLICT FOUND");
  // The editor shows only the heading. The name of the macro that holds the key goes to the
  // mapper's conflict text, which follows the key being chosen in the editor.
  EXPECT_NE(control_text(kMapper, kConflicts).find("first"), std::string::npos);
  click(kEditor, 1);
  EXPECT_EQ(last_box(), "Clear the occupied shortcut or choose another modified key.");
  EXPECT_TRUE(open(kEditor));
  EXPECT_EQ(state.settings.macros[1].key, kCtrlAlt | '2');

  // A plain letter cannot be confirmed; F5 alone can, but Run owns it, which
  // the stored keys would lose at the next check; F24 alone is free.
  choose_key('K');
  EXPECT_FALSE(enabled(kEditor, 1));
  choose_key(0x74);
  EXPECT_TRUE(enabled(kEditor, 1));
  click(kEditor, 1);
  EXPECT_EQ(last_box(), "Clear the occupied shortcut or choose another modified key.");
  EXPECT_TRUE(open(kEditor));
  choose_key(0x87);
  set_control(kEditor, 5005, "  renamed ");
  click(kEditor, 5005);
  click(kEditor, 1);
  EXPECT_FALSE(open(kEditor));
  EXPECT_EQ(state.settings.macros[1].key, 0x87);
  EXPECT_EQ(state.settings.macros[1].name, "renamed");
  EXPECT_GE(line_of("renamed"), 0);

  // Its own key again is accepted.
  select(line_of("renamed"));
  click(kMapper, kModify);
  // F24 is now held by this very macro, so the clash check has to leave out the entry being
  // edited; otherwise confirming an unchanged key would be refused.
  choose_key(0x87);
  click(kEditor, 1);
  EXPECT_FALSE(open(kEditor));
}

TEST_F(ShortcutMapperDialog, EditorClearsMainMenuSlotsAndRefusesTabWithoutModifier) {
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER");
  filter("close");
  select(line_of("Close"));
  click(kMapper, kModify);
  ASSERT_TRUE(open(kEditor));
  EXPECT_EQ(host::fake_dialogs().dialogs[kEditor].focus, kKey);
  choose_key(9);  // Tab alone
  // Confirming stays enabled for Tab, unlike for the plain letter K, so the refusal comes from the
  // check made on the click, with a message of its own.
  EXPECT_TRUE(enabled(kEditor, 1));
  click(kEditor, 1);
  EXPECT_EQ(last_box(), "Falta un modificador.");
  EXPECT_TRUE(open(kEditor));
  choose_key(0);
  EXPECT_EQ(control_text(kEditor, kLine), "This will remove the shortcut for this command");
  click(kEditor, 1);
  EXPECT_FALSE(open(kEditor));
  // The override is stored as an empty list, which takes the built-in key away. An absent entry
  // would leave the command its built-in key, so `at` also checks that the entry exists.
  EXPECT_EQ(state.settings.overrides.at("IDM_FILE_CLOSE"), std::vector<ShortcutCode>{});
  EXPECT_EQ(state.settings_lookup.commands.count("IDM_FILE_CLOSE") ? state.settings_lookup.commands.at("IDM_FILE_CLOSE").size() : 0u, 0u);
  EXPECT_EQ(cell(static_cast<size_t>(line_of("Close")), 2), "");
}

TEST_F(ShortcutMapperDialog, EditorCommandsTabApplyWithoutKeyEmptiesTheList) {
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER");
  list_event(-8);
  filter("SCI_SELECTALL");
  ASSERT_EQ(lines(), 1u);
  // The Name column of this tab holds the command's identifier, which is also its key in the
  // overrides, so the cell read here finds the stored entry at the end.
  const std::string id = cell(0, 1);
  select(0);
  click(kMapper, kModify);
  const auto& editor = host::fake_dialogs().dialogs[kEditor];
  EXPECT_EQ(std::pair(editor.width, editor.height), std::pair(423, 187));
  EXPECT_EQ(editor.focus, 5011);
  EXPECT_FALSE(editor.controls.at(5011).items.empty());
  choose_key(0);
  EXPECT_TRUE(enabled(kEditor, kApply));
  click(kEditor, kApply);
  EXPECT_TRUE(host::fake_dialogs().dialogs[kEditor].controls.at(5011).items.empty());
  EXPECT_EQ(control_text(kEditor, kLine), "This will remove the shortcut for this command");
  click(kEditor, 1);
  EXPECT_FALSE(open(kEditor));
  EXPECT_EQ(state.settings.overrides.at(id), std::vector<ShortcutCode>{});
}

TEST_F(ShortcutMapperDialog, EditorShowsTheEffectiveShortcutUnderAnotherProfile) {
  state.settings.profile = Profile::Classic;
  lookup();
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER");
  // Ctrl+Space is this command's own key (held as F6 under this profile).
  filter("function completion");
  select(line_of("Function Completion"));
  click(kMapper, kModify);
  // The profile translates the chosen key before the clash check: Ctrl+Space becomes F6 under
  // Classic. As F6 belongs to the command being edited, no conflict is shown, only the effective
  // key.
  choose_key(kShortcutCtrl | ' ');
  EXPECT_EQ(control_text(kEditor, kLine), "");
  EXPECT_EQ(control_text(kMapper, kConflicts), "Effective shortcut  F6");
  click(kEditor, 2);
  EXPECT_FALSE(open(kEditor));
  EXPECT_TRUE(open(kMapper));
  // Cancelling drops the pending edit but keeps the mapper and its state, while closing the mapper
  // itself resets the state to null.
  EXPECT_EQ(state.shortcut_mapper->pending, std::nullopt);
}

}  // namespace
}  // namespace pellucor
