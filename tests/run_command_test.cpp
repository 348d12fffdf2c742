/*
 * Drives run_command and its neighbours on an AppState whose host, views and file dialogs are
 * recording fakes. A command name passes the checks for removal, availability and read-only mode,
 * then changes the state or reaches the active pane's view, where the tests read it back. The
 * macro tests share state.macro, which recording fills and which the list, save and repeat
 * functions read. Fakes outlive a test, so the fixture resets the host and views first.
 */
#include "src/desktop/run_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/fake_host.h"
#include "tests/every_command_handled.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/macros/macro_commands.h"
#include "src/desktop/program/core_commands.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

class RunCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    add_document("");
    state.settings_lookup = build_settings_lookup(Profile::Windows, {});
  }

  // Puts the new document in pane 0 and makes its tab the active one. An empty path stands for a
  // document that was not saved yet.
  Document& add_document(std::string path) {
    uint64_t id = state.next_document_id++;
    Document& document = state.documents[id];
    document.id = id;
    document.path = std::move(path);
    state.panes[0].tabs.push_back(Tab{.document = id});
    state.panes[0].active = state.panes[0].tabs.size() - 1;
    pellucor::testing::open_records_on_views(state);
    return document;
  }

  // Counts over both views, so a test that cares about the pane must look at the recorded view
  // number itself.
  size_t sent(const std::string& name) {
    size_t n = 0;
    for (const auto& [view, command] : host::fake_views().commands) n += command == name;
    return n;
  }

  AppState state;
};

TEST_F(RunCommand, RemovedCommandsDoNothingRenamedOnesRun) {
  // An entry without a value removes the command, while a string only changes the name shown: the
  // command is still sent as SCI_LINECUT.
  state.settings.shortcut_names["SCI_LINEDELETE"] = std::nullopt;
  state.settings.shortcut_names["SCI_LINECUT"] = std::string("Cortar la línea");
  run_command(state, "SCI_LINEDELETE");
  run_command(state, "SCI_LINECUT");
  EXPECT_EQ(sent("SCI_LINEDELETE"), 0u);
  EXPECT_EQ(sent("SCI_LINECUT"), 1u);
}

TEST_F(RunCommand, EditorCommandsGoToTheActivePane) {
  add_document("");
  // The tab is added by hand because add_document only fills pane 0. The view number recorded with
  // the command must then be that of pane 1.
  state.panes[1].tabs.push_back(Tab{.document = 1});
  state.active_pane = 1;
  run_command(state, "SCI_DOCUMENTEND");
  ASSERT_EQ(host::fake_views().commands.size(), 1u);
  EXPECT_EQ(host::fake_views().commands[0].first, 1u);
}

TEST_F(RunCommand, ReadOnlyGuardRefusesByMode) {
  struct Case {
    const char* name;
    uint8_t full_read_only;
    bool monitoring;
    // Two separate locks. Mode 2 refuses saving, deleting and the system read-only toggle, while
    // mode 1 still lets a save through. Monitoring refuses the two commands that change the
    // document's own read-only mark, but not saving. A new file passes under both at once.
    bool refused;
  } cases[] = {
      {"IDM_FILE_SAVE", 2, false, true},          {"IDM_FILE_SAVE", 1, false, false},
      {"IDM_FILE_DELETE", 2, false, true},        {"IDM_EDIT_TOGGLESYSTEMREADONLY", 2, false, true},
      {"IDM_EDIT_TOGGLEREADONLY", 0, true, true}, {"IDM_EDIT_CLEARREADONLYFORALLDOCS", 0, true, true},
      {"IDM_FILE_SAVE", 0, true, false},          {"IDM_EDIT_TOGGLEREADONLY", 0, false, false},
      {"IDM_EDIT_TOGGLESYSTEMREADONLY", 0, true, false}, {"IDM_FILE_NEW", 2, true, false},
  };
  for (const Case& c : cases) {
    state.full_read_only = c.full_read_only;
    // The fixture made just one document, so the first in the map is the active one.
    state.documents.begin()->second.monitoring = c.monitoring;
    EXPECT_EQ(read_only_guard(state, c.name), c.refused) << c.name << " " << int(c.full_read_only);
  }
}

