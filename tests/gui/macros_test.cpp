// Macros in the window: typing and a command recorded from the view, played
// back to the same text as one undo step, a saved macro run by its number,
// the built-in trim-and-save macro, and the document summary box. A run to
// the end of a large file: its Find steps read the text in place without
// moving the document inside the editor, and a long run shows its progress
// in a box whose Cancel stops it, while snapshots are still written; what
// stopped a run early stays in the status bar.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "engine/src/editing.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/find.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr uint32_t kSetText = 2181, kUndo = 2176, kGotoPos = 2025, kSetSel = 2160, kFirstVisibleLine = 2152,
                   kLinesOnScreen = 2370, kTextWidth = 2276, kGetMarginWidth = 2243, kLineNumberStyle = 33;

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

size_t count_of(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// Runs the recorded macro through the Run a Macro Multiple Times dialog, as
// a person does: the first entry, "Run until the end of file" (no count) or
// the count typed into its field, Run.
void run_recorded(std::optional<int> count = std::nullopt) {
  constexpr int32_t kRunDialog = 12;
  run_by_number("IDM_MACRO_RUNMULTIMACRODLG");
  ASSERT_TRUE(host::is_dialog_open(kRunDialog));
  if (count) {
    auto* field = testing_support::control_of<QLineEdit>(kRunDialog, 2);
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QString::number(*count));
  } else {
    auto* until_end = testing_support::control_of<QCheckBox>(kRunDialog, 3);
    ASSERT_NE(until_end, nullptr);
    until_end->click();
  }
  auto* run = testing_support::control_of<QAbstractButton>(kRunDialog, 10);
  ASSERT_NE(run, nullptr);
  run->click();
}
void run_recorded_to_the_end() { run_recorded(); }

TEST_F(Macros, FindStepsOfARunToTheEndMoveNoMoreOfTheTextThanTheirSearchReads) {
  // Recorded as a person does it: "q" typed, "needle" typed into the Find
  // dialog and its Find Next pressed twice.
  run_by_number("IDM_MACRO_STARTRECORDINGMACRO");
  type("q");
  run_by_number("IDM_SEARCH_FIND");
  ASSERT_TRUE(host::is_dialog_open(kFindDialogKind));
  auto* find_text = testing_support::control_of<QComboBox>(kFindDialogKind, 1);
  ASSERT_NE(find_text, nullptr);
  find_text->lineEdit()->selectAll();
  QTest::keyClicks(find_text->lineEdit(), "needle");
  for (int press = 0; press < 2; ++press) testing_support::control_of<QAbstractButton>(kFindDialogKind, 10)->click();
  testing_support::control_of<QAbstractButton>(kFindDialogKind, 99)->click();
  view0->setFocus();
  run_by_number("IDM_MACRO_STOPRECORDINGMACRO");
  const std::vector<Step>& steps = state().macro.steps;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], Step::typed("q"));
  EXPECT_EQ(steps[1].kind, StepKind::Find);
  EXPECT_EQ(steps[1].plan.find, "needle");
  EXPECT_EQ(steps[2], steps[1]);

  // The same run over a small and a large file: what the editor moves for
  // the searches' reading, per run, stays small and does not grow with the
  // file (reading the whole text in one piece after each "q" moved all of
  // the text after it).
  for (const size_t blocks : {64u, 1024u}) {
    SCOPED_TRACE(blocks);
    std::string original;
    for (size_t i = 0; i < blocks; ++i) original += std::string(2000, 'a') + " needle\n";
    set_view_text(original.c_str());
    const uint64_t moved = text_bytes_moved_for_pointers();
    run_recorded_to_the_end();
    const uint64_t moved_per_run = (text_bytes_moved_for_pointers() - moved) / (blocks / 2);
    const std::string played = view_text(0);
    // Every other needle became a "q", down to the end of the file.
    EXPECT_GE(count_of(played, "q"), blocks / 2);
    EXPECT_LE(count_of(played, "needle"), blocks / 2 + 1);
    EXPECT_EQ(played.substr(played.size() - 2), "q\n");
    EXPECT_LE(moved_per_run, 16384u);
    host::send_view_message(0, kUndo, 0, 0);
    EXPECT_EQ(view_text(0), original);
  }
}

