/*
 * Sends synthetic Qt key, mouse, wheel and drop events to the real main window and its editor
 * views, and raises some events directly through event(), then checks the text, the scroll
 * position and the application state. Each test starts with one new document holding "ab" and the
 * caret at 0; the state is dropped afterwards. Tests reach that state through state_cell_access,
 * and those that change an option directly call push_ui_state before sending input, so that the
 * window works with the new value. Editor messages are given as numbers, with the Scintilla name
 * beside the first use.
 */
#include "host/window_events.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::answer_next_box;
using testing_support::press_escape;
using testing_support::SeenBox;
using testing_support::view_text;

// Registered while globals are initialized, so it is in place before the tests run. GoogleTest
// owns and deletes the object; the pointer exists only to have something to initialize.
const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

// Builds a new document for each test but keeps the main window, which is only hidden in between.
class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    view0 = testing_support::show_window_with_new_document();
    host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>("ab"));
    host::send_view_message(0, 2025 /* SCI_GOTOPOS */, 0, 0);
  }
  void TearDown() override {
    // The state is taken out of its cell and destroyed before the window is hidden, so the next
    // test cannot find the old documents.
    take_app_state().reset();
    host::host_state().main->hide();
  }

  void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    testing_support::press_key(target, key, modifiers, text);
  }

  QWidget* view0 = nullptr;
};

