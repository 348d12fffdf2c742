// The Edit menu's commands in the real window: keys pressed on view 0 and
// items chosen in the menu bar, checked by the text of view 0, the selection,
// the clipboard and the status bar.
#include "src/desktop/editing/edit_commands.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/dates.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

intptr_t sci(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return host::send_view_message(0, message, wparam, lparam);
}

constexpr uint32_t kSetText = 2181, kSetSel = 2160, kGetCurrentPos = 2008, kGetAnchor = 2009, kSelections = 2570;
constexpr uint32_t kReadOnly = 2140, kSetSelectionMode = 2422, kRectangleCaret = 2588, kRectangleAnchor = 2590;
const QString kBinaryType = "application/x-pellucor-binary";
const QString kColumnMarker = "text/x-rectangular-marker";

struct Keys {
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
};
const Keys kCtrlA{Qt::Key_A, Qt::ControlModifier, QString(QChar(1))};
const Keys kCtrlC{Qt::Key_C, Qt::ControlModifier, QString(QChar(3))};
const Keys kCtrlV{Qt::Key_V, Qt::ControlModifier, QString(QChar(22))};
const Keys kCtrlX{Qt::Key_X, Qt::ControlModifier, QString(QChar(24))};
const Keys kEnd{Qt::Key_End, Qt::NoModifier, {}};

class EditCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::clipboard()->clear();
    auto owned = std::make_unique<AppState>();
    owned->settings.spanish = false;
    state = owned.get();
    view0 = testing_support::show_window_with_new_document(std::move(owned));
    refresh_menus(*state);
    ASSERT_EQ(QApplication::focusWidget(), view0);
  }
  // The window stays shown for the next test, which keys need focused.
  void TearDown() override { take_app_state().reset(); }

  void set_text(const std::string& text, intptr_t anchor = 0, intptr_t caret = 0) {
    sci(2004 /* SCI_CLEARALL */);
    sci(2001 /* SCI_ADDTEXT */, text.size(), reinterpret_cast<intptr_t>(text.data()));
    sci(2175 /* SCI_EMPTYUNDOBUFFER */);
    sci(kSetSel, static_cast<uintptr_t>(anchor), caret);
  }
  void press(const Keys& k) { testing_support::press_key(view0, k.key, k.modifiers, k.text); }
  // Chooses the command's item in the menu bar, as a click would.
  void choose(const char* command) {
    const char* wrong = testing_support::choose_menu_command(command);
    ASSERT_EQ(wrong, nullptr) << command << ": " << (wrong ? wrong : "");
  }
  static QAction* find(QWidget* menu, uint32_t id) { return testing_support::find_menu_item(menu, id); }
  // Right-clicks view 0; returns the first item of the menu that shows,
  // chosen when `pick`.
  std::string choose_first_context_item(bool pick) {
    event(6, 0, 0, nullptr);
    std::string first;
    QTimer::singleShot(20, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!popup) return;
      first = popup->actions().front()->text().toStdString();
      if (pick) popup->actions().front()->trigger();
      popup->hide();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(qobject_cast<QAbstractScrollArea*>(view0)->viewport(), &click);
    QApplication::processEvents();
    QApplication::processEvents();
    return first;
  }
  static std::string clipboard_text() { return QGuiApplication::clipboard()->text().toStdString(); }
  static void put_on_clipboard(const QString& text, bool column) {
    auto* data = new QMimeData();
    data->setText(text);
    if (column) data->setData(kColumnMarker, QByteArray());
    QGuiApplication::clipboard()->setMimeData(data);
  }
  static std::string status_text() { return host::host_state().status[0].toStdString(); }

  AppState* state = nullptr;
  QWidget* view0 = nullptr;
};

