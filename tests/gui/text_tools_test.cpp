// The text tools in the real window: the Column Editor, the digest commands
// and dialog, the conversions and exports of the Plugins menu, the
// Conversion Panel and Search on Internet, reached through the menu bar, the
// dialogs' own widgets and the keyboard; checked by the text and selection
// of view 0, the clipboard, the files written and the addresses handed to
// the desktop.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/converter.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/run_command.h"
#include "src/desktop/state_cell.h"
#include "src/digests.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/file_dialogs.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

intptr_t sci(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return host::send_view_message(0, message, wparam, lparam);
}

constexpr uint32_t kSetSel = 2160, kGetCurrentPos = 2008, kGetAnchor = 2009, kCanUndo = 2174, kCanRedo = 2016,
                   kGetModify = 2159;

// Links handed to the desktop, caught before they reach a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<std::string> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class TextTools : public ::testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::clipboard()->clear();
    root = fs::temp_directory_path() / ("pellucor-tools-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "profile");
    auto owned = std::make_unique<AppState>();
    owned->settings.spanish = false;
    owned->instance.folder = (root / "profile").string();
    state = owned.get();
    view0 = testing_support::show_window_with_new_document(std::move(owned));
    refresh_menus(*state);
  }
  void TearDown() override {
    for (int32_t kind : {6, 8, 9}) host::close_dialog(kind);
    take_app_state().reset();
    fs::remove_all(root);
  }

  void set_text(const std::string& text, intptr_t anchor = 0, intptr_t caret = 0) {
    sci(2004 /* SCI_CLEARALL */);
    sci(2001 /* SCI_ADDTEXT */, text.size(), reinterpret_cast<intptr_t>(text.data()));
    sci(2175 /* SCI_EMPTYUNDOBUFFER */);
    sci(kSetSel, static_cast<uintptr_t>(anchor), caret);
  }
  // Chooses the command's item in the menu bar, as a click would.
  void choose(const char* command) {
    event(6, 0, 0, nullptr);
    QAction* item = testing_support::find_menu_item(host::host_state().main->menuWidget(),
                                                    command_entry_by_name(command)->num);
    ASSERT_NE(item, nullptr) << command;
    ASSERT_TRUE(item->isEnabled()) << command;
    item->trigger();
    QApplication::processEvents();
  }
  // The dialog of the kind while it is shown.
  static QDialog* dialog(int32_t kind) {
    QDialog* d = testing_support::dialog_of(kind);
    return d && d->isVisible() ? d : nullptr;
  }
  template <class W>
  static W* control(int32_t kind, int32_t id) {
    return testing_support::control_of<W>(kind, id);
  }
  // A click on the button; on a check box or radio button, on its mark.
  static void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, marked ? QPoint(6, button->height() / 2) : button->rect().center());
    QApplication::processEvents();
  }
  static void type_into(QWidget* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QApplication::processEvents();
  }
  static std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

  AppState* state = nullptr;
  QWidget* view0 = nullptr;
  fs::path root;
};

std::string lines(int count, const std::string& each) {
  std::string out;
  for (int i = 0; i < count; ++i) out += each + (i + 1 < count ? "\n" : "");
  return out;
}

// What the progress box showed while `run` ran (its first look; with
// `only_label`, that of the first box with that text once its bar has moved)
// and whether the window painted under it; its Cancel pressed then, when
// asked. How long the window goes unserved is measured in
// bench/views/text_tools_view.cpp, not here.
struct ProgressSeen {
  std::string label, button;
  bool painted = false;
};
ProgressSeen watch_progress(bool cancel, const std::function<void()>& run, const std::string& only_label = {}) {
  ProgressSeen seen;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (!box || !seen.label.empty()) return;
    if (!only_label.empty() && (box->labelText().toStdString() != only_label || box->value() <= 0)) return;
    seen.label = box->labelText().toStdString();
    seen.painted = !box->grab().isNull() && !host::host_state().main->grab().isNull();
    QPushButton* button = box->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    seen.button = button->text().toStdString();
    if (cancel) QTest::mouseClick(button, Qt::LeftButton);
  });
  watch.start();
  run();
  return seen;
}

// Answers the next file dialog with `text` in its name field, after calling
// `shown` (if given) when it comes up.
void answer_file_dialog(const QString& text, const QString& title, std::function<void()> shown = {}) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, text, title, shown] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files || !files->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    if (shown) shown();
    EXPECT_EQ(files->windowTitle(), title);
    files->findChild<QLineEdit*>("fileNameEdit")->setText(text);
    static_cast<QDialog*>(files)->accept();
  });
  timer->start();
}