TEST_F(WindowEvents, AKeyBoundToACommandRunsItOnceAndTypingStillReachesTheView) {
  // Keys are meant for the focused view; without the focus the rest of the test would show
  // nothing.
  ASSERT_EQ(QApplication::focusWidget(), view0);
  // A real Ctrl+D also carries the control character 4 as text. The exact result shows that the
  // line was duplicated once and that the character was not typed as well.
  press(view0, Qt::Key_D, Qt::ControlModifier, QString(QChar(4)));  // SCI_SELECTIONDUPLICATE
  EXPECT_EQ(view_text(0), "ab\nab");
  // Bound by the user to another command, the key runs that one and not the
  // editor's own binding.
  state_cell_access()->state->settings_lookup = build_settings_lookup(
      Profile::Windows, {{"SCI_LINEDELETE", {kShortcutCtrl | 'D'}}, {"SCI_SELECTIONDUPLICATE", {}}});
  // The empty key list above takes Ctrl+D away from duplicating. The same key now deletes one of
  // the two lines, leaving "ab".
  press(view0, Qt::Key_D, Qt::ControlModifier, QString(QChar(4)));
  EXPECT_EQ(view_text(0), "ab");
  // Read just before typing, so the increase below comes from this one key.
  uint64_t before = host::get_modification_count();
  press(view0, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(view_text(0), "xab");
  EXPECT_GT(host::get_modification_count(), before);
  EXPECT_TRUE(host::host_state().ui_dirty);
}

TEST_F(WindowEvents, AnEventRaisedDuringAModalBoxIsRefused) {
  AppState* state = state_cell_access()->state.get();
  // A path without a folder makes the command below answer with an error box, which is the modal
  // state the test needs.
  state->documents.begin()->second.path = "sin-carpeta";
  const Command* command = command_entry_by_name("IDM_FILE_OPEN_CMD");
  ASSERT_NE(command, nullptr);
  SeenBox seen;
  // Neither 0 nor 1, so the later check for 0 also proves that the callback ran.
  intptr_t nested = -1;
  // Set up beforehand, because the event that opens the box doesn't return until the box is
  // closed. The callback runs while it is open, tries a second event and then closes it.
  answer_next_box(seen, [&](QMessageBox& box) {
    nested = event(2, kShortcutCtrl | 'D', 0, nullptr);
    press_escape(box);
  });
  // The command counts as taken although it ended in an error box; only the nested event gets 0.
  EXPECT_EQ(event(1, command->num, 0, nullptr), 1);
  EXPECT_EQ(seen.text, "Ruta de archivo inválida.");
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(view_text(0), "ab");
  EXPECT_EQ(event(2, kShortcutCtrl | 'D', 0, nullptr), 1);  // taken again once the box is gone
  EXPECT_EQ(view_text(0), "ab\nab");
}

TEST_F(WindowEvents, TabEventsAndDialogKinds) {
  EXPECT_EQ(host::raise_tab_event(3, 0, 0), 1);
  // The window has one tab, so index 5 names none and the event is refused.
  EXPECT_EQ(host::raise_tab_event(3, 0, 5), 0);
  EXPECT_EQ(host::raise_tab_event(5, 0, 0), 0);  // not a tab-bar kind
  EXPECT_EQ(host::tab_wheel_step(true, false, -120), 1);
  EXPECT_EQ(host::tab_wheel_step(true, true, 120), -3);
  EXPECT_EQ(host::tab_wheel_step(false, true, 0), 2);
  QWidget dialog;
  dialog.setProperty("pellucorDialogKind", 15);
  // The child has no kind of its own; it is found on the dialog above it. A view in the main
  // window has no such parent and gives 0.
  QWidget child(&dialog);
  EXPECT_EQ(host::dialog_kind_of(&child), 15);
  EXPECT_EQ(host::dialog_kind_of(view0), 0);
}

TEST_F(WindowEvents, DroppedFilesAreTakenByTheWindow) {
  // The process id keeps test runs at the same time from sharing the file.
  auto path = std::filesystem::temp_directory_path() / ("pellucor-drop-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path) << "x";
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
  // Qt's drag events only point to the mime data, so it has to outlive them. The enter event comes
  // first, as in a real drag.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host::host_state().main.data(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(host::host_state().main.data(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The dropped path has already been handled and is not left waiting.
  EXPECT_TRUE(state_cell_access()->state->pending_drop.empty());
  // The dropped file is open.
  bool opened = false;
  for (const auto& [id, document] : state_cell_access()->state->documents) opened = opened || document.path == path.string();
  EXPECT_TRUE(opened);
  // On a view the drop is taken too; the view does not insert the file's name.
  QWidget* area = qobject_cast<QAbstractScrollArea*>(view0)->viewport();
  QDragEnterEvent on_view(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &on_view);
  EXPECT_TRUE(on_view.isAccepted());
  QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &dropped);
  EXPECT_TRUE(dropped.isAccepted());
  // Had the view treated the drop as text, the file's URL would be in the document.
  EXPECT_EQ(view_text(0).find("file:"), std::string::npos);
  QMimeData text;
  text.setText("plain");
  QDropEvent other(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  other.ignore();
  QApplication::sendEvent(host::host_state().main.data(), &other);
  std::filesystem::remove(path);
}

// ---- the panes' views ----

intptr_t sci(uint32_t view, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return host::send_view_message(view, message, wparam, lparam);
}

// A scroll area gets its mouse, wheel and drag events on the viewport, not on the outer widget.
QWidget* viewport(uint32_t view) { return qobject_cast<QAbstractScrollArea*>(host::view_widget(view))->viewport(); }

void mouse_click(uint32_t view, Qt::MouseButton button, QPoint at) {
  QWidget* area = viewport(view);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), area->mapToGlobal(QPointF(at)), button, button,
                    Qt::NoModifier);
  QApplication::sendEvent(area, &press);
  // On release the button is named as the cause but no longer listed as held, as Qt reports it.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), area->mapToGlobal(QPointF(at)), button,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(area, &release);
}

// The y message gives the top of the line; half a line height is added so that the point lies well
// within it.
QPoint point_of(uint32_t view, intptr_t position) {
  return QPoint(static_cast<int>(sci(view, 2164 /* SCI_POINTXFROMPOSITION */, 0, position)),
                static_cast<int>(sci(view, 2165 /* SCI_POINTYFROMPOSITION */, 0, position) +
                                 sci(view, 2279 /* SCI_TEXTHEIGHT */, 0) / 2));
}

