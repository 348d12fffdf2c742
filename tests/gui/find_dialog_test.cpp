// The dialog toolkit on real Qt widgets, and the Find and Go To dialogs over
// a real editor view, driven by keys and clicks as a person would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/run_command.h"
#include "src/desktop/search/replace_in_files.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/texts_fit.h"

namespace pellucor {
namespace {

class Window : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(host::start_editor_views(), nullptr);
    ASSERT_TRUE(host::create_main_window());
  }
};
const auto* const window_env = ::testing::AddGlobalTestEnvironment(new Window);

namespace fs = std::filesystem;
using testing_support::control_of;
using testing_support::dialog_of;

std::string text_of(int32_t kind, int32_t id) {
  const char* text = host::get_control_text(kind, id);
  return text ? text : "<none>";
}

void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &up);
}

TEST(DialogToolkit, ControlValuesReadAndWriteByKind) {
  constexpr int32_t kind = 12;
  host::create_dialog(kind, "Toolkit", 300, 200);
  host::create_control(kind, 3, 1, 0, 0, 50, 20, "check", 1);
  host::create_control(kind, 14, 2, 0, 20, 50, 20, "", 40);
  host::create_control(kind, 6, 3, 0, 40, 50, 50, "a\n\nb\n", 2);
  host::create_control(kind, 13, 4, 0, 90, 50, 20, "typed", 0);
  host::create_control(kind, 4, 5, 0, 110, 50, 20, "x\ny", 1);
  host::create_control(kind, 2, 6, 0, 130, 50, 20, "button", -1);
  host::create_control(kind, 8, 40, 0, 150, 50, 20, "r1", 1);
  host::create_control(kind, 8, 41, 50, 150, 50, 20, "r2", 0);
  host::create_control(kind, 8, 44, 100, 150, 50, 20, "r3", 1);
  EXPECT_EQ(text_of(kind, 1), "1");
  host::set_control_value(kind, 1, "0");
  EXPECT_EQ(text_of(kind, 1), "0");
  auto* slider = control_of<QSlider>(kind, 2);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minimum(), 35);  // an empty range text
  EXPECT_EQ(slider->maximum(), 255);
  EXPECT_EQ(text_of(kind, 2), "40");
  auto* list = control_of<QListWidget>(kind, 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 3);  // the empty piece between two separators, none after the last
  EXPECT_EQ(text_of(kind, 3), "2");
  host::set_control_value(kind, 3, "p\nq");  // a list box's value is its items
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(text_of(kind, 3), "-1");
  host::fill_combo_keep_text(kind, 4, "old\nolder");
  EXPECT_EQ(text_of(kind, 4), "typed");
  EXPECT_EQ(control_of<QComboBox>(kind, 4)->count(), 2);
  EXPECT_EQ(text_of(kind, 5), "1");
  EXPECT_FALSE(control_of(kind, 6)->isEnabled());
  EXPECT_EQ(text_of(kind, 99), "<none>");
  // A click checks a radio button and clears the others of its group only.
  control_of<QAbstractButton>(kind, 41)->click();
  EXPECT_EQ(text_of(kind, 40), "0");
  EXPECT_EQ(text_of(kind, 41), "1");
  EXPECT_EQ(text_of(kind, 44), "1");

  // Rebuilding keeps the one window; the ids name the new controls.
  QDialog* window = dialog_of(kind);
  host::create_dialog(kind, "Again", 200, 100);
  host::create_control(kind, 1, 1, 0, 0, 50, 20, "edit", 0);
  EXPECT_EQ(dialog_of(kind), window);
  EXPECT_EQ(window->windowTitle(), "Again");
  EXPECT_EQ(text_of(kind, 1), "edit");
  EXPECT_EQ(text_of(kind, 2), "<none>");
  EXPECT_EQ(host::edit_control_selection(kind, 1, 1, 3), (int64_t{3} << 32) | 1);
  EXPECT_EQ(host::edit_control_selection(kind, 1, -1, 0), (int64_t{3} << 32) | 1);

  host::show_dialog(kind, 1, true);
  EXPECT_TRUE(host::is_dialog_open(kind));
  host::close_dialog(kind);
  EXPECT_FALSE(host::is_dialog_open(kind));
  EXPECT_EQ(text_of(kind, 1), "edit");  // a hidden dialog keeps its values
}

class FindDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<AppState>();
    owned->settings.spanish = false;
    view0 = testing_support::show_window_with_new_document(std::move(owned));
  }
  void TearDown() override {
    host::close_dialog(1);
    host::close_dialog(30);
    take_app_state().reset();
    host::host_state().main->hide();
  }
  AppState& state() { return *state_cell_access()->state; }
  ViewId view() { return pane_view(0); }
  void load(std::string_view text, Position anchor, Position caret) {
    load_text(view(), text);
    set_sel(view(), anchor, caret);
  }
  QLineEdit* find_edit() {
    auto* combo = control_of<QComboBox>(1, 1);
    return combo ? combo->lineEdit() : nullptr;
  }
  void type_into(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->insert(text);
  }

  QWidget* view0 = nullptr;
};

TEST_F(FindDialog, CtrlFOpensWithTheWordAndEnterFindsTheNextMatch) {
  load("alpha beta alpha", 1, 1);
  press(view0, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(host::is_dialog_open(1));
  // The dialog becomes the active window (under Wayland once the compositor says so).
  EXPECT_TRUE(testing_support::wait_active(dialog_of(1)));
  EXPECT_EQ(dialog_of(1)->windowTitle(), "Find");
  ASSERT_NE(find_edit(), nullptr);
  EXPECT_EQ(find_edit()->text(), "alpha");
  EXPECT_EQ(get_selection_range(view()), (Range{0, 5}));
  press(find_edit(), Qt::Key_Return);
  EXPECT_EQ(get_selection_range(view()), (Range{11, 16}));
  // F3 with the dialog focused searches from its fields; Shift+F3 backwards.
  press(find_edit(), Qt::Key_F3);
  EXPECT_EQ(get_selection_range(view()), (Range{0, 5}));
  press(find_edit(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(get_selection_range(view()), (Range{11, 16}));
  // Typing a missing text reports it in the dialog's status line.
  type_into(find_edit(), "gamma");
  control_of<QAbstractButton>(1, 10)->click();
  EXPECT_EQ(text_of(1, 50), "Not found \u00ABgamma\u00BB.");
  // Escape hides the dialog; F3 in the view then repeats the last query.
  type_into(find_edit(), "beta");
  control_of<QAbstractButton>(1, 10)->click();
  press(find_edit(), Qt::Key_Escape);
  EXPECT_FALSE(host::is_dialog_open(1));
  set_sel(view(), 0, 0);
  press(view0, Qt::Key_F3);
  EXPECT_EQ(get_selection_range(view()), (Range{6, 10}));
}

// With the dialog closed, what a search from the keys has to say stands in
// the status bar's first part after the window's refreshes, in the language
// chosen, until the caret moves: then the language's name is back.
TEST_F(FindDialog, ASearchMessageWithTheDialogClosedStaysInTheStatusBarUntilTheCaretMoves) {
  struct Case {
    bool spanish, regex;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::string message, language;
  };
  const Case cases[] = {
      {false, false, Qt::Key_F3, Qt::NoModifier, "Not found \u00ABzzz\u00BB.", "Normal text file"},
      {true, false, Qt::Key_F3, Qt::NoModifier, "No se encontr\u00F3 \u00ABzzz\u00BB.", "Normal text file"},
      {false, true, Qt::Key_F3, Qt::ShiftModifier, "Backward regular expression search is disabled.",
       "Normal text file"},
      {true, true, Qt::Key_F3, Qt::ShiftModifier,
       "La b\u00FAsqueda hacia atr\u00E1s con expresiones regulares est\u00E1 desactivada.", "Normal text file"},
  };
  const auto field0 = [] { return host::host_state().status[0].toStdString(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    state().settings.spanish = c.spanish;
    state().settings.search.mode = SearchMode::Normal;
    load("alpha beta\nzz", 0, 0);
    view0->setFocus();
    press(view0, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(host::is_dialog_open(1));
    ASSERT_TRUE(testing_support::wait_active(dialog_of(1)));
    type_into(find_edit(), c.regex ? "a" : "zzz");
    if (c.regex) control_of<QAbstractButton>(1, 42)->click();
    press(find_edit(), Qt::Key_Return);
    press(find_edit(), Qt::Key_Escape);
    ASSERT_FALSE(host::is_dialog_open(1));
    set_sel(view(), 0, 0);
    testing_support::settle();
    press(view0, c.key, c.modifiers);
    testing_support::settle();
    EXPECT_EQ(field0(), c.message);
    // The window's own refreshes (the fast timer's, a focus coming back) keep it.
    event(6, 0, 0, nullptr);
    event(5, 0, 0, nullptr);
    EXPECT_EQ(field0(), c.message);
    press(view0, Qt::Key_Right, Qt::NoModifier);
    testing_support::settle();
    EXPECT_EQ(field0(), c.language);
  }
}

// With the monospaced choice of the Find group ("mono" in config.json) the
// Find what field shows its text in the system's face for "Courier New", a
// monospaced one, at the dialog font's size; the other fields keep the
// dialog's font.
TEST_F(FindDialog, TheMonospacedChoiceGivesTheFindWhatFieldAFixedPitchFontAndOnlyIt) {
  const auto fixed_pitch = [](const QFont& font) {
    const QFontMetrics m(font);
    return m.horizontalAdvance(QString(10, 'i')) == m.horizontalAdvance(QString(10, 'W'));
  };
  struct Case {
    bool mono;
    int key;  // Ctrl+F the Find tab, Ctrl+H the Replace tab
  };
  for (const Case c : {Case{false, Qt::Key_F}, Case{true, Qt::Key_F}, Case{true, Qt::Key_H}}) {
    SCOPED_TRACE(std::string(c.mono ? "mono " : "") + (c.key == Qt::Key_F ? "Find" : "Replace"));
    state().settings.find.mono = c.mono;
    load("alpha", 0, 0);
    view0->setFocus();
    press(view0, c.key, Qt::ControlModifier);
    ASSERT_TRUE(host::is_dialog_open(1));
    ASSERT_NE(find_edit(), nullptr);
    const QFont dialog = dialog_of(1)->font();
    const QFont field = find_edit()->font();
    EXPECT_EQ(fixed_pitch(field), c.mono);
    EXPECT_EQ(field.pointSize(), dialog.pointSize());
    // Where the system gives a monospaced face for the name, that one.
    if (c.mono && fixed_pitch(QFont("Courier New")))
      EXPECT_EQ(QFontInfo(field).family().toStdString(), QFontInfo(QFont("Courier New")).family().toStdString());
    // The controls made after it have the dialog's font again.
    for (QWidget* w : dialog_of(1)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const int id = w->property("pellucorControlId").toInt();
      if (w->isHidden() || id == 1) continue;
      EXPECT_EQ(w->font(), dialog) << id;
    }
    host::close_dialog(1);
  }
}

// A replace across documents or files whose question is answered Cancel
// changes nothing and says nothing: the status line does not keep what an
// earlier attempt said, as if it were this one's outcome.
TEST_F(FindDialog, ACancelledReplaceQuestionLeavesNoEarlierMessageInTheStatusLine) {
  const fs::path folder = fs::temp_directory_path() / ("pellucor-find-cancel-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  testing::write_bytes(folder / "a.txt", "foo\n");
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString first_directory;  // the Find in Files tab only
    QString first_find;
    std::string first_message;
    int32_t button;
  };
  const Case cases[] = {
      {Qt::Key_H, Qt::ControlModifier, {}, "zzz", "Sin coincidencias.", 33},
      {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, "", "foo", "Seleccione un directorio v\u00E1lido.", 38},
  };
  state().settings.find.confirm_open = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    load("foo bar", 0, 0);
    view0->setFocus();
    press(view0, c.key, c.modifiers);
    ASSERT_TRUE(host::is_dialog_open(1));
    ASSERT_TRUE(testing_support::wait_active(dialog_of(1)));
    type_into(find_edit(), c.first_find);
    control_of<QComboBox>(1, 2)->lineEdit()->setText("qux");
    if (c.button == 38) control_of<QComboBox>(1, 3)->lineEdit()->setText("*.txt");
    if (c.button == 38) control_of<QComboBox>(1, 4)->lineEdit()->setText(c.first_directory);
    QTest::mouseClick(control_of<QAbstractButton>(1, c.button), Qt::LeftButton);
    EXPECT_EQ(text_of(1, 50), c.first_message);

    type_into(find_edit(), "foo");
    if (c.button == 38) control_of<QComboBox>(1, 4)->lineEdit()->setText(QString::fromStdString(folder.string()));
    testing::BoxAnswers answers({"Cancel"});
    QTest::mouseClick(control_of<QAbstractButton>(1, c.button), Qt::LeftButton);
    for (int i = 0; i < 4000 && replace_in_files_running(state()); ++i) {
      QApplication::processEvents();
      event(31, 0, 0, nullptr);
      QTest::qWait(5);
    }
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("\u00BFAplicar 1 sustituciones?"), std::string::npos) << answers.texts[0];
    EXPECT_EQ(text_of(1, 50), "");
    EXPECT_EQ(get_text(view()), "foo bar");
    EXPECT_EQ(testing::read_bytes(folder / "a.txt"), "foo\n");
    host::close_dialog(1);
  }
  fs::remove_all(folder);
}

// An In selection range that the text no longer reaches (the text was cut
// short after it was taken) is refused in the interface's language.
TEST_F(FindDialog, AnInSelectionRangePastTheTextIsRefusedInBothLanguages) {
  for (const bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    state().settings.spanish = spanish;
    load("abc abc abc", 0, 11);
    view0->setFocus();
    press(view0, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(host::is_dialog_open(1));
    type_into(find_edit(), "a");
    auto* in_selection = control_of<QAbstractButton>(1, 23);
    ASSERT_NE(in_selection, nullptr);
    if (!in_selection->isChecked()) QTest::mouseClick(in_selection, Qt::LeftButton);
    ASSERT_TRUE(in_selection->isChecked());
    view0->setFocus();
    press(view0, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i) press(view0, Qt::Key_Backspace);
    ASSERT_EQ(get_text(view()), "abc a");
    QTest::mouseClick(control_of<QAbstractButton>(1, 12), Qt::LeftButton);
    EXPECT_EQ(text_of(1, 50), spanish ? "Selecci\u00F3n fuera del documento." : "Selection outside document.");
    host::close_dialog(1);
  }
}

TEST_F(FindDialog, ReplaceAllIsOneUndoStepAndMarkAllFillsTheFindMark) {
  load("a-b a-b a-b", 0, 0);
  press(view0, Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(host::is_dialog_open(1));
  EXPECT_EQ(dialog_of(1)->windowTitle(), "Replace");
  type_into(find_edit(), "(\\w)-(\\w)");
  auto* replace = control_of<QComboBox>(1, 2);
  ASSERT_NE(replace, nullptr);
  replace->lineEdit()->setText("$2+$1");
  control_of<QAbstractButton>(1, 42)->click();  // regular expression
  EXPECT_FALSE(control_of(1, 20)->isEnabled());
  control_of<QAbstractButton>(1, 14)->click();
  EXPECT_EQ(get_text(view()), "b+a b+a b+a");
  EXPECT_EQ(text_of(1, 50), "Replace All: 3 occurrences were replaced in entire file");
  send_raw_message(view(), 2176 /* SCI_UNDO */, 0, 0);
  EXPECT_EQ(get_text(view()), "a-b a-b a-b");

  control_of<QAbstractButton>(1, 104)->click();  // the Mark tab
  EXPECT_EQ(dialog_of(1)->windowTitle(), "Mark");
  type_into(find_edit(), "a-b");
  control_of<QAbstractButton>(1, 40)->click();  // normal
  control_of<QAbstractButton>(1, 28)->click();  // bookmark line
  control_of<QAbstractButton>(1, 18)->click();
  EXPECT_EQ(collect_indicator_ranges(view(), 0), (std::vector<Range>{{0, 3}, {4, 7}, {8, 11}}));
  EXPECT_EQ(collect_marked_lines(view()), (std::vector<size_t>{0}));
  EXPECT_EQ(text_of(1, 50), "Mark: 3 matches in entire file");
  control_of<QAbstractButton>(1, 19)->click();
  EXPECT_TRUE(collect_indicator_ranges(view(), 0).empty());
  EXPECT_TRUE(collect_marked_lines(view()).empty());
}

// The Mark tab, opened with its key, shows each button's words whole at the
// dialog's default font, in Spanish and in English.
TEST_F(FindDialog, TheMarkTabsButtonsShowTheirWholeWordsInBothLanguages) {
  struct Case {
    bool spanish;
    std::vector<std::pair<int32_t, std::string>> buttons;
  };
  const Case cases[] = {
      {true, {{18, "Marcar todo"}, {19, "Borrar marcas"}, {35, "Copiar el texto marcado"}, {99, "Cerrar"}}},
      {false, {{18, "Mark All"}, {19, "Clear all marks"}, {35, "Copy Marked Text"}, {99, "Close"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spanish ? "es" : "en");
    state().settings.spanish = c.spanish;
    view0->setFocus();
    press(view0, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(host::is_dialog_open(1));
    for (const auto& [id, words] : c.buttons) {
      auto* button = control_of<QAbstractButton>(1, id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_TRUE(button->isVisible()) << id;
      EXPECT_EQ(button->text().replace('\n', ' ').toStdString(), words) << id;
    }
    const std::vector<std::string> cut = testing_support::cut_texts(dialog_of(1));
    for (const auto& [id, words] : c.buttons)
      for (const std::string& fault : cut)
        EXPECT_EQ(fault.find(" " + std::to_string(id) + " \""), std::string::npos) << fault;
    host::close_dialog(1);
  }
}

TEST_F(FindDialog, GoToMovesTheCaretAndEscapeCloses) {
  load("one\ntwo\nthree\n", 0, 0);
  press(view0, Qt::Key_G, Qt::ControlModifier);
  ASSERT_TRUE(host::is_dialog_open(30));
  EXPECT_TRUE(testing_support::wait_active(dialog_of(30)));
  EXPECT_EQ(dialog_of(30)->windowTitle(), "Go To...");
  auto* entry = control_of<QLineEdit>(30, 2001);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->hasFocus());
  EXPECT_EQ(text_of(30, 2003), "4");
  press(entry, Qt::Key_3, Qt::NoModifier, "3");
  press(entry, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(entry->text(), "3");  // typed digits only
  press(entry, Qt::Key_Return);
  EXPECT_FALSE(host::is_dialog_open(30));
  EXPECT_EQ(get_current_pos(view()), 8u);

  press(view0, Qt::Key_G, Qt::ControlModifier);
  control_of<QAbstractButton>(30, 2008)->click();
  EXPECT_EQ(text_of(30, 2007), "0");
  EXPECT_EQ(text_of(30, 2002), "8");
  EXPECT_EQ(text_of(30, 2003), "13");
  press(control_of(30, 2001), Qt::Key_Escape);
  EXPECT_FALSE(host::is_dialog_open(30));
  EXPECT_TRUE(state().goto_offset_mode);
}

// What a person types in a history box is what is searched: the box never
// completes the typed text from an earlier entry, whose words stay in the
// drop-down list.
TEST_F(FindDialog, AHistoryBoxSearchesWhatWasTypedNotAnEarlierEntryItBeginsLike) {
  struct Case {
    std::string document;
    QString earlier;
    QString typed;
    std::string count;
  };
  const Case cases[] = {
      {"foobar foo foo", "foobar", "foo", "Count: 3 matches in entire file"},
      {"a.b axb\nfoo a.b", "a.b axb", "a.b", "Count: 2 matches in entire file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    load(c.document, 0, 0);
    press(view0, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(host::is_dialog_open(1));
    ASSERT_TRUE(testing_support::wait_active(dialog_of(1)));
    QLineEdit* edit = find_edit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, c.earlier);
    control_of<QAbstractButton>(1, 12)->click();  // Count
    EXPECT_EQ(text_of(1, 50), "Count: 1 match in entire file");
    EXPECT_GE(control_of<QComboBox>(1, 1)->findText(c.earlier), 0);  // kept in the list

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text(), c.typed);
    EXPECT_FALSE(edit->hasSelectedText());
    control_of<QAbstractButton>(1, 12)->click();
    EXPECT_EQ(text_of(1, 50), c.count);
    host::close_dialog(1);
    view0->setFocus();
  }
  // No other history box of the dialogs completes either.
  for (QComboBox* combo : dialog_of(1)->findChildren<QComboBox*>()) {
    if (combo->isEditable()) {
      EXPECT_EQ(combo->completer(), nullptr) << combo->objectName().toStdString();
    }
  }
}

TEST_F(FindDialog, TheIncrementalBarSitsInTheFrameAndSearchesWhileTyping) {
  load("one two one", 0, 0);
  const int view_height = view0->height();
  press(view0, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
  QApplication::processEvents();
  ASSERT_TRUE(host::is_dialog_open(15));
  QDialog* bar = dialog_of(15);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isWindow());
  EXPECT_TRUE(host::host_state().main->isAncestorOf(bar));
  EXPECT_EQ(bar->height(), 31);
  EXPECT_EQ(view0->height(), view_height - 31);  // the bar takes its band from the panes
  EXPECT_GE(bar->y(), view0->y() + view0->height());  // below the views
  auto* edit = control_of<QLineEdit>(15, 1682);
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  for (const char* c : {"o", "n", "e"}) press(edit, Qt::Key_A, Qt::NoModifier, c);
  EXPECT_EQ(edit->text(), "one");
  EXPECT_EQ(get_selection_range(view()), (Range{0, 3}));
  EXPECT_EQ(text_of(15, 1689), "1 / 2");
  press(edit, Qt::Key_Return);
  EXPECT_EQ(get_selection_range(view()), (Range{8, 11}));
  EXPECT_EQ(text_of(15, 1689), "2 / 2");
  press(edit, Qt::Key_Escape);
  EXPECT_FALSE(host::is_dialog_open(15));
  EXPECT_EQ(view0->height(), view_height);
}

// The bar spans the window's width. Where the window is narrower than the
// bar's own layout (800 pixels), the room its check boxes do not use and then
// part of the find field make way, so its status says "not found" whole; at
// the window's default width the controls keep their places.
TEST_F(FindDialog, TheIncrementalBarsStatusIsReadWholeInANarrowWindowInBothLanguages) {
  struct Case {
    bool spanish;
    int width;
    std::string status;
  };
  const Case cases[] = {
      {true, 800, "Frase no encontrada"},
      {false, 800, "Phrase not found"},
      {true, testing_support::kDefaultWindowWidth, "Frase no encontrada"},
  };
  host::HostState& hs = host::host_state();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.spanish ? " es" : " en"));
    state().settings.spanish = c.spanish;
    hs.main->resize(c.width, 600);
    QApplication::processEvents();
    load("one two", 0, 0);
    view0->setFocus();
    press(view0, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(host::is_dialog_open(15));
    QDialog* bar = dialog_of(15);
    QApplication::processEvents();
    ASSERT_LE(bar->width(), c.width);
    auto* edit = control_of<QLineEdit>(15, 1682);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "zzz");
    auto* status = control_of<QLabel>(15, 1689);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toStdString(), c.status);
    const int needed = status->fontMetrics().horizontalAdvance(status->text());
    EXPECT_LE(status->x() + needed, bar->width());
    EXPECT_GE(status->width(), needed);
    for (const std::string& fault : testing_support::cut_texts(bar)) ADD_FAILURE() << fault;
    if (c.width == testing_support::kDefaultWindowWidth) {
      EXPECT_EQ(status->x(), 762);
      EXPECT_EQ(edit->geometry(), QRect(109, 5, 216, 21));
    } else {
      EXPECT_GE(edit->width(), 96);
    }
    press(edit, Qt::Key_Escape);
    ASSERT_FALSE(host::is_dialog_open(15));
  }
}

// The bar is a part of the main window: with the focus in its field the
// window's keys run their commands (F3 and Shift+F3 search in the bar),
// while the keys a text field needs itself stay the field's.
TEST_F(FindDialog, TheWindowsKeysWorkFromTheIncrementalBarAndItsFieldKeepsItsOwn) {
  load("one two one", 0, 0);
  auto open_bar = [&] {
    view0->setFocus();
    press(view0, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    auto* edit = control_of<QLineEdit>(15, 1682);
    if (edit) {
      edit->setFocus();
      QApplication::processEvents();
    }
    return edit;
  };
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool()> done;
  };
  const size_t documents = state().documents.size();
  const Case commands[] = {
      {"Ctrl+F", Qt::Key_F, Qt::ControlModifier,
       [] { return host::is_dialog_open(1) && dialog_of(1)->windowTitle() == "Find"; }},
      {"Ctrl+H", Qt::Key_H, Qt::ControlModifier,
       [] { return host::is_dialog_open(1) && dialog_of(1)->windowTitle() == "Replace"; }},
      {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, [&] { return state().documents.size() == documents + 1; }},
  };
  for (const Case& c : commands) {
    SCOPED_TRACE(c.name);
    QLineEdit* edit = open_bar();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, c.key, c.modifiers);
    QApplication::processEvents();
    EXPECT_TRUE(c.done());
    host::close_dialog(1);
  }

  // Back in the first document: the field's own keys.
  activate_pane(state(), 0, 0);
  QLineEdit* edit = open_bar();
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, "two one");
  EXPECT_EQ(get_selection_range(view()), (Range{4, 11}));
  QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "twoone");
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "two one");
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), "two one");
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "two one");
  QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "two ");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "two two one");
  EXPECT_EQ(get_text(view()), "one two one");  // the editor's text did not take any of them
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, "one");  // searched from the selection's start
  EXPECT_EQ(get_selection_range(view()), (Range{8, 11}));
  QTest::keyClick(edit, Qt::Key_F3);
  EXPECT_EQ(get_selection_range(view()), (Range{0, 3}));
  QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(get_selection_range(view()), (Range{8, 11}));
  EXPECT_TRUE(edit->hasFocus());
  press(edit, Qt::Key_Escape);
}