TEST_F(Macros, ALongRunShowsItsProgressKeepsTheSnapshotsAndItsCancelStopsItAsOneUndoStep) {
  const std::filesystem::path profile =
      std::filesystem::temp_directory_path() / ("pellucor-macros-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(profile);
  state().instance.folder = profile.string();
  // Home, "x", Down: one line a run, typed as a person would.
  run_by_number("IDM_MACRO_STARTRECORDINGMACRO");
  press(Qt::Key_Home, Qt::NoModifier);
  type("x");
  press(Qt::Key_Down, Qt::NoModifier);
  run_by_number("IDM_MACRO_STOPRECORDINGMACRO");
  ASSERT_EQ(state().macro.steps.size(), 3u);
  std::string original;
  for (int i = 0; i < 1000000; ++i) original += "a\n";

  // To the end of the file, and a count, in each language: what the box
  // says while it runs and what the status bar says once it was cancelled.
  struct Case {
    bool spanish;
    std::optional<int> count;
    const char* progress;  // the box's text up to the run's number
    const char* of;        // after the number
    const char* cancel;
    const char* stopped;   // the status bar after the Cancel, up to the run's number
  } cases[] = {
      {false, std::nullopt, "Playing the macro to the end of the file: run ", "\u2026", "Cancel",
       "Macro stopped at run "},
      {true, std::nullopt, "Ejecutando la macro hasta el final del archivo: vez ", "\u2026", "Cancelar",
       "Macro detenida en la vez "},
      {false, 1000000, "Playing the macro: run ", " of 1000000\u2026", "Cancel", "Macro stopped at run "},
      {true, 1000000, "Ejecutando la macro: vez ", " de 1000000\u2026", "Cancelar", "Macro detenida en la vez "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.progress));
    state().settings.spanish = c.spanish;
    std::filesystem::remove(profile / "session.json");
    set_view_text(original.c_str());
    state().session_changed = true;
    state().created_at = {};  // the last snapshot long ago: the next tick writes one

    // When the box comes up: what it says, a tick of the window's one-second
    // timer (the snapshot), then its Cancel pressed.
    std::string label, cancel_text, widest_number;
    bool snapshot = false, painted = false, numbers_fit = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!box || !label.empty()) return;
      label = box->labelText().toStdString();
      painted = !box->grab().isNull() && !host::host_state().main->grab().isNull();
      // The view shows the lines the playback reached, thousands down: their
      // numbers fit in the line-number margin.
      widest_number = std::to_string(host::send_view_message(0, kFirstVisibleLine, 0, 0) +
                                     host::send_view_message(0, kLinesOnScreen, 0, 0));
      numbers_fit = host::send_view_message(0, kTextWidth, kLineNumberStyle,
                                            reinterpret_cast<intptr_t>(widest_number.c_str())) <
                    host::send_view_message(0, kGetMarginWidth, 0, 0);
      // Ticks while the box stands: one takes the text (after the previous
      // case's write is collected), the snapshot's worker writes it.
      for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
           !snapshot && std::chrono::steady_clock::now() < until;
           std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        event(kEventTick, 0, 0, nullptr);
        snapshot = std::filesystem::exists(profile / "session.json") &&
                   read_file(profile / "session.json").find("xa") != std::string::npos;
      }
      QPushButton* cancel = box->findChild<QPushButton*>();
      ASSERT_NE(cancel, nullptr);
      cancel_text = cancel->text().toStdString();
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
    watch.start();
    run_recorded(c.count);
    watch.stop();

    ASSERT_EQ(label.rfind(c.progress, 0), 0u) << label;
    const std::string number = label.substr(std::strlen(c.progress), label.size() - std::strlen(c.progress) -
                                                                          std::strlen(c.of));
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << label;
    EXPECT_EQ(label.substr(label.size() - std::strlen(c.of)), c.of) << label;
    EXPECT_EQ(cancel_text, c.cancel);
    EXPECT_TRUE(painted);
    EXPECT_GE(widest_number.size(), 4u);
    EXPECT_TRUE(numbers_fit) << widest_number;
    EXPECT_TRUE(snapshot);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(state().macro.playing);
    // The stop is told in the status bar, after the refresh that follows the run.
    const std::string status = host::host_state().status[0].toStdString();
    EXPECT_EQ(status.rfind(c.stopped, 0), 0u) << status;
    // Stopped part way, between two runs or inside one: the lines before the
    // caret's line were each played once, none after it.
    const std::string played = view_text(0);
    const size_t done = count_of(played, "xa\n");
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, 1000000u);
    EXPECT_EQ(played.substr(0, 3 * done), [&] {
      std::string lines;
      for (size_t i = 0; i < done; ++i) lines += "xa\n";
      return lines;
    }());
    EXPECT_EQ(count_of(played.substr(3 * done + 2), "x"), 0u);
    host::send_view_message(0, kUndo, 0, 0);
    EXPECT_EQ(view_text(0), original);
  }
  std::filesystem::remove_all(profile);
}