void run_command_by_name(const char* name) {
  const Command* command = command_entry_by_name(name);
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_NE(command, nullptr) << name;
  EXPECT_EQ(event(1, command->num, 0, nullptr), 1) << name;
}

TEST_F(WindowEvents, BookmarkMarginClickTogglesTheBookmarkOrShowsHiddenLinesAgain) {
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>("0\n1\n2\n3\n4\n5\n6\n"));
  // Lets the window finish its layout before coordinates are read from it.
  QApplication::processEvents();
  const intptr_t width = sci(0, 2243 /* SCI_GETMARGINWIDTHN */, 1);
  // In a margin of no width the clicks below would land somewhere else.
  ASSERT_GT(width, 0);
  auto in_margin = [&](intptr_t line) {
    QPoint at = point_of(0, sci(0, 2167 /* SCI_POSITIONFROMLINE */, static_cast<uintptr_t>(line)));
    // The bookmark margin, number 1, starts where margin 0 ends, so its middle is the width of
    // margin 0 plus half its own.
    at.setX(static_cast<int>(sci(0, 2243, 0) + width / 2));
    return at;
  };
  // Marker n is bit n of the mask; the bookmark is marker 0.
  auto bookmarked = [](uintptr_t line) { return (sci(0, 2046 /* SCI_MARKERGET */, line) & 1) != 0; };
  mouse_click(0, Qt::LeftButton, in_margin(2));
  EXPECT_TRUE(bookmarked(2));
  mouse_click(0, Qt::LeftButton, in_margin(2));
  EXPECT_FALSE(bookmarked(2));
  // Lines 2 and 3 hidden: the marker on line 1 shows them again; no bookmark is set there.
  sci(0, 2160 /* SCI_SETSELECTION */, static_cast<uintptr_t>(sci(0, 2167, 2)), sci(0, 2167, 3) + 1);
  run_command_by_name("IDM_VIEW_HIDELINES");
  ASSERT_EQ(sci(0, 2228 /* SCI_GETLINEVISIBLE */, 2), 0);
  mouse_click(0, Qt::LeftButton, in_margin(1));
  EXPECT_NE(sci(0, 2228, 2), 0);
  EXPECT_NE(sci(0, 2228, 3), 0);
  EXPECT_FALSE(bookmarked(1));
  EXPECT_TRUE(state_cell_access()->state->session_changed);
}

TEST_F(WindowEvents, RightClickPutsTheCaretThereUnlessTheOptionKeepsTheSelection) {
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>("alpha beta gamma"));
  QApplication::processEvents();
  struct Case {
    bool keep;
    intptr_t at;
    intptr_t start, end;
  } cases[] = {
      {false, 12, 12, 12},  // outside the selection: the caret moves there
      {false, 2, 0, 5},     // inside it: the selection stays for the menu
      {true, 12, 0, 5},
  };
  AppState& state = *state_cell_access()->state;
  for (const Case& c : cases) {
    state.settings.view.keep_selection = c.keep;
    push_ui_state(state);
    // Selects "alpha" afresh for each row, since a click may have replaced the selection. Position
    // 12 is within "gamma", position 2 within "alpha".
    sci(0, 2160 /* SCI_SETSELECTION */, 0, 5);
    mouse_click(0, Qt::RightButton, point_of(0, c.at));
    EXPECT_EQ(sci(0, 2143 /* SCI_GETSELECTIONSTART */), c.start) << c.keep << " at " << c.at;
    EXPECT_EQ(sci(0, 2145 /* SCI_GETSELECTIONEND */), c.end) << c.keep << " at " << c.at;
  }
}