TEST_F(EditCommands, CopyCutAndPasteThroughTheKeys) {
  set_text("ab");
  press(kCtrlA);
  press(kCtrlC);
  EXPECT_EQ(clipboard_text(), "ab");
  press(kEnd);
  press(kCtrlV);
  EXPECT_EQ(view_text(0), "abab");
  // Cut takes the selection away and puts it on the clipboard.
  sci(kSetSel, 1, 3);
  press(kCtrlX);
  EXPECT_EQ(view_text(0), "ab");
  EXPECT_EQ(clipboard_text(), "ba");
  // The history keeps each copied text once, newest first.
  press(kCtrlA);
  press(kCtrlC);
  EXPECT_EQ(state->clipboard_history, (std::vector<std::string>{"ab", "ba"}));

  // Nothing selected: the whole line with copy_line, the history untouched.
  set_text("ab\ncd");
  press(kCtrlC);
  EXPECT_EQ(clipboard_text(), "ab\n");
  press(kCtrlX);
  EXPECT_EQ(view_text(0), "cd");
  EXPECT_EQ(state->clipboard_history.size(), 2u);
  state->settings.edit.copy_line = false;
  QGuiApplication::clipboard()->setText("kept");
  press(kCtrlC);
  press(kCtrlX);
  EXPECT_EQ(clipboard_text(), "kept");
  EXPECT_EQ(view_text(0), "cd");
}

TEST_F(EditCommands, LineCommandsFromKeysAndMenu) {
  struct Case {
    const char* command;  // chosen in the menu; null: the keys
    Keys keys;
    std::string before;
    intptr_t anchor, caret;
    std::string after;
    intptr_t after_caret;  // -1: not checked
  };
  const Case cases[] = {
      {nullptr, {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, {}}, "a\nb\nc", 0, 0, "b\na\nc", 2},
      {nullptr, {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, {}}, "a\nb\nc", 4, 4, "a\nc\nb", 2},
      {"IDM_EDIT_DUP_LINE", {}, "a\nb", 0, 0, "a\na\nb", -1},
      {nullptr, {Qt::Key_J, Qt::ControlModifier, QString(QChar(10))}, "a\nb\nc", 0, 5, "a b c", -1},
      {"IDM_EDIT_TRANSPOSE_LINE", {}, "a\nb", 2, 2, "b\na", -1},
      {"IDM_EDIT_DELETE", {}, "ab", 0, 1, "b", 0},
      {"IDM_EDIT_EOL2WS", {}, "a\nb\nc", 0, 0, "a b c", -1},
      // A blank line above the caret's line, the caret at its start; below the
      // last line, the caret on the new last line.
      {nullptr, {Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier, {}}, "a\nb", 3, 3, "a\n\nb", 2},
      {nullptr, {Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, {}}, "a\nb", 2, 2,
       "a\nb\n", 4},
  };
  for (const Case& c : cases) {
    set_text(c.before, c.anchor, c.caret);
    if (c.command) choose(c.command);
    else press(c.keys);
    EXPECT_EQ(view_text(0), c.after) << (c.command ? c.command : c.before);
    if (c.after_caret >= 0) {
      EXPECT_EQ(sci(kGetCurrentPos), c.after_caret) << (c.command ? c.command : c.before);
    }
  }
  // Indentation by the tab width and back.
  set_text("a");
  choose("IDM_EDIT_INS_TAB");
  EXPECT_EQ(sci(2127 /* SCI_GETLINEINDENTATION */), sci(2121 /* SCI_GETTABWIDTH */));
  choose("IDM_EDIT_RMV_TAB");
  EXPECT_EQ(view_text(0), "a");
  // Undo and redo from the menu.
  set_text("a", 1, 1);
  testing_support::press_key(view0, Qt::Key_X, Qt::NoModifier, "x");
  choose("IDM_EDIT_UNDO");
  EXPECT_EQ(view_text(0), "a");
  choose("IDM_EDIT_REDO");
  EXPECT_EQ(view_text(0), "ax");
}

