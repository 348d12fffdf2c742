// Macros in the window: typing and a command recorded from the view, played
// back to the same text as one undo step, a saved macro run by its number,
// the built-in trim-and-save macro, and the document summary box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr uint32_t kSetText = 2181, kUndo = 2176, kGotoPos = 2025, kSetSel = 2160;

void set_view_text(const char* text) {
  host::send_view_message(0, kSetText, 0, reinterpret_cast<intptr_t>(text));
  host::send_view_message(0, kGotoPos, 0, 0);
}

intptr_t run_by_number(const char* name) {
  const Command* command = command_entry_by_name(name);
  EXPECT_NE(command, nullptr) << name;
  return command ? event(kEventCommand, command->num, 0, nullptr) : 0;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class Macros : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fresh = std::make_unique<AppState>();
    fresh->settings.spanish = false;
    view0 = testing_support::show_window_with_new_document(std::move(fresh));
    set_view_text("");
  }
  void TearDown() override {
    take_app_state().reset();
    host::host_state().main->hide();
  }

  AppState& state() { return *state_cell_access()->state; }

  void press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    testing_support::press_key(view0, key, modifiers, text);
  }
  void type(const std::string& letters) {
    for (char c : letters) press(Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
  }

  QWidget* view0 = nullptr;
};

TEST_F(Macros, TypingAndACommandRecordedFromTheViewPlayBackToTheSameTextInOneUndo) {
  ASSERT_EQ(QApplication::focusWidget(), view0);
  run_by_number("IDM_MACRO_STARTRECORDINGMACRO");
  ASSERT_TRUE(state().macro.recording);
  type("ab");
  press(Qt::Key_Return, Qt::NoModifier, "\r");
  type("c");
  press(Qt::Key_D, Qt::ControlModifier, QString(QChar(4)));  // SCI_SELECTIONDUPLICATE: the line again
  type("d");
  run_by_number("IDM_MACRO_STOPRECORDINGMACRO");
  const std::string recorded = view_text(0);
  EXPECT_EQ(recorded, "ab\ncd\nc");
  EXPECT_EQ(state().macro.steps,
            (std::vector<Step>{Step::typed("ab"), Step::command("SCI_NEWLINE"), Step::typed("c"),
                               Step::command("SCI_SELECTIONDUPLICATE"), Step::typed("d")}));

  set_view_text("");
  run_by_number("IDM_MACRO_PLAYBACKRECORDEDMACRO");
  EXPECT_EQ(view_text(0), recorded);
  EXPECT_FALSE(state().macro.playing);
  host::send_view_message(0, kUndo, 0, 0);
  EXPECT_EQ(view_text(0), "");

  // Typing in the view while not recording adds nothing to the macro.
  type("x");
  EXPECT_EQ(state().macro.steps.size(), 5u);
}

TEST_F(Macros, ASavedMacroRunsByItsNumberAndARefusedOneSaysSo) {
  state().settings.macros = {
      SavedMacro{{}, "mayúsculas", 0, {Step::typed("hola"), Step::command("SCI_SELECTALL"),
                                       Step::command("IDM_EDIT_UPPERCASE")}},
      SavedMacro{{}, "deshacer", 0, {Step::typed("x"), Step::command("SCI_UNDO")}},
  };
  EXPECT_EQ(event(kEventCommand, kFirstMacroId, 0, nullptr), 1);
  EXPECT_EQ(view_text(0), "HOLA");

  set_view_text("");
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, [](QMessageBox& box) { box.accept(); });
  event(kEventCommand, kFirstMacroId + 1, 0, nullptr);
  EXPECT_EQ(seen.text, "Acción de macro no admitida.");
  EXPECT_EQ(view_text(0), "");
}

TEST_F(Macros, AFindStepRunsWithItsPlanAndLeavesTheWindowsFindStateAsItWas) {
  set_view_text("banana");
  state().find.find_text = "kept";
  state().settings.search.match_case = true;
  state().settings.search_wrap = false;
  Plan plan;
  plan.find = "A";
  plan.replacement = "o";
  plan.action = kFindActionReplaceAll;
  plan.wrap = true;
  state().settings.macros = {SavedMacro{{}, "oes", 0, {Step::find(plan)}}};
  event(kEventCommand, kFirstMacroId, 0, nullptr);
  EXPECT_EQ(view_text(0), "bonono");
  EXPECT_EQ(state().find.find_text, "kept");
  EXPECT_TRUE(state().settings.search.match_case);
  EXPECT_FALSE(state().settings.search_wrap);
  // In selection without a selection: nothing.
  plan.selection = true;
  state().settings.macros[0].steps = {Step::find(plan), Step::typed("!")};
  set_view_text("banana");
  event(kEventCommand, kFirstMacroId, 0, nullptr);
  EXPECT_EQ(view_text(0), "!banana");
}

TEST_F(Macros, TrimAndSaveTrimsTheLinesAndWritesTheFileAlsoFromTheRunDialogWhateverTheCount) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pellucor-macros-trim.txt";
  std::ofstream(file, std::ios::binary) << "a  \nb\t\n";
  ASSERT_TRUE(open_paths(state(), file.string()));
  run_by_number("MACRO_TRIM_SAVE");
  EXPECT_EQ(view_text(0), "a\nb\n");
  EXPECT_EQ(read_file(file), "a\nb\n");

  // The dialog's only entry, with five runs: trimmed and saved, the dialog closed.
  host::send_view_message(0, kSetText, 0, reinterpret_cast<intptr_t>("c \n"));
  run_by_number("IDM_MACRO_RUNMULTIMACRODLG");
  ASSERT_TRUE(host::is_dialog_open(12));
  host::set_control_value(12, 1, "0");
  host::set_control_value(12, 2, "5");
  event(kEventDialogAction, 12, 10, nullptr);
  EXPECT_FALSE(host::is_dialog_open(12));
  EXPECT_EQ(view_text(0), "c\n");
  EXPECT_EQ(read_file(file), "c\n");
  std::filesystem::remove(file);
}

TEST_F(Macros, TheSummaryBoxCountsTheDocumentAndTheSelection) {
  set_view_text("uno dos\ntr\xC3\xA9s");
  host::send_view_message(0, kSetSel, 4, 8);  // "dos" and the line end
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, [](QMessageBox& box) { box.accept(); });
  event(kEventStatusClick, 1, 0, nullptr);
  EXPECT_EQ(seen.text,
            "Characters (without line endings): 11\nWords: 3\nLines: 2\nDocument length: 13\n"
            "3 selected characters (4 bytes) in 1 ranges");
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});

  // From the View menu, in Spanish.
  state().settings.spanish = true;
  testing_support::SeenBox again;
  testing_support::answer_next_box(again, [](QMessageBox& box) { box.accept(); });
  run_by_number("IDM_VIEW_SUMMARY");
  EXPECT_NE(again.text.find("Palabras: 3\n"), std::string::npos) << again.text;
}

}  // namespace
}  // namespace pellucor