TEST_F(RunCommand, RecordingTogglesAndTheGateRefusesAStartWhileRecording) {
  run_command(state, "IDM_MACRO_STARTRECORDINGMACRO");
  EXPECT_TRUE(state.macro.recording);
  // Counted before any other command runs, so both messages come from the one start.
  int starts = 0;
  for (const auto& m : host::fake_views().messages) starts += m.message == 3001;
  EXPECT_EQ(starts, 2);  // both panes' views
  run_command(state, "SCI_LINEDELETE");
  run_command(state, "IDM_MACRO_STARTRECORDINGMACRO");  // unavailable while recording: the steps stay
  EXPECT_TRUE(state.macro.recording);
  EXPECT_EQ(state.macro.steps.size(), 1u);
  // Stopping keeps the recorded step for replay or saving. The next start empties the list, which
  // is why a second start during a recording has to be refused: it would lose the steps.
  run_command(state, "IDC_EDIT_TOGGLEMACRORECORDING");
  EXPECT_FALSE(state.macro.recording);
  EXPECT_EQ(state.macro.steps.size(), 1u);
  run_command(state, "IDC_EDIT_TOGGLEMACRORECORDING");
  EXPECT_TRUE(state.macro.recording);
  EXPECT_TRUE(state.macro.steps.empty());
}

TEST_F(RunCommand, RecordingTheDuplicateLineCommandOffersTheEditorCommandFirst) {
  // Must come before the recording so that the command table's entries have handlers when
  // IDM_EDIT_DUP_LINE runs.
  handle_every_table_command();
  run_command(state, "IDM_MACRO_STARTRECORDINGMACRO");
  run_command(state, "IDM_EDIT_DUP_LINE");
  ASSERT_FALSE(state.macro.steps.empty());
  EXPECT_EQ(state.macro.steps[0], Step::command("SCI_LINEDUPLICATE"));
  // The command that starts the recording must not become a step, or a replay would start
  // recording again.
  for (const Step& step : state.macro.steps) EXPECT_NE(step.text, "IDM_MACRO_STARTRECORDINGMACRO");
}

TEST_F(RunCommand, CommandPromptOnAPathWithoutFolderIsRefused) {
  state.documents.begin()->second.path = "relative-name";
  run_command(state, "IDM_FILE_OPEN_CMD");
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text, "Ruta de archivo inválida.");
  state.documents.begin()->second.path.clear();  // a new document does nothing
  run_command(state, "IDM_FILE_OPEN_CMD");
  EXPECT_EQ(host::fake_host().boxes.size(), 1u);
}

TEST_F(RunCommand, NewInstanceOfAnUnsavedDocumentStopsWhenTheSaveIsCancelled) {
  // The document has no path and no dialog answer is queued, so the save ends as cancelled. The
  // tab must stay in pane 0, without a message.
  run_command(state, "IDM_VIEW_GOTO_NEW_INSTANCE");
  EXPECT_TRUE(host::fake_host().boxes.empty());
  EXPECT_EQ(state.panes[0].tabs.size(), 1u);
}