TEST_F(EditCommands, DateAndTimeAreTheLocaleTextsOfNow) {
  struct Case {
    const char* command;
    const char* timestamp;
    bool reverse;
  };
  const Case cases[] = {
      {"IDM_EDIT_INSERT_DATETIME_SHORT", "", false},
      {"IDM_EDIT_INSERT_DATETIME_LONG", "", true},
      {"IDM_EDIT_INSERT_DATETIME_CUSTOMIZED", "yyyy-MM-dd HH:mm", false},
  };
  for (const Case& c : cases) {
    state->settings.timestamp = c.timestamp;
    state->settings.reverse_date = c.reverse;
    set_text("[]", 1, 1);
    auto expected = [&] {
      return "[" + date_time_command_text(std::string_view(c.command).substr(9), c.timestamp, false, c.reverse,
                                          local_date_time(std::time(nullptr))) + "]";
    };
    const std::string before = expected();
    choose(c.command);
    const std::string text = view_text(0);
    EXPECT_TRUE(text == before || text == expected()) << c.command << ": " << text;
    EXPECT_GT(text.size(), 4u) << c.command;
    EXPECT_EQ(sci(kGetCurrentPos), static_cast<intptr_t>(text.size() - 1)) << c.command;  // after the text
  }
  // A picture too long for its limits inserts nothing.
  std::string months;
  for (int i = 0; i < 51; ++i) months += "MMMM ";
  state->settings.timestamp = months;
  set_text("[]", 1, 1);
  choose("IDM_EDIT_INSERT_DATETIME_CUSTOMIZED");
  EXPECT_EQ(view_text(0), "[]");
}

TEST_F(EditCommands, ColumnRowsPasteOverSeveralSelections) {
  // Selections on the first `selections` words of "x0 x1 x2 x3 x4".
  auto prepare = [&](size_t selections) {
    set_text("x0 x1 x2 x3 x4", 0, 2);
    for (size_t i = 1; i < selections; ++i) sci(2573 /* SCI_ADDSELECTION */, 3 * i + 2, static_cast<intptr_t>(3 * i));
  };
  struct Case {
    QString clipboard;
    size_t selections;
    std::string after;
    bool rows_left;
  };
  const Case cases[] = {
      {"r1\nr2\nr3\nr4\n", 2, "r1\nr2 r3\nr4 x2 x3 x4", false},
      {"r1\nr2\nr3\nr4\n", 3, "r1 r2 r3 x3 x4", true},
      {"r1\r\nr2\r\n", 5, "r1 r2 x2 x3 x4", false},
      {"one", 3, "one x1 x2 x3 x4", false},
  };
  for (const Case& c : cases) {
    prepare(c.selections);
    put_on_clipboard(c.clipboard, true);
    press(kCtrlV);
    EXPECT_EQ(view_text(0), c.after) << c.clipboard.toStdString() << " into " << c.selections;
    event(6, 0, 0, nullptr);  // the refresh that follows every edit keeps the message
    EXPECT_EQ(status_text() == "Some rows remain only on the clipboard.", c.rows_left) << status_text();
  }
  // The message goes with the next move of the caret.
  press({Qt::Key_Right, Qt::NoModifier, {}});
  EXPECT_NE(status_text(), "Some rows remain only on the clipboard.");
  // One undo step takes the rows back.
  prepare(2);
  put_on_clipboard("r1\nr2\n", true);
  press(kCtrlV);
  choose("IDM_EDIT_UNDO");
  EXPECT_EQ(view_text(0), "x0 x1 x2 x3 x4");

  // The editor's own paste: no column copy, an empty one, a rectangular
  // selection, a read-only view. Each gives what the editor's paste gives.
  struct Plain {
    QString clipboard;
    bool column, rectangle, read_only;
  };
  const Plain plain[] = {{"r1\nr2\n", false, false, false},
                         {"", true, false, false},
                         {"r1\nr2\n", true, true, false},
                         {"r1\nr2\n", true, false, true}};
  for (const Plain& p : plain) {
    auto arrange = [&] {
      prepare(2);
      if (p.rectangle) {
        set_text("x0 x1\nx2 x3", 0, 0);
        sci(kSetSelectionMode, 1 /* rectangle */);
        sci(kRectangleAnchor, 0);
        sci(kRectangleCaret, 8);
      }
      sci(2171 /* SCI_SETREADONLY */, p.read_only);
      put_on_clipboard(p.clipboard, p.column);
    };
    arrange();
    sci(2179 /* SCI_PASTE */);
    const std::string editor_paste = view_text(0);
    sci(2171, 0);
    arrange();
    press(kCtrlV);
    EXPECT_EQ(view_text(0), editor_paste) << p.clipboard.toStdString() << p.column << p.rectangle << p.read_only;
    sci(2171, 0);
    sci(kSetSelectionMode, 0);
  }

  // A rectangular copy of the editor carries the column mark; a plain one does not.
  set_text("ab\ncd");
  sci(kSetSelectionMode, 1);
  sci(kRectangleAnchor, 0);
  sci(kRectangleCaret, 4);
  press(kCtrlC);
  EXPECT_TRUE(host::clipboard_has_column_select());
  EXPECT_EQ(clipboard_text(), "a\nc\n");
  sci(kSetSelectionMode, 0);
  sci(kSetSel, 0, 1);
  press(kCtrlC);
  EXPECT_FALSE(host::clipboard_has_column_select());
}