TEST_F(WindowEvents, ControlCharactersAreTypedOnlyWhenTheOptionAllowsThem) {
  AppState& state = *state_cell_access()->state;
  push_ui_state(state);
  // A Ctrl + letter that is neither a command nor a key of the editor.
  char letter = 0;
  // Looks for a letter without a Ctrl binding, so the test doesn't depend on one particular key
  // table. If all are taken, letter stays 0 and the test stops.
  for (char c : std::string("EQRJKMOPW"))
    if (!state.settings_lookup.keys.contains(static_cast<uint16_t>(kShortcutCtrl | c))) {
      letter = c;
      break;
    }
  ASSERT_NE(letter, 0);
  // Ctrl + letter produces the letter's place in the alphabet as a character: E gives 5.
  const QString typed(QChar(letter - 'A' + 1));
  press(view0, Qt::Key_A + (letter - 'A'), Qt::ControlModifier, typed);
  EXPECT_EQ(view_text(0), "ab");  // blocked by default
  state.settings.view.block_c0 = false;
  push_ui_state(state);
  press(view0, Qt::Key_A + (letter - 'A'), Qt::ControlModifier, typed);
  EXPECT_EQ(view_text(0), std::string(1, static_cast<char>(letter - 'A' + 1)) + "ab");
  state.settings.view.block_c0 = true;
  push_ui_state(state);
  press(view0, Qt::Key_End, Qt::NoModifier);  // a key without Ctrl: the window no longer takes it as held
}

// One wheel notch is 120, negative for turning towards the user, which scrolls down. The pixel
// delta is left empty, as with an ordinary mouse wheel.
void turn_wheel(uint32_t view, int delta, Qt::KeyboardModifiers modifiers) {
  QWidget* area = viewport(view);
  const QPointF at(20, 20);
  QWheelEvent e(at, area->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(area, &e);
}

TEST_F(WindowEvents, WheelScrollsThePaneUnderThePointerOrTheFocusedOneAndShiftScrollsSideways) {
  std::string text;
  // 300 lines of over 400 characters leave room to scroll both ways.
  for (int i = 0; i < 300; ++i) text += std::to_string(i) + std::string(400, 'x') + "\n";
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text.c_str()));
  run_command_by_name("IDM_VIEW_CLONE_TO_ANOTHER_VIEW");
  // Cloning activated pane 1; going back makes pane 0 the active one, and it is then given the
  // focus.
  run_command_by_name("IDM_VIEW_SWITCHTO_OTHER_VIEW");
  AppState& state = *state_cell_access()->state;
  ASSERT_EQ(state.active_pane, 0u);
  view0->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(host::view_widget(1)->isVisible());
  struct Case {
    bool plain;  // the option that keeps the wheel in the focused pane
    uint32_t scrolled;
  };
  // The wheel is turned over pane 1 while pane 0 has the focus, so the scrolled pane tells which
  // rule was used.
  for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
    state.settings.view.plain_scroll = c.plain;
    push_ui_state(state);
    // Both panes go back to the top, so any movement comes from this row's turn.
    for (uint32_t v : {0u, 1u}) sci(v, 2613 /* SCI_SETFIRSTVISIBLELINE */, 0);
    turn_wheel(1, -120, Qt::NoModifier);
    EXPECT_GT(sci(c.scrolled, 2152 /* SCI_GETFIRSTVISIBLELINE */), 0) << c.plain;
    EXPECT_EQ(sci(1 - c.scrolled, 2152), 0) << c.plain;
  }
  state.settings.view.plain_scroll = false;
  push_ui_state(state);
  // Shift + wheel: three steps of 20 pixels to the right per notch, back to
  // the left (in a scroll width set here: the view widens its own only some
  // time after it painted the long lines).
  sci(0, 2613, 0);
  sci(0, 2274 /* SCI_SETSCROLLWIDTH */, 3000);
  turn_wheel(0, -120, Qt::ShiftModifier);
  // One notch is 3 * 20 = 60 pixels, and the first visible line stays at 0: Shift replaces the
  // vertical scroll, it doesn't add to it.
  EXPECT_EQ(sci(0, 2398 /* SCI_GETXOFFSET */), 60);
  EXPECT_EQ(sci(0, 2152), 0);
  turn_wheel(0, 120, Qt::ShiftModifier);
  EXPECT_EQ(sci(0, 2398), 0);
}

}  // namespace
}  // namespace pellucor