TEST_F(RunCommand, ProfileFoldersAreCreatedOnRequest) {
  // The process number keeps test runs that go on at the same time apart. The folder is removed
  // first as well, in case an earlier run with that number stopped before its cleanup.
  auto root = std::filesystem::temp_directory_path() / ("pellucor-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  state.instance.folder = root.string();
  run_command(state, "IDM_LANG_OPENUDLDIR");
  run_command(state, "IDM_SETTING_OPENPLUGINSDIR");
  EXPECT_TRUE(std::filesystem::is_directory(root / "userDefineLangs"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "plugins"));
  std::filesystem::remove_all(root);
}

TEST_F(RunCommand, MacroListNamesTheRecordedSavedAndBuiltInMacros) {
  // Without recorded steps or saved macros only the built-in entry is left. Otherwise the order is
  // recorded, saved, built-in, and positions in this list are what run_macro_several_times takes.
  EXPECT_EQ(macro_run_items(state), std::vector<std::string>{"Trim Trailing Space and Save"});
  state.macro.steps.push_back(Step::typed("a"));
  state.settings.macros.push_back(SavedMacro{{}, "uno", 0, {}});
  state.settings.shortcut_names["MACRO_TRIM_SAVE"] = std::string("Recortar y guardar");
  EXPECT_EQ(macro_run_items(state), (std::vector<std::string>{"Macro grabada", "uno", "Recortar y guardar"}));
  // Removing the built-in macro's name drops its entry. The language setting changes the recorded
  // entry's label but not the saved name.
  state.settings.shortcut_names["MACRO_TRIM_SAVE"] = std::nullopt;
  state.settings.spanish = false;
  EXPECT_EQ(macro_run_items(state), (std::vector<std::string>{"Current recorded macro", "uno"}));
}

TEST_F(RunCommand, SavingTheRecordedMacroTrimsAndRefusesDuplicates) {
  state.macro.steps.push_back(Step::typed("hola"));
  ASSERT_TRUE(save_recorded_macro(state, "  mi macro \t", ""));
  ASSERT_EQ(state.settings.macros.size(), 1u);
  EXPECT_EQ(state.settings.macros[0].name, "mi macro");
  EXPECT_EQ(state.settings.macros[0].steps, state.macro.steps);
  EXPECT_TRUE(state.macro.saved);
  // In order: a name already taken, one that is empty once trimmed, and two with a control
  // character inside. A tab at the end is trimmed away, as above, but one in the middle is
  // refused.
  for (const char* bad : {"mi macro", "   ", "dos\nlíneas", "a\tb"}) {
    Status refused = save_recorded_macro(state, bad, "");
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.text(), spanish_only("Escriba un nombre único válido."));
  }
  // The name is free here, so the refusal comes from the shortcut, and the list must not have
  // grown.
  EXPECT_FALSE(save_recorded_macro(state, "otra", "no es un atajo"));
  EXPECT_EQ(state.settings.macros.size(), 1u);
}

TEST_F(RunCommand, RunningSeveralTimesNeedsACountUnlessUntilTheEnd) {
  state.macro.steps.push_back(Step::typed("a"));
  Status zero = run_macro_several_times(state, 0, 0, false);
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.text(), spanish_only("Indique el número de repeticiones."));
  // One above a million is refused, although the macro itself could run.
  EXPECT_FALSE(run_macro_several_times(state, 0, 1000001, false));
  EXPECT_TRUE(run_macro_several_times(state, 0, 0, true));
  // No macro is saved, so the built-in entry follows the recorded one directly and has index 1.
  EXPECT_TRUE(run_macro_several_times(state, 1, 5, false));  // the trim-and-save entry
}

TEST_F(RunCommand, ThemeImportAppliesNothingWhenOneFileFails) {
  host::fake_file_dialogs() = {};
  run_command(state, "IDM_SETTING_IMPORTSTYLETHEMES");  // cancelled
  EXPECT_TRUE(host::fake_host().boxes.empty());
  // The dialog returns several paths in one string, separated by the 0x1F character. Both are
  // missing, and the message must begin with the first one.
  host::fake_file_dialogs().answers.push_back(std::string("/nonexistent/one.xml\x1f/nonexistent/two.xml"));
  run_command(state, "IDM_SETTING_IMPORTSTYLETHEMES");
  ASSERT_EQ(host::fake_file_dialogs().calls.size(), 2u);
  EXPECT_EQ(host::fake_file_dialogs().calls[1].title, "Importar una copia de los temas XML");
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text.rfind("/nonexistent/one.xml\n", 0), 0u);
  EXPECT_TRUE(state.settings.themes.empty());
}

TEST_F(RunCommand, QuickActionFiveTogglesOvertype) {
  run_quick_action(state, 5);
  run_quick_action(state, 9);
  // Action 9 sends nothing, so the single command comes from action 5.
  ASSERT_EQ(host::fake_views().commands.size(), 1u);
  EXPECT_EQ(host::fake_views().commands[0].second, "SCI_EDITTOGGLEOVERTYPE");
}

}  // namespace
}  // namespace pellucor