TEST_F(EditCommands, BinaryAndRichPastesKeepEveryByte) {
  const std::string bytes("a\0b", 3);
  set_text(bytes, 0, 3);
  choose("IDM_EDIT_COPY_BINARY");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(data->data(kBinaryType).toStdString(), bytes);
  EXPECT_EQ(data->text().toStdString(), "a");  // what other programs read
  EXPECT_FALSE(data->hasHtml());
  sci(kSetSel, 3, 3);
  choose("IDM_EDIT_PASTE_BINARY");
  EXPECT_EQ(view_text(0), bytes + bytes);
  sci(kSetSel, 0, 3);
  choose("IDM_EDIT_CUT_BINARY");
  EXPECT_EQ(view_text(0), bytes);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(kBinaryType).toStdString(), bytes);

  // Bytes put by another program that are not UTF-8 are refused with a message.
  auto* foreign = new QMimeData();
  foreign->setData(kBinaryType, QByteArray("\xFF\x00\xFE", 3));
  QGuiApplication::clipboard()->setMimeData(foreign);
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, [](QMessageBox& box) { box.buttons().front()->click(); });
  choose("IDM_EDIT_PASTE_BINARY");
  EXPECT_EQ(seen.text, "Los datos del portapapeles no son UTF-8 válido.");
  EXPECT_EQ(view_text(0), bytes);

  // HTML and RTF come in as their source text; a format the clipboard does
  // not hold changes nothing.
  struct Case {
    const char* command;
    QString type;
    QByteArray contents;
    std::string after;
  };
  const Case cases[] = {
      {"IDM_EDIT_PASTE_AS_HTML", "text/html", "<b>x</b>", "<b>x</b>"},
      {"IDM_EDIT_PASTE_AS_RTF", "text/rtf", "{\\rtf1 x}", "{\\rtf1 x}"},
      {"IDM_EDIT_PASTE_AS_RTF", "application/rtf", "{\\rtf1 y}", "{\\rtf1 y}"},
      {"IDM_EDIT_PASTE_AS_HTML", "text/rtf", "{\\rtf1 x}", ""},
  };
  for (const Case& c : cases) {
    set_text("");
    auto* rich = new QMimeData();
    rich->setText("plain");
    rich->setData(c.type, c.contents);
    QGuiApplication::clipboard()->setMimeData(rich);
    choose(c.command);
    EXPECT_EQ(view_text(0), c.after) << c.command << " " << c.type.toStdString();
  }
}

TEST_F(EditCommands, ReadOnlyForOneDocumentForAllAndOnDisk) {
  set_text("a");
  choose("IDM_EDIT_TOGGLEREADONLY");
  EXPECT_EQ(sci(kReadOnly), 1);
  EXPECT_TRUE(state->session_changed);
  testing_support::press_key(view0, Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(view_text(0), "a");
  choose("IDM_EDIT_TOGGLEREADONLY");
  EXPECT_EQ(sci(kReadOnly), 0);

  // For all documents, without marking the session changed.
  choose("IDM_FILE_NEW");
  ASSERT_EQ(state->documents.size(), 2u);
  state->session_changed = false;
  choose("IDM_EDIT_SETREADONLYFORALLDOCS");
  for (const auto& [id, document] : state->documents) EXPECT_TRUE(document.read_only_request) << id;
  EXPECT_EQ(sci(kReadOnly), 1);
  EXPECT_FALSE(state->session_changed);
  choose("IDM_EDIT_CLEARREADONLYFORALLDOCS");
  for (const auto& [id, document] : state->documents) EXPECT_FALSE(document.read_only_request) << id;
  EXPECT_EQ(sci(kReadOnly), 0);

  // A file that is read-only on disk stays read-only when toggled; its
  // attribute is changed by the file-system command.
  const auto path = std::filesystem::temp_directory_path() / ("pellucor-edit-ro-" + std::to_string(::getpid()));
  std::ofstream(path) << "on disk";
  ::chmod(path.c_str(), 0444);
  ASSERT_TRUE(open_paths(*state, path.string()));
  EXPECT_EQ(sci(kReadOnly), 1);
  choose("IDM_EDIT_TOGGLEREADONLY");
  EXPECT_EQ(sci(kReadOnly), 1);
  choose("IDM_EDIT_TOGGLESYSTEMREADONLY");
  EXPECT_EQ(sci(kReadOnly), 0);
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0200, 0u);
  std::filesystem::remove(path);
}