// Regular-expression Find and Replace steps no longer read the whole text
// after the caret to check its UTF-8; the editor follows the text's validity
// through each change instead. A text that is not valid UTF-8 after the
// caret still stops the step with the reason, whichever change made it so: a
// byte inserted far after the caret, one byte of a character deleted, and
// the same text mended again. Each row plays, on the text as it stands after
// its change, "find ne+dle, type Q" once from the start of the text, and
// "replace ne+dle by pin" once with the first "needle" selected.
TEST_F(Macros, ARegexFindStepOverTextThatIsNotUtf8AfterTheCaretSaysSoAfterAnyChange) {
  Plan find;
  find.find = "ne+dle";
  find.options.mode = SearchMode::Regex;
  find.action = kFindActionNext;
  Plan replace = find;
  replace.replacement = "pin";
  replace.action = kFindActionReplace;
  state().settings.macros = {SavedMacro{{}, "find", 0, {Step::find(find), Step::typed("Q")}},
                             SavedMacro{{}, "replace", 0, {Step::find(replace)}}};
  std::string filler;
  for (int i = 0; i < 2000; ++i) filler += "line " + std::to_string(i) + " caf\xC3\xA9\n";
  const std::string original = "a needle b\n" + filler + "end needle";
  constexpr uint32_t kInsertText = 2003, kDeleteRange = 2645;
  const auto insert = [](size_t at, const char* bytes) {
    host::send_view_message(0, kInsertText, at, reinterpret_cast<intptr_t>(bytes));
  };
  const auto erase = [](size_t at, size_t length) { host::send_view_message(0, kDeleteRange, at, static_cast<intptr_t>(length)); };
  const size_t e_acute = original.find("caf\xC3\xA9") + 3, end = original.size();
  struct Row {
    const char* change;
    std::function<void()> make;
    std::string text;  // after the change
    bool valid;
  };
  const std::vector<Row> rows = {
      {"as loaded", [] {}, original, true},
      {"a lone lead byte inserted at the end", [&] { insert(end, "\xC3"); }, original + "\xC3", false},
      {"that byte deleted", [&] { erase(end, 1); }, original, true},
      {"the second byte of an e acute deleted", [&] { erase(e_acute + 1, 1); },
       original.substr(0, e_acute + 1) + original.substr(e_acute + 2), false},
      {"the first byte deleted too", [&] { erase(e_acute, 1); },
       original.substr(0, e_acute) + original.substr(e_acute + 2), true},
  };
  struct Macro {
    const char* name;
    uint32_t id;
    size_t selection_end;  // of the selection from the start of "needle"; 0: the caret at the start of the text
    const char* played;    // what stands for "a needle b" once played
  };
  const std::vector<Macro> macros = {{"find and type", kFirstMacroId, 0, "a Q b"},
                                     {"replace", kFirstMacroId + 1, 8, "a pin b"}};
  set_view_text(original.c_str());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    row.make();
    ASSERT_TRUE(view_text(0) == row.text);
    for (const Macro& macro : macros) {
      SCOPED_TRACE(macro.name);
      if (macro.selection_end) host::send_view_message(0, kSetSel, 2, static_cast<intptr_t>(macro.selection_end));
      else host::send_view_message(0, kGotoPos, 0, 0);
      host::host_state().status[0].clear();
      event(kEventCommand, macro.id, 0, nullptr);
      const std::string status = host::host_state().status[0].toStdString();
      if (row.valid) {
        EXPECT_TRUE(view_text(0) == macro.played + row.text.substr(10)) << view_text(0).substr(0, 20);
        EXPECT_EQ(status.find("UTF-8"), std::string::npos) << status;
        host::send_view_message(0, kUndo, 0, 0);
        ASSERT_TRUE(view_text(0) == row.text);
      } else {
        EXPECT_TRUE(view_text(0) == row.text) << view_text(0).substr(0, 20);
        EXPECT_NE(status.find("UTF-8"), std::string::npos) << status;
      }
    }
  }
}