TEST_F(FindDialog, MarkStyleBookmarkAndBraceCommandsActOnTheView) {
  auto run = [&](const char* name) { run_command(state(), name); };
  load("Foo foo foobar\nfoo", 1, 1);
  state().settings.edit.mark_case = false;
  state().settings.edit.mark_word = true;
  run("IDM_SEARCH_MARKALLEXT2");  // the word at the caret, whole words in any case
  EXPECT_EQ(get_selection_range(view()), (Range{0, 3}));
  EXPECT_EQ(collect_indicator_ranges(view(), 2), (std::vector<Range>{{0, 3}, {4, 7}, {15, 18}}));
  state().settings.edit.mark_case = true;
  set_sel(view(), 4, 4);
  run("IDM_SEARCH_MARKALLEXT3");
  EXPECT_EQ(collect_indicator_ranges(view(), 3), (std::vector<Range>{{4, 7}, {15, 18}}));
  set_sel(view(), 8, 11);
  run("IDM_SEARCH_MARKONEEXT1");
  EXPECT_EQ(collect_indicator_ranges(view(), 1), (std::vector<Range>{{8, 11}}));
  run("IDM_SEARCH_UNMARKALLEXT2");
  EXPECT_TRUE(collect_indicator_ranges(view(), 2).empty());
  set_sel(view(), 0, 0);
  run("IDM_SEARCH_GONEXTMARKER3");
  EXPECT_EQ(get_selection_range(view()), (Range{4, 7}));
  set_sel(view(), 0, 0);
  run("IDM_SEARCH_GOPREVMARKER3");  // wraps to the last
  EXPECT_EQ(get_selection_range(view()), (Range{15, 18}));
  run("IDM_SEARCH_CLEARALLMARKS");
  EXPECT_TRUE(collect_indicator_ranges(view(), 1).empty());
  EXPECT_TRUE(collect_indicator_ranges(view(), 3).empty());
  // The find mark's style is 0: the Find dialog's Mark All and _DEF.
  fill_indicator(view(), 0, 8, 11);
  set_sel(view(), 0, 0);
  run("IDM_SEARCH_GONEXTMARKER_DEF");
  EXPECT_EQ(get_selection_range(view()), (Range{8, 11}));

  set_sel(view(), 0, 0);
  run("IDM_SEARCH_NEXT_BOOKMARK");  // none: nothing moves
  EXPECT_EQ(get_current_pos(view()), 0u);
  set_sel(view(), 16, 16);
  run("IDM_SEARCH_TOGGLE_BOOKMARK");
  EXPECT_EQ(collect_marked_lines(view()), (std::vector<size_t>{1}));
  set_sel(view(), 0, 0);
  run("IDM_SEARCH_NEXT_BOOKMARK");
  EXPECT_EQ(get_current_pos(view()), 15u);
  run("IDM_SEARCH_CLEAR_BOOKMARKS");
  EXPECT_TRUE(collect_marked_lines(view()).empty());

  load("f(a[b]c)", 1, 1);
  run("IDM_SEARCH_GOTOMATCHINGBRACE");
  EXPECT_EQ(get_current_pos(view()), 7u);
  set_sel(view(), 3, 3);
  run("IDM_SEARCH_SELECTMATCHINGBRACES");
  EXPECT_EQ(get_selection_range(view()), (Range{3, 6}));
}

}  // namespace
}  // namespace pellucor