TEST_F(EditCommands, NamesAndPathsOfTheDocuments) {
  // The link under the caret, and the selection collapses to the caret.
  set_text("see https://x.org now", 4, 6);
  sci(2500 /* SCI_SETINDICATORCURRENT */, 8 /* links */);
  sci(2504 /* SCI_INDICATORFILLRANGE */, 4, 13);
  EXPECT_EQ(choose_first_context_item(true), "Copy Link");
  EXPECT_EQ(clipboard_text(), "https://x.org");
  EXPECT_EQ(sci(kGetAnchor), 6);
  EXPECT_EQ(sci(kGetCurrentPos), 6);
  sci(kSetSel, 1, 1);
  EXPECT_NE(choose_first_context_item(false), "Copy Link");  // offered on a link only

  const std::string name = active_document(*state).name;
  QGuiApplication::clipboard()->setText("kept");
  choose("IDM_EDIT_CURRENTDIRTOCLIP");  // an unsaved document has no folder
  EXPECT_EQ(clipboard_text(), "kept");
  choose("IDM_EDIT_FILENAMETOCLIP");
  EXPECT_EQ(clipboard_text(), name);
  choose("IDM_EDIT_FULLPATHTOCLIP");
  EXPECT_EQ(clipboard_text(), name);

  testing_support::press_key(view0, Qt::Key_X, Qt::NoModifier, "x");  // kept open beside the file
  const auto folder = std::filesystem::temp_directory_path() / ("pellucor-edit-paths-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "f.txt";
  std::ofstream(file) << "f";
  ASSERT_TRUE(open_paths(*state, file.string()));
  choose("IDM_EDIT_FULLPATHTOCLIP");
  EXPECT_EQ(clipboard_text(), file.string());
  choose("IDM_EDIT_CURRENTDIRTOCLIP");
  EXPECT_EQ(clipboard_text(), folder.string());
  choose("IDM_EDIT_FILENAMETOCLIP");
  EXPECT_EQ(clipboard_text(), "f.txt");
  // A document shown in both panes is listed once, where pane 0 shows it.
  choose("IDM_VIEW_CLONE_TO_ANOTHER_VIEW");
  ASSERT_EQ(state->panes[1].tabs.size(), 1u);
  choose("IDM_EDIT_COPY_ALL_NAMES");
  EXPECT_EQ(clipboard_text(), name + "\r\nf.txt\r\n");
  choose("IDM_EDIT_COPY_ALL_PATHS");
  EXPECT_EQ(clipboard_text(), name + "\r\n" + file.string() + "\r\n");
  std::filesystem::remove_all(folder);
}

TEST_F(EditCommands, MultiSelectionAddsSkipsAndDrops) {
  auto selections = [] { return sci(kSelections); };
  // Before any Multi-select All or Next, Skip searches ignoring case.
  set_text("foo Foo", 0, 3);
  choose("IDM_EDIT_MULTISELECTSSKIP");
  EXPECT_EQ(selections(), 1);
  EXPECT_EQ(sci(kGetAnchor), 4);
  EXPECT_EQ(sci(kGetCurrentPos), 7);

  set_text("foo Foo foo foo", 1, 1);
  choose("IDM_EDIT_MULTISELECTALLMATCHCASE");  // the word at the caret, then each match
  EXPECT_EQ(selections(), 3);
  choose("IDM_EDIT_MULTISELECTUNDO");
  EXPECT_EQ(selections(), 2);
  set_text("foo Foo foo foo", 0, 3);
  choose("IDM_EDIT_MULTISELECTALL");
  EXPECT_EQ(selections(), 4);
  // Skip keeps the choices of the last Next: the next "foo", not "Foo", and
  // the one it skips is dropped.
  set_text("foo Foo foo foo", 0, 3);
  choose("IDM_EDIT_MULTISELECTNEXTMATCHCASE");
  EXPECT_EQ(selections(), 2);
  choose("IDM_EDIT_MULTISELECTSSKIP");
  EXPECT_EQ(selections(), 2);
  EXPECT_EQ(sci(2585 /* SCI_GETSELECTIONNSTART */, 1), 12);
  // All with nothing selected and no word at the caret does nothing.
  set_text("a  b", 2, 2);
  choose("IDM_EDIT_MULTISELECTALL");
  EXPECT_EQ(selections(), 1);
  EXPECT_EQ(sci(kGetAnchor), sci(kGetCurrentPos));
}

TEST_F(EditCommands, RightToLeftIsUnavailableAndARestoredFlagChangesNeitherTextNorKeys) {
  // The views cannot lay text out right to left: the commands are greyed and
  // their keys do nothing.
  for (const char* command : {"IDM_EDIT_RTL", "IDM_EDIT_LTR"}) {
    event(6, 0, 0, nullptr);
    QAction* item = find(host::host_state().main->menuWidget(), command_entry_by_name(command)->num);
    ASSERT_NE(item, nullptr) << command;
    EXPECT_FALSE(item->isEnabled()) << command;
  }
  set_text("line two\nhello world", 1, 1);
  press({Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, {}});
  EXPECT_FALSE(state->panes[0].tabs[0].rtl);
  EXPECT_EQ(view_text(0), "line two\nhello world");
  // A tab restored with the flag (a session of another system) shows its text
  // as before, every character visible, and Left still moves left.
  QApplication::processEvents();
  const QImage before = view0->grab().toImage();
  state->panes[0].tabs[0].rtl = true;
  EXPECT_TRUE(host::set_view_rtl_layout(0, 1));
  QApplication::processEvents();
  EXPECT_EQ(view0->grab().toImage(), before);
  press({Qt::Key_Left, Qt::NoModifier, {}});
  EXPECT_EQ(sci(kGetCurrentPos), 0);
  host::set_view_rtl_layout(0, 0);
}

TEST_F(EditCommands, ClearingTheChangeHistoryKeepsUnsavedChangesCounted) {
  testing_support::press_key(view0, Qt::Key_X, Qt::NoModifier, "x");
  event(6, 0, 0, nullptr);
  ASSERT_EQ(std::string(host::main_title()).substr(0, 1), "*");
  choose("IDM_SEARCH_CLEAR_CHANGE_HISTORY");
  EXPECT_EQ(sci(2174 /* SCI_CANUNDO */), 0);
  EXPECT_EQ(sci(2159 /* SCI_GETMODIFY */), 0);
  EXPECT_EQ(std::string(host::main_title()).substr(0, 1), "*");
  EXPECT_EQ(view_text(0), "x");
}

TEST_F(EditCommands, ColumnModeTipNamesTheKeyOfColumnSelection) {
  state->settings_lookup = build_settings_lookup(
      Profile::Windows, {{"IDM_EDIT_BEGINENDSELECT_COLUMNMODE", {kShortcutCtrl | kShortcutShift | 'B'}}});
  testing_support::SeenBox seen;
  std::string title;
  testing_support::answer_next_box(seen, [&](QMessageBox& box) {
    title = box.windowTitle().toStdString();
    box.buttons().front()->click();
  });
  choose("IDM_EDIT_COLUMNMODETIP");
  EXPECT_EQ(title, "Column selection");
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(seen.text,
            "Hold Alt (Option on Mac) and drag the mouse.\n\nHold Alt+Shift and use the arrow keys.\n\n"
            "Ctrl+Shift+B  \u00B7  Press at the start and end of the rectangle.");
}

}  // namespace
}  // namespace pellucor