TEST_F(TextTools, ColumnEditorNumbersTwelveLinesInOneUndoStep) {
  const std::string original = lines(12, "line");
  set_text(original);
  choose("IDM_EDIT_COLUMNMODE");
  ASSERT_NE(dialog(6), nullptr);
  EXPECT_EQ(dialog(6)->windowTitle(), "Column Editor");
  EXPECT_TRUE(control<QAbstractButton>(6, 2033)->isChecked());  // number mode by default
  EXPECT_FALSE(control<QLineEdit>(6, 2034)->isEnabled());
  type_into(control<QLineEdit>(6, 2021), "1");
  type_into(control<QLineEdit>(6, 2022), "1");
  QComboBox* leading = control<QComboBox>(6, 2039);
  leading->setFocus();
  QTest::keyClick(leading, Qt::Key_Down);  // "Zeros"
  QApplication::processEvents();
  click(control<QPushButton>(6, 10));
  EXPECT_EQ(dialog(6), nullptr);  // OK closes it
  std::string numbered;
  for (int i = 1; i <= 12; ++i) numbered += (i < 10 ? "0" : "") + std::to_string(i) + "line" + (i < 12 ? "\n" : "");
  EXPECT_EQ(view_text(0), numbered);
  EXPECT_EQ(state->settings.column.values[0], 1u);
  EXPECT_EQ(state->settings.column.leading, Leading::Zeros);
  // One undo step takes the whole column back.
  view0->setFocus();
  testing_support::press_key(view0, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
  EXPECT_EQ(view_text(0), original);
  EXPECT_EQ(sci(kCanUndo), 0);
}

// The two mode buttons are the captions of their frames: the frame's top
// edge stops at the button's mark and text instead of running through them,
// light and dark, in both languages.
TEST_F(TextTools, ColumnEditorModeButtonsCaptionTheirFramesWithoutTheEdgeThroughThem) {
  set_text("x");
  for (const bool dark : {false, true})
    for (const bool es : {false, true}) {
      SCOPED_TRACE(std::string(dark ? "dark " : "light ") + (es ? "es" : "en"));
      state->settings.spanish = es;
      state->settings.dark = dark;
      refresh_menus(*state);
      choose("IDM_EDIT_COLUMNMODE");
      QDialog* editor = dialog(6);
      ASSERT_NE(editor, nullptr);
      const QImage shown = editor->grab().toImage();
      const qreal ratio = shown.devicePixelRatio();
      for (int32_t id : {2023, 2033}) {
        QAbstractButton* mode = control<QAbstractButton>(6, id);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->text().toStdString(), id == 2023 ? (es ? "Texto a insertar" : "Text to Insert")
                                                         : (es ? "N\u00FAmero a insertar" : "Number to Insert"));
        const QRect button = mode->geometry();
        const int text_end = button.left() + std::min(mode->sizeHint().width(), button.width());
        QGroupBox* frame = nullptr;
        for (QGroupBox* g : editor->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
          if (!g->isHidden() && g->y() > button.top() && g->y() < button.bottom() && g->x() < text_end) frame = g;
        ASSERT_NE(frame, nullptr) << id;
        // The edge: the first row near the frame's top, neither the
        // dialog's background above it nor the frame's inside, whose colour
        // runs on unbroken past the caption to the frame's right end.
        auto pixel = [&](int x, int y) { return shown.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)); };
        int edge_row = -1;
        QRgb edge = 0;
        const int probe = frame->geometry().right() - 12;
        for (int y = frame->y(); y < frame->y() + 12 && edge_row < 0; ++y) {
          const QRgb c = pixel(probe, y);
          bool run = c != pixel(probe, frame->y() - 2) && c != pixel(probe, frame->y() + 30);
          for (int x = text_end + 4; run && x < frame->geometry().right() - 12; ++x) run = pixel(x, y) == c;
          if (run) edge_row = y, edge = c;
        }
        ASSERT_GE(edge_row, 0) << id;
        int through = 0;
        for (int x = button.left() + 2; x < text_end - 2; ++x) through += pixel(x, edge_row) == edge;
        EXPECT_LE(through, 3) << id << ": the edge runs " << through << " pixels through the caption";
      }
      host::close_dialog(6);
    }
}

TEST_F(TextTools, ColumnEditorRefusesANumberOfAnotherBase) {
  set_text(lines(3, "x"));
  choose("IDM_EDIT_COLUMNMODE");
  type_into(control<QLineEdit>(6, 2021), "ff");
  testing::BoxAnswers boxes({"OK"});
  click(control<QPushButton>(6, 10));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Invalid number for the selected base.");
  EXPECT_NE(dialog(6), nullptr);  // still open, nothing inserted
  EXPECT_EQ(view_text(0), lines(3, "x"));
  // With Hex checked first, the same text starts the column at 255.
  click(control<QAbstractButton>(6, 2026));
  EXPECT_EQ(control<QLineEdit>(6, 2021)->text(), "");  // the field held no accepted number
  type_into(control<QLineEdit>(6, 2021), "ff");
  click(control<QPushButton>(6, 10));
  EXPECT_EQ(view_text(0), "ffx\nffx\nffx");
}

TEST_F(TextTools, ColumnEditorSwitchingTheBaseRewritesTheNumbers) {
  set_text("x");
  choose("IDM_EDIT_COLUMNMODE");
  type_into(control<QLineEdit>(6, 2021), "5");
  click(control<QAbstractButton>(6, 2027));  // Bin
  EXPECT_EQ(control<QLineEdit>(6, 2021)->text(), "101");
  EXPECT_FALSE(control<QComboBox>(6, 2040)->isEnabled());  // the letter case is for Hex only
  click(control<QAbstractButton>(6, 2024));  // Dec
  EXPECT_EQ(control<QLineEdit>(6, 2021)->text(), "5");
  // Text mode: OK waits for a text.
  click(control<QAbstractButton>(6, 2023));
  EXPECT_TRUE(control<QLineEdit>(6, 2034)->isEnabled());
  EXPECT_FALSE(control<QLineEdit>(6, 2021)->isEnabled());
  EXPECT_FALSE(control<QPushButton>(6, 10)->isEnabled());
  type_into(control<QLineEdit>(6, 2034), "-");
  EXPECT_TRUE(control<QPushButton>(6, 10)->isEnabled());
  // Cancel keeps what was accepted for the next time.
  click(control<QPushButton>(6, 99));
  EXPECT_EQ(dialog(6), nullptr);
  EXPECT_FALSE(state->settings.column.numeric);
  EXPECT_EQ(state->settings.column.text, "-");
  EXPECT_EQ(view_text(0), "x");
  choose("IDM_EDIT_COLUMNMODE");
  EXPECT_TRUE(control<QAbstractButton>(6, 2023)->isChecked());
  EXPECT_EQ(control<QLineEdit>(6, 2034)->text(), "-");
}