// A hostile step: a regular expression whose search would backtrack without
// end, run from a saved macro over a long line, gives up within a second,
// ends the playback with the text whole, and says why in the status bar
// after the refresh that follows the run.
TEST_F(Macros, AFindStepWithARunawayExpressionGivesUpWithinASecondAndSaysWhy) {
  const std::string line = std::string(30000, 'a') + "b\n";
  set_view_text(line.c_str());
  Plan plan;
  plan.find = "(a|a)+$";
  plan.options.mode = SearchMode::Regex;
  plan.action = kFindActionNext;
  plan.wrap = true;
  state().settings.macros = {SavedMacro{{}, "runaway", 0, {Step::find(plan), Step::typed("!")}}};
  const auto start = std::chrono::steady_clock::now();
  event(kEventCommand, kFirstMacroId, 0, nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(view_text(0) == line) << view_text(0).substr(0, 40);
  const std::string status = host::host_state().status[0].toStdString();
  EXPECT_NE(status.find("regular expression"), std::string::npos) << status;
}

// A macro cannot play into its own recording: while recording, the playback
// of the recorded macro and of a saved one plays nothing and adds no step,
// and the recording then plays back as it was typed.
TEST_F(Macros, PlayingWhileRecordingPlaysNothingAndRecordsNoStep) {
  state().settings.macros = {SavedMacro{{}, "saved", 0, {Step::typed("S")}}};
  run_by_number("IDM_MACRO_STARTRECORDINGMACRO");
  type("ab");
  run_by_number("IDM_MACRO_PLAYBACKRECORDEDMACRO");
  event(kEventCommand, kFirstMacroId, 0, nullptr);
  run_by_number("IDM_MACRO_RUNMULTIMACRODLG");
  if (host::is_dialog_open(12)) {
    testing_support::control_of<QAbstractButton>(12, 10)->click();
    if (host::is_dialog_open(12)) testing_support::control_of<QAbstractButton>(12, 99)->click();
  }
  type("c");
  run_by_number("IDM_MACRO_STOPRECORDINGMACRO");
  EXPECT_EQ(view_text(0), "abc");
  EXPECT_EQ(state().macro.steps, std::vector<Step>{Step::typed("abc")});
  set_view_text("");
  run_by_number("IDM_MACRO_PLAYBACKRECORDEDMACRO");
  EXPECT_EQ(view_text(0), "abc");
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