TEST_F(TextTools, Sha256OfTheSelectionGoesToTheClipboard) {
  set_text("abc", 0, 3);
  choose("IDM_TOOL_SHA256_GENERATEINTOCLIPBOARD");
  EXPECT_EQ(clipboard(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two selections, or an empty one: the item is greyed.
  const auto item_enabled = [&] {
    event(6, 0, 0, nullptr);
    QAction* item = testing_support::find_menu_item(
        host::host_state().main->menuWidget(), command_entry_by_name("IDM_TOOL_SHA256_GENERATEINTOCLIPBOARD")->num);
    return item && item->isEnabled();
  };
  sci(2573 /* SCI_ADDSELECTION */, 1, 0);
  EXPECT_FALSE(item_enabled());
  set_text("abc", 1, 1);
  EXPECT_FALSE(item_enabled());
}

TEST_F(TextTools, DigestDialogOfTheSelectionAndPerLine) {
  set_text("abc", 0, 3);
  choose("IDM_TOOL_MD5_GENERATE");
  ASSERT_NE(dialog(8), nullptr);
  EXPECT_EQ(dialog(8)->windowTitle().toStdString(), "MD5   \u00B7   Text");
  auto* input = control<QPlainTextEdit>(8, 1);
  auto* output = control<QPlainTextEdit>(8, 3);
  EXPECT_EQ(input->toPlainText(), "abc");
  EXPECT_EQ(output->toPlainText(), "900150983cd24fb0d6963f7d28e17f72");  // at once
  input->clear();
  type_into(input, "a");
  QTest::keyClick(input, Qt::Key_Return);  // a line break in the field, not the default button
  QTest::keyClicks(input, "b");
  click(control<QCheckBox>(8, 2));
  ASSERT_TRUE(control<QCheckBox>(8, 2)->isChecked());
  EXPECT_EQ(output->toPlainText(), "900150983cd24fb0d6963f7d28e17f72");  // the box alone changes nothing
  click(control<QPushButton>(8, 10));
  EXPECT_EQ(output->toPlainText().toStdString(),
            "0cc175b9c0f1b6a831c399e269772661\n92eb5ffee6ae2fec3ad71c777531578f");
  click(control<QPushButton>(8, 11));
  EXPECT_EQ(clipboard(), "0cc175b9c0f1b6a831c399e269772661\r\n92eb5ffee6ae2fec3ad71c777531578f");
  click(control<QPushButton>(8, 99));
  EXPECT_EQ(dialog(8), nullptr);
}

// The field shows a selection's line ends as LF and its NUL bytes as U+2400,
// yet the dialog digests the selection's own bytes, as the clipboard command
// does, until the person types in the field: from then on the field's text is
// digested as shown, its line breaks as CR LF.
TEST_F(TextTools, DigestDialogDigestsTheSelectedBytesUntilTheFieldIsTyped) {
  const auto md5 = [](const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // as the document's line ends cut it
    std::string typed;               // the field's text after "!" typed at its end
  } cases[] = {
      {"line-ends.txt", "abc\r\ndef\rghi\nline4", {"abc", "def", "ghi", "line4"}, "abc\r\ndef\r\nghi\r\nline4!"},
      {"nul.txt", std::string("a\0b", 3), {std::string("a\0b", 3)}, "a\u2400b!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(root / c.name, std::ios::binary) << c.bytes;
    ASSERT_TRUE(open_paths(*state, (root / c.name).string()));
    QApplication::processEvents();
    QWidget* view = host::view_widget(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(view_text(0) == c.bytes);
    choose("IDM_TOOL_MD5_GENERATEINTOCLIPBOARD");
    const std::string from_clipboard = clipboard();
    EXPECT_EQ(from_clipboard, md5(c.bytes));

    choose("IDM_TOOL_MD5_GENERATE");
    ASSERT_NE(dialog(8), nullptr);
    auto* input = control<QPlainTextEdit>(8, 1);
    auto* output = control<QPlainTextEdit>(8, 3);
    EXPECT_EQ(output->toPlainText().toStdString(), from_clipboard);  // at once
    click(control<QPushButton>(8, 10));
    EXPECT_EQ(output->toPlainText().toStdString(), md5(c.bytes));
    click(control<QCheckBox>(8, 2));
    click(control<QPushButton>(8, 10));
    std::string per_line;
    for (const std::string& line : c.lines) per_line += (per_line.empty() ? "" : "\n") + md5(line);
    EXPECT_EQ(output->toPlainText().toStdString(), per_line);
    click(control<QCheckBox>(8, 2));

    input->setFocus();
    QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(input, "!");
    click(control<QPushButton>(8, 10));
    EXPECT_EQ(output->toPlainText().toStdString(), md5(c.typed));
    click(control<QPushButton>(8, 99));
  }
}

// A selection of 24 MiB is more than the dialog's field takes at ease: the
// field says so, and the digests are of the selection's bytes, computed on a
// worker under the progress box, in the interface's language. Cancel leaves
// the result as it was; a result too large for its field (the digests of a
// million lines) is kept, said so, and copied whole.
TEST_F(TextTools, DigestDialogOfALargeSelectionShowsItsProgressAndKeepsWhatNoFieldHolds) {
  std::string large;
  for (int i = 0; large.size() < (24u << 20); ++i) large += "line " + std::to_string(i) + "\r\n";
  const std::string whole = digest_text_lines("SHA256", large, false);
  const std::string per_line = digest_text_lines("SHA256", large, true);
  for (bool spanish : {false, true}) {
    state->settings.spanish = spanish;
    set_text(large, 0, static_cast<intptr_t>(large.size()));
    choose("IDM_TOOL_SHA256_GENERATE");
    ASSERT_NE(dialog(8), nullptr);
    auto* input = control<QPlainTextEdit>(8, 1);
    auto* output = control<QPlainTextEdit>(8, 3);
    const std::string bytes = std::to_string(large.size());
    EXPECT_EQ(input->toPlainText().toStdString(),
              spanish ? "La selección tiene " + bytes + " bytes, demasiados para mostrarla aquí: el resumen es el de esos bytes."
                      : "The selection holds " + bytes + " bytes, too many to show here: the digest is that of those bytes.");
    EXPECT_FALSE(input->isEnabled());
    EXPECT_EQ(output->toPlainText().toStdString(), whole);
    click(control<QCheckBox>(8, 2));
    const ProgressSeen cancelled = watch_progress(true, [&] { click(control<QPushButton>(8, 10)); });
    EXPECT_EQ(cancelled.label, spanish ? "Calculando el resumen del texto\u2026" : "Computing the digest of the text\u2026");
    EXPECT_EQ(cancelled.button, spanish ? "Cancelar" : "Cancel");
    EXPECT_TRUE(cancelled.painted);
    EXPECT_EQ(output->toPlainText().toStdString(), whole);
    const ProgressSeen done = watch_progress(false, [&] { click(control<QPushButton>(8, 10)); });
    EXPECT_FALSE(done.label.empty());
    const std::string digests = std::to_string(per_line.size());
    EXPECT_EQ(output->toPlainText().toStdString(),
              spanish ? digests + " bytes de resúmenes, demasiados para mostrarlos aquí: «Copiar al portapapeles» los copia."
                      : digests + " bytes of digests, too many to show here: \u201CCopy to Clipboard\u201D copies them.");
    click(control<QPushButton>(8, 11));
    EXPECT_TRUE(clipboard() == per_line);
    click(control<QPushButton>(8, 99));
    EXPECT_TRUE(view_text(0) == large);
  }
}

TEST_F(TextTools, DigestDialogOfChosenFiles) {
  std::ofstream(root / "a.txt") << "abc";
  set_text("");
  choose("IDM_TOOL_SHA1_GENERATEFROMFILE");
  ASSERT_NE(dialog(8), nullptr);
  EXPECT_EQ(dialog(8)->windowTitle().toStdString(), "SHA1   \u00B7   Files");
  EXPECT_FALSE(control<QPlainTextEdit>(8, 1)->isEnabled());
  EXPECT_EQ(control<QCheckBox>(8, 2), nullptr);
  const std::string file = (root / "a.txt").string();
  answer_file_dialog(QString("\"%1\" \"%2\"").arg(QString::fromStdString(file), QString::fromStdString(file)),
                     "Select Files");
  click(control<QPushButton>(8, 12));
  EXPECT_EQ(control<QPlainTextEdit>(8, 3)->toPlainText().toStdString(),
            "a9993e364706816aba3e25717850c26c9cd0d89d  " + file);
  EXPECT_EQ(control<QPlainTextEdit>(8, 1)->toPlainText().toStdString(), file);
}

// Names typed in the file dialog's name field, each in quotes, are all
// digested, one line each in the order typed, whatever the list shows
// selected meanwhile; Copy to Clipboard gives the lines joined by CR LF, as
// the text mode's lines of one digest per line are.
TEST_F(TextTools, DigestDialogTakesEveryNameTypedAndCopiesLinesWithCrLf) {
  fs::create_directories(root / "in");
  std::ofstream(root / "in" / "f1.txt") << "abc";
  std::ofstream(root / "in" / "f2.txt") << "abcd";
  std::ofstream(root / "in" / "f3.txt") << "";
  const std::string f1 = (root / "in" / "f1.txt").string(), f2 = (root / "in" / "f2.txt").string(),
                    f3 = (root / "in" / "f3.txt").string();
  const std::string d1 = "900150983cd24fb0d6963f7d28e17f72", d2 = "e2fc714c4727ee9395f324cd2e7f331f",
                    d3 = "d41d8cd98f00b204e9800998ecf8427e";
  struct Row {
    QString typed;
    std::string lines;  // joined by CR LF
    std::string paths;  // joined by CR LF
  } rows[] = {
      {"\"f1.txt\" \"f2.txt\"", d1 + "  " + f1 + "\r\n" + d2 + "  " + f2, f1 + "\r\n" + f2},
      {"\"f2.txt\" \"f3.txt\" \"f1.txt\"", d2 + "  " + f2 + "\r\n" + d3 + "  " + f3 + "\r\n" + d1 + "  " + f1,
       f2 + "\r\n" + f3 + "\r\n" + f1},
  };
  auto lf = [](std::string text) {
    std::erase(text, '\r');
    return text;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed.toStdString());
    set_text("");
    choose("IDM_TOOL_MD5_GENERATEFROMFILE");
    ASSERT_NE(dialog(8), nullptr);
    testing_support::type_into_file_dialog({QString::fromStdString((root / "in").string()), row.typed}, "Select Files");
    click(control<QPushButton>(8, 12));
    EXPECT_EQ(control<QPlainTextEdit>(8, 3)->toPlainText().toStdString(), lf(row.lines));
    EXPECT_EQ(control<QPlainTextEdit>(8, 1)->toPlainText().toStdString(), lf(row.paths));
    click(control<QPushButton>(8, 11));
    EXPECT_EQ(clipboard(), row.lines);
    click(control<QPushButton>(8, 99));
  }
}

TEST_F(TextTools, ConversionsOfTheSelection) {
  set_text("hello", 0, 5);
  choose("PLUGIN_CMD_B64");
  EXPECT_EQ(view_text(0), "aGVsbG8");
  EXPECT_EQ(sci(kGetAnchor), 0);  // Base64: the caret at the start, nothing selected
  EXPECT_EQ(sci(kGetCurrentPos), 0);
  set_text("a b", 0, 3);
  choose("PLUGIN_CMD_URL_FULL");
  EXPECT_EQ(view_text(0), "%61%20%62");
  EXPECT_EQ(sci(kGetAnchor), 0);  // the result selected
  EXPECT_EQ(sci(kGetCurrentPos), 9);
  set_text("41 42", 0, 5);
  choose("PLUGIN_CMD_UNHEX");
  EXPECT_EQ(view_text(0), "AB");
  EXPECT_EQ(sci(kGetCurrentPos), 2);
  // ASCII -> HEX with the built-in settings: 16 per line, upper case.
  set_text("AB", 0, 2);
  choose("PLUGIN_CMD_HEX");
  EXPECT_EQ(view_text(0), "4142");
  // A selection of a few megabytes is converted and put in place in blocks:
  // the same text as the conversion of the whole.
  std::string large;
  for (int i = 0; large.size() < (3u << 20) + 5; ++i) large += "line " + std::to_string(i) + " é\r\n";
  set_text(large, 0, static_cast<intptr_t>(large.size()));
  choose("PLUGIN_CMD_HEX");
  EXPECT_TRUE(view_text(0) == ascii_to_hex(state->converter, large, "\n"));
}

// A conversion of a large selection takes long enough to show the progress
// box: HEX -> ASCII of 96 MB runs on a worker, ASCII -> HEX of 32 MB in
// place, a slice at a time. The box's text is in the interface's language,
// the window paints beneath it, and its Cancel leaves the text, the selection
// and the undo history as they were. Left to run, the result is the text
// converted, written in pieces under the box, and undone in one step.
TEST_F(TextTools, ALargeConversionShowsItsProgressAndCancelKeepsTheText) {
  struct Row {
    const char* command;
    std::string input, output;
  };
  std::vector<Row> rows(2);
  rows[0].command = "PLUGIN_CMD_UNHEX";
  while (rows[0].input.size() < (96u << 20)) rows[0].input += "41 42 43 44 45 46 47 0D 0A\r\n", rows[0].output += "ABCDEFG\r\n";
  rows[1].command = "PLUGIN_CMD_HEX";
  for (int i = 0; rows[1].input.size() < (32u << 20); ++i) rows[1].input += "line " + std::to_string(i) + " \xC3\xA9\r\n";
  rows[1].output = ascii_to_hex(state->converter, rows[1].input, "\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    const auto size = static_cast<intptr_t>(row.input.size());
    for (bool spanish : {false, true}) {
      state->settings.spanish = spanish;
      set_text(row.input, 0, size);
      const ProgressSeen seen = watch_progress(true, [&] { choose(row.command); });
      EXPECT_EQ(seen.label, spanish ? "Convirtiendo la selección\u2026" : "Converting the selection\u2026");
      EXPECT_EQ(seen.button, spanish ? "Cancelar" : "Cancel");
      EXPECT_TRUE(seen.painted);
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_TRUE(view_text(0) == row.input);
      EXPECT_EQ(sci(kGetAnchor), 0);
      EXPECT_EQ(sci(kGetCurrentPos), size);
      EXPECT_EQ(sci(kCanUndo), 0);
    }
    state->settings.spanish = false;
    set_text(row.input, 0, size);
    const ProgressSeen done = watch_progress(false, [&] { choose(row.command); });
    EXPECT_FALSE(done.label.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(view_text(0) == row.output);
    EXPECT_EQ(sci(kGetCurrentPos), static_cast<intptr_t>(row.output.size()));
    sci(2176 /* SCI_UNDO */);
    EXPECT_TRUE(view_text(0) == row.input);
    EXPECT_EQ(sci(kCanUndo), 0);
  }
}

// Cancel of a large conversion while its result is going into the document
// (ASCII -> HEX converting in place; HEX -> ASCII writing its result, as every
// conversion but ASCII -> HEX does) leaves the undo and the redo history as
// they were: Ctrl+Y then redoes what was undone before the command, not a
// part of the conversion, and Ctrl+Z takes back what was typed before it
// (hexadecimal, so that HEX -> ASCII takes it); the text is still as saved.
TEST_F(TextTools, CancelOfALargeConversionLeavesTheUndoAndRedoHistories) {
  struct Row {
    const char* command;
    std::string input;
    std::string es_label, en_label;  // the box whose Cancel is pressed
  };
  std::vector<Row> rows(2);
  rows[0].command = "PLUGIN_CMD_HEX";
  for (int i = 0; rows[0].input.size() < (32u << 20); ++i)
    rows[0].input += "line " + std::to_string(i) + " \xC3\xA9\r\n";
  rows[0].es_label = "Convirtiendo la selección\u2026", rows[0].en_label = "Converting the selection\u2026";
  rows[1].command = "PLUGIN_CMD_UNHEX";
  while (rows[1].input.size() < (96u << 20)) rows[1].input += "41 42 43 44 45 46 47 0D 0A\r\n";
  rows[1].es_label = "Escribiendo el resultado\u2026", rows[1].en_label = "Writing the result\u2026";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    for (bool spanish : {false, true}) {
      state->settings.spanish = spanish;
      set_text(row.input, 0, 0);
      // "41" typed at the end, "b" at the start, and "b" undone: one step to
      // undo, one to redo.
      view0->setFocus();
      testing_support::press_key(view0, Qt::Key_End, Qt::ControlModifier);
      testing_support::press_key(view0, Qt::Key_4, Qt::NoModifier, "4");
      testing_support::press_key(view0, Qt::Key_1, Qt::NoModifier, "1");
      sci(2014 /* SCI_SETSAVEPOINT */);  // as saved there
      testing_support::press_key(view0, Qt::Key_Home, Qt::ControlModifier);
      testing_support::press_key(view0, Qt::Key_B, Qt::NoModifier, "b");
      testing_support::press_key(view0, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
      testing_support::press_key(view0, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
      const auto size = static_cast<intptr_t>(row.input.size() + 2);
      ASSERT_EQ(sci(kGetAnchor), size);  // Select All leaves the caret at the start
      ASSERT_EQ(sci(kGetCurrentPos), 0);
      const std::string& label = spanish ? row.es_label : row.en_label;
      const ProgressSeen seen = watch_progress(true, [&] { choose(row.command); }, label);
      ASSERT_EQ(seen.label, label);
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_TRUE(view_text(0) == row.input + "41");
      EXPECT_EQ(sci(kGetAnchor), size);
      EXPECT_EQ(sci(kGetCurrentPos), 0);
      EXPECT_EQ(sci(kGetModify), 0);
      view0->setFocus();
      testing_support::press_key(view0, Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
      EXPECT_TRUE(view_text(0) == "b" + row.input + "41");
      EXPECT_EQ(sci(kCanRedo), 0);
      EXPECT_EQ(sci(kGetModify), 1);
      testing_support::press_key(view0, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
      testing_support::press_key(view0, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
      EXPECT_TRUE(view_text(0) == row.input);
      EXPECT_EQ(sci(kCanUndo), 0);
    }
  }
  // A redo history larger than the selection (the whole text typed over and
  // that undone) is not kept for a Cancel: it is lost as on any change, and
  // the part converted is not left to redo either.
  state->settings.spanish = false;
  set_text(rows[0].input, 0, static_cast<intptr_t>(rows[0].input.size()));
  view0->setFocus();
  testing_support::press_key(view0, Qt::Key_X, Qt::NoModifier, "x");
  testing_support::press_key(view0, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
  testing_support::press_key(view0, Qt::Key_Home, Qt::ControlModifier);
  testing_support::press_key(view0, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(view_text(0) == rows[0].input);
  ASSERT_EQ(sci(kCanRedo), 1);
  const ProgressSeen seen = watch_progress(true, [&] { choose(rows[0].command); }, rows[0].en_label);
  ASSERT_EQ(seen.label, rows[0].en_label);
  EXPECT_TRUE(view_text(0) == rows[0].input);
  EXPECT_EQ(sci(kCanRedo), 0);
  EXPECT_EQ(sci(kCanUndo), 0);
}

// Choose Files with a 3 GB file (sparse: its bytes cost no disk) reads it on
// a worker under the progress box, in Spanish here; its Cancel leaves the
// dialog's fields as they were.
TEST_F(TextTools, DigestsOfLargeFilesShowTheirProgressAndCancelChangesNothing) {
  state->settings.spanish = true;
  const fs::path large = root / "large.bin";
  { std::ofstream(large, std::ios::binary).put('x'); }
  fs::resize_file(large, 3ull << 30);
  set_text("");
  choose("IDM_TOOL_SHA256_GENERATEFROMFILE");
  ASSERT_NE(dialog(8), nullptr);
  answer_file_dialog(QString::fromStdString(large.string()), "Seleccionar archivos");
  const ProgressSeen seen = watch_progress(true, [&] { click(control<QPushButton>(8, 12)); });
  EXPECT_EQ(seen.label, "Calculando los resúmenes de los archivos\u2026");
  EXPECT_EQ(seen.button, "Cancelar");
  EXPECT_TRUE(seen.painted);
  EXPECT_NE(dialog(8), nullptr);
  EXPECT_EQ(control<QPlainTextEdit>(8, 1)->toPlainText().toStdString(), "");
  EXPECT_EQ(control<QPlainTextEdit>(8, 3)->toPlainText().toStdString(), "");
}

// Export to HTML asks for the file first; colouring a large C file then runs
// under the progress box, whose Cancel leaves no file and the text as it was.
// A small file is written whole.
TEST_F(TextTools, ExportingALargeFileAsksForTheTargetFirstAndCancelLeavesNoFile) {
  const fs::path source = root / "big.c", target = root / "big.html";
  {
    std::ofstream out(source, std::ios::binary);
    for (int i = 0; i < 400000; ++i) out << "static int value_" << i << " = compute(\"t<" << i << ">\", 0x1f); // note\n";
  }
  ASSERT_TRUE(open_paths(*state, source.string()));
  const std::string before = view_text(0);
  // When the file dialog comes up, only what the window painted is coloured.
  intptr_t styled_when_asked = -1;
  answer_file_dialog(QString::fromStdString(target.string()), "Export",
                     [&] { styled_when_asked = sci(2028 /* SCI_GETENDSTYLED */); });
  const ProgressSeen seen = watch_progress(true, [&] { choose("PLUGIN_CMD_HTML"); });
  EXPECT_GE(styled_when_asked, 0);
  EXPECT_LT(styled_when_asked, 1 << 20);
  EXPECT_EQ(seen.label, "Colouring the document\u2026");
  EXPECT_EQ(seen.button, "Cancel");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(view_text(0) == before);
  // The whole run writes the file; the first span is the first word.
  answer_file_dialog(QString::fromStdString(target.string()), "Export");
  const ProgressSeen whole = watch_progress(false, [&] { choose("PLUGIN_CMD_HTML"); });
  const std::string html = read_file(target);
  EXPECT_TRUE(html.starts_with("<!doctype html>")) << html.substr(0, 200);
  EXPECT_TRUE(html.ends_with("</pre><!--EndFragment--></body></html>"));
  EXPECT_NE(html.find("\">static</span>"), std::string::npos);
}

TEST_F(TextTools, AFailingDecodeShowsItsMessageAndKeepsTheText) {
  set_text("xx aGVsbG8 yy", 3, 10);
  testing::BoxAnswers boxes({"OK"});
  choose("PLUGIN_CMD_B64_STRICT");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Base64 no válido.");
  EXPECT_EQ(view_text(0), "xx aGVsbG8 yy");
  EXPECT_EQ(sci(kGetAnchor), 3);
  EXPECT_EQ(sci(kGetCurrentPos), 10);
  EXPECT_EQ(sci(kCanUndo), 0);
  // The lenient decode takes the same text.
  choose("PLUGIN_CMD_B64_DECODE");
  EXPECT_EQ(view_text(0), "xx hello yy");
}

// Raw deflate of `bytes`, as a SAML message carries it.
std::string deflate_raw(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string base64(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// Malformed and hostile selections for every decode: each is decoded, or
// refused with a box that leaves the text, the selection and the undo list as
// they were; none brings down the window (how long each takes is a matter for
// the benchmarks).
TEST_F(TextTools, EveryDecodeTakesMalformedAndHostileTextWithoutLoss) {
  const std::string bomb = base64(deflate_raw("<" + std::string(100u * 1024 * 1024, 'a')));
  const std::string truncated_deflate = base64(deflate_raw("<a>" + std::string(1000, 'b')).substr(0, 40));
  const std::vector<std::string> inputs = {
      "%", "%G1", "%%%", "%00%FF", "=", "=\n=", "=ZZ", "====", "A", "AP8=", "ab\xFF\xFEcd", "\xC3", std::string("a\0b", 3),
      "414", "ZZ", "4G", "00 ff 80", std::string(4000, '%'), std::string(4000, '='), bomb, truncated_deflate,
      "\xEF\xBB\xBF", "\r\r\n\n", "\xF0\x9F\x98\x80",
  };
  const char* decodes[] = {"PLUGIN_CMD_B64_DECODE", "PLUGIN_CMD_B64_STRICT", "PLUGIN_CMD_B64_DECODE_LINES",
                           "PLUGIN_CMD_UNQUOTED",   "PLUGIN_CMD_URL_DECODE", "PLUGIN_CMD_SAML",
                           "PLUGIN_CMD_UNHEX"};
  for (const char* command : decodes)
    for (const std::string& input : inputs) {
      SCOPED_TRACE(std::string(command) + " " + input.substr(0, 24));
      const std::string text = "[" + input + "]";
      set_text(text, 1, static_cast<intptr_t>(text.size() - 1));
      testing::BoxAnswers boxes({"OK"});
      choose(command);
      if (!boxes.texts.empty()) {
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_FALSE(boxes.texts[0].empty());
        EXPECT_EQ(view_text(0), text);
        EXPECT_EQ(sci(kGetAnchor), 1);
        EXPECT_EQ(sci(kCanUndo), 0);
        continue;
      }
      // Decoded: the brackets around the selection stay, and one undo brings the input back.
      const std::string decoded = view_text(0);
      EXPECT_EQ(decoded.front(), '[');
      EXPECT_EQ(decoded.back(), ']');
      sci(2176 /* SCI_UNDO */);
      EXPECT_EQ(view_text(0), text);
    }
}

TEST_F(TextTools, CopyAllFormatsPutsTheHtmlWithAndWithoutItsHeader) {
  set_text("a<b");
  choose("PLUGIN_CMD_COPY_ALL");
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), "a<b");
  const std::string html = mime->data("text/html").toStdString();
  EXPECT_TRUE(html.starts_with("<!doctype html>")) << html;
  EXPECT_NE(html.find("a&lt;b</span>"), std::string::npos);
  const std::string headed = mime->data("application/x-qt-windows-mime;value=\"HTML Format\"").toStdString();
  ASSERT_TRUE(headed.starts_with("Version:1.0\r\nStartHTML:0000000105\r\n")) << headed;
  EXPECT_EQ(headed.substr(105), html);
  const size_t start = std::stoul(headed.substr(headed.find("StartFragment:") + 14, 10));
  const size_t end = std::stoul(headed.substr(headed.find("EndFragment:") + 12, 10));
  EXPECT_TRUE(headed.substr(start, end - start).starts_with("<pre>"));
  EXPECT_TRUE(mime->data("text/rtf").startsWith("{\\rtf1\\ansi"));
}

TEST_F(TextTools, ExportToRtfWritesTheChosenFileButNeverAnOpenDocument) {
  set_text("x{y}");
  const fs::path target = root / "out.rtf";
  auto answer = [](const fs::path& path) { answer_file_dialog(QString::fromStdString(path.string()), "Export"); };
  answer(target);
  choose("PLUGIN_CMD_RTF");
  const std::string rtf = read_file(target);
  EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\deff0")) << rtf;
  EXPECT_NE(rtf.find("\\ul0 x\\{y\\}}"), std::string::npos) << rtf;
  // The file of an open document is refused, by any path that leads to it.
  const fs::path open_file = root / "open.txt";
  std::ofstream(open_file) << "keep";
  ASSERT_TRUE(open_paths(*state, open_file.string()));
  fs::create_directory_symlink(root, root / "link");
  answer(root / "link" / "open.txt");
  testing::BoxAnswers boxes({"&Yes", "OK"});  // the dialog's own question about the file that exists
  choose("PLUGIN_CMD_HTML");
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], "El destino está abierto en el editor.");
  EXPECT_EQ(read_file(open_file), "keep");
}

TEST_F(TextTools, ConversionPanelShowsOneValueEveryWayAndInsertsIt) {
  set_text("");
  choose("PLUGIN_CMD_CONVERTER_PANEL");
  ASSERT_NE(dialog(9), nullptr);
  EXPECT_EQ(dialog(9)->windowTitle(), "Conversion Panel");
  type_into(control<QLineEdit>(9, 2507), "4g");
  EXPECT_EQ(control<QLineEdit>(9, 2507)->text(), "4");  // the letter after the digits goes
  EXPECT_EQ(control<QLineEdit>(9, 2507)->cursorPosition(), 1);
  EXPECT_EQ(control<QLabel>(9, 2521)->text(), "EOT");
  control<QLineEdit>(9, 2507)->clear();
  type_into(control<QLineEdit>(9, 2507), "4a");
  EXPECT_EQ(control<QLineEdit>(9, 2510)->text(), "74");
  EXPECT_EQ(control<QLineEdit>(9, 2504)->text(), "1001010");
  EXPECT_EQ(control<QLineEdit>(9, 2513)->text(), "112");
  EXPECT_EQ(control<QLineEdit>(9, 2501)->text(), "J");
  click(control<QPushButton>(9, 2516));  // Insert the character
  click(control<QPushButton>(9, 2519));  // Insert the decimal digits
  EXPECT_EQ(view_text(0), "J74");
  click(control<QPushButton>(9, 2509));  // Copy the hexadecimal digits
  EXPECT_EQ(clipboard(), "4a");
  // The panel was recorded as open in the settings.
  EXPECT_NE(read_file(root / "profile" / "config.json").find("\"converter\": true"), std::string::npos);
  // Escape hides it; shown again, it is the same window with its values.
  QDialog* panel = dialog(9);
  QTest::keyClick(control<QLineEdit>(9, 2501), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(dialog(9), nullptr);
  choose("PLUGIN_CMD_CONVERTER_PANEL");
  EXPECT_EQ(dialog(9), panel);
  EXPECT_EQ(control<QLineEdit>(9, 2507)->text(), "4a");
  EXPECT_EQ(control<QLineEdit>(9, 2501)->text(), "J");
}

TEST_F(TextTools, EditConfigurationFileOpensConverterIniInATab) {
  const fs::path ini = root / "profile" / "plugins" / "Config" / "converter.ini";
  choose("PLUGIN_CMD_CONVERTER_CONFIG");
  ASSERT_TRUE(fs::is_regular_file(ini));
  const std::string written = read_file(ini);
  EXPECT_TRUE(written.starts_with("; ASCII -> HEX | Pellucor\r\n")) << written;
  EXPECT_NE(written.find("[ascii2Hex]\r\ninsertSpace=0\r\nuppercase=1\r\nnbCharPerLine=16\r\n"), std::string::npos)
      << written;
  EXPECT_EQ(fs::path(active_document(*state).path), fs::canonical(ini));
  EXPECT_EQ(view_text(0), written);
  // A second time the file the user may have edited is opened as it is.
  testing::write_bytes(ini, "[ascii2Hex]\r\nuppercase=0\r\n");
  choose("PLUGIN_CMD_CONVERTER_CONFIG");
  EXPECT_EQ(read_file(ini), "[ascii2Hex]\r\nuppercase=0\r\n");
}

TEST_F(TextTools, AReadOnlyDocumentTakesNoColumnNorConversionButIsExported) {
  set_text("hello", 0, 5);
  choose("IDM_EDIT_COLUMNMODE");
  ASSERT_NE(dialog(6), nullptr);
  choose("IDM_EDIT_TOGGLEREADONLY");
  click(control<QAbstractButton>(6, 2024));  // the next command of the dialog sees it
  EXPECT_FALSE(control<QPushButton>(6, 10)->isEnabled());
  choose("IDM_EDIT_TOGGLEREADONLY");
  click(control<QAbstractButton>(6, 2024));
  EXPECT_TRUE(control<QPushButton>(6, 10)->isEnabled());
  // Made read-only after the dialog's last command: OK says so and inserts nothing.
  choose("IDM_EDIT_TOGGLEREADONLY");
  {
    testing::BoxAnswers refused({"OK"});
    click(control<QPushButton>(6, 10));
    ASSERT_EQ(refused.texts.size(), 1u);
    EXPECT_EQ(refused.texts[0], "Documento de solo lectura.");
  }
  EXPECT_EQ(dialog(6), nullptr);
  EXPECT_EQ(view_text(0), "hello");
  event(6, 0, 0, nullptr);
  EXPECT_FALSE(testing_support::find_menu_item(host::host_state().main->menuWidget(),
                                               command_entry_by_name("IDM_EDIT_COLUMNMODE")->num)
                   ->isEnabled());
  testing::BoxAnswers boxes({"OK"});
  for (const char* command : {"PLUGIN_CMD_B64", "PLUGIN_CMD_URL_FULL", "PLUGIN_CMD_HEX", "PLUGIN_CMD_UNHEX"}) {
    choose(command);
    EXPECT_EQ(view_text(0), "hello") << command;
  }
  EXPECT_TRUE(boxes.texts.empty());
  choose("PLUGIN_CMD_COPY_HTML");
  EXPECT_NE(QGuiApplication::clipboard()->mimeData()->data("text/html").toStdString().find("hello</span>"),
            std::string::npos);
}

TEST_F(TextTools, SearchOnInternetSearchesTheWordAtTheCaret) {
  // No opener of the desktop on PATH: the address goes to the desktop
  // services, where the catcher takes it.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  UrlCatcher urls;
  QDesktopServices::setUrlHandler("https", &urls, "open");
  set_text("find  a&b here", 7, 7);
  choose("IDM_EDIT_SEARCHONINTERNET");
  QDesktopServices::unsetUrlHandler("https");
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(urls.urls.size(), 1u);
  EXPECT_EQ(urls.urls[0], "https://www.google.com/search?q=a");  // the word, now selected
  EXPECT_EQ(sci(kGetAnchor), 6);
  EXPECT_EQ(sci(kGetCurrentPos), 7);
}

TEST_F(TextTools, AboutBoxAndASwitchedOffPlugin) {
  testing::BoxAnswers boxes({"OK"});
  choose("PLUGIN_CMD_MIME_ABOUT");
  ASSERT_EQ(boxes.titles.size(), 1u);
  EXPECT_EQ(boxes.titles[0], "MIME Tools");
  EXPECT_EQ(boxes.texts[0], "MIME Tools   \u00B7   native version built into Pellucor\nReference version 3.2.0.0");
  // MIME Tools switched off: its commands do nothing, the export still runs.
  state->settings.disabled_plugins[0] = true;
  set_text("hello", 0, 5);
  run_command(*state, "PLUGIN_CMD_B64");
  EXPECT_EQ(view_text(0), "hello");
  run_command(*state, "PLUGIN_CMD_COPY_HTML");
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

}  // namespace
}  // namespace pellucor

#include "text_tools_test.moc"
