// The Style Configurator in the window: a theme chosen from its list reaches
// the default style of both panes and, saved, config.json; Cancel after edits,
// or its menu item chosen again, leaves config.json and the views as they were; a keyword colour picked for
// C++ through the colour dialog shows in the open .cpp view only; a keyword
// style shows the words its class starts from in the views. Hostile theme
// files: a font name holding a line break or ten thousand letters, colours out
// of range.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/ui_state.h"
#include "src/settings_store.h"
#include "src/themes.h"
#include "tests/gui/support/file_dialogs.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::control_of;
using testing_support::dialog_of;

// The variable is there only for its initializer: it registers the environment before main runs
// the tests, and GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr uint32_t kStyleGetFore = 2481, kStyleGetBack = 2482, kStyleGetBold = 2483;
// Because both languages use the same number, one query with kWord can be sent to both panes, and
// the answer depends on the language of the document shown there.
constexpr uintptr_t kDefaultStyle = 32, kWord = 5;  // WORD is style 5 in C++ and in Python

// Opened in binary so that two reads can be compared byte for byte. A file that cannot be opened
// gives an empty string, which SetUp rules out for config.json before a test relies on it.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The editor's colour order.
intptr_t bgr(uint32_t rgb) { return static_cast<intptr_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)); }

// The last argument is fixed at 0, so this suits queries answered by their return value. The font
// query needs a buffer and calls host::send_view_message itself.
intptr_t sci(uint32_t view, uint32_t message, uintptr_t wparam) { return host::send_view_message(view, message, wparam, 0); }

// Lets the event loop run in 20 ms steps between checks, so the default 5000 allows 250 waits. The
// time spent in done() is not counted.
bool wait_for(const std::function<bool()>& done, int milliseconds = 5000) {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (done()) return true;
    QTest::qWait(20);
  }
  // One more check, for a condition that came true during the last wait.
  return done();
}

// The ASSERT macros need a void function and return from this helper alone: after a failure here
// the calling test is marked failed but goes on with its next line.
void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

// Opens the drop-down list and clicks the item.
void choose_item(int32_t dialog, int32_t id, const QString& text) {
  QComboBox* combo = control_of<QComboBox>(dialog, id);
  ASSERT_NE(combo, nullptr) << id;
  // findText compares the whole text and gives -1 when there is no such item.
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(wait_for([&] { return view->isVisible(); }));
  // Qt's combo box popup ignores a mouse release that comes within the double-click interval after
  // it opens, so an earlier click would choose nothing and leave the list open.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  const QModelIndex item = view->model()->index(index, 0);
  // The item has to be scrolled into the viewport first; otherwise the centre of its rectangle
  // could lie outside the area that takes the click.
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(item).center());
  ASSERT_TRUE(wait_for([&] { return !view->isVisible(); }));
  // Runs what the choice has queued, so that callers can query the views right away.
  QApplication::processEvents();
}

void choose_row(int32_t dialog, int32_t id, const QString& text) {
  QListWidget* list = control_of<QListWidget>(dialog, id);
  ASSERT_NE(list, nullptr) << id;
  // The exact match matters: "WORD" must not pick "WORD 2", which stands in the same list for some
  // languages.
  const auto found = list->findItems(text, Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  list->scrollToItem(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.front()).center());
  QApplication::processEvents();
}

// Gives every test its own profile folder and application state, with a Python document in pane 1
// and a C++ one active in pane 0. A change to one language's style can thus be told from a change
// to both panes.
class StyleConfiguratorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-styles-XXXXXX";
    root = ::mkdtemp(folder);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    fresh->settings.spanish = false;
    testing_support::show_window_with_new_document(std::move(fresh));
    std::ofstream(root / "b.py") << "def f():\n    return None\n";
    std::ofstream(root / "a.cpp") << "int main() { return 0; }\n";
    // b.py in pane 1, a.cpp active in pane 0.
    ASSERT_TRUE(open_paths(state(), (root / "b.py").string()));
    // The order places the files: cloning makes pane 1 active with b.py in it, and switching back
    // makes a.cpp open in pane 0.
    run_command(state(), "IDM_VIEW_CLONE_TO_ANOTHER_VIEW");
    ASSERT_EQ(state().active_pane, 1u);
    run_command(state(), "IDM_VIEW_SWITCHTO_OTHER_VIEW");
    ASSERT_EQ(state().active_pane, 0u);
    ASSERT_TRUE(open_paths(state(), (root / "a.cpp").string()));
    ASSERT_EQ(active_document(state()).language, "cpp");
    // Writes the settings once before the snapshot, so that a later difference in config.json
    // comes from the test and not from a first save.
    save_settings_now(state());
    config = read_file(root / "profile" / "config.json");
    ASSERT_FALSE(config.empty());
  }
  void TearDown() override {
    // A test that stopped halfway may leave dialogs open. The colour dialog (16) is opened from
    // the configurator (3), so it is closed first, and both go before the state is destroyed.
    for (int kind : {16, 3})
      if (host::is_dialog_open(kind)) host::close_dialog(kind);
    take_app_state().reset();
    // The window is hidden, not destroyed; only the application state is made anew for each test.
    host::host_state().main->hide();
    fs::remove_all(root);
  }

  AppState& state() { return *state_cell_access()->state; }

  // Call it only while the dialog is closed: the same command closes an open one, and the
  // visibility check would then fail. The event returns with the dialog still showing, so the test
  // can go on to operate it.
  void open_configurator() {
    const Command* command = command_entry_by_name("IDM_LANGSTYLE_CONFIG_DLG");
    ASSERT_NE(command, nullptr);
    event(kEventCommand, command->num, 0, nullptr);
    QDialog* dialog = dialog_of(3);
    ASSERT_TRUE(dialog && dialog->isVisible());
  }

  std::string saved_config() { return read_file(root / "profile" / "config.json"); }

  fs::path root;
  // Bytes of config.json as SetUp left them, the reference for "nothing was saved".
  std::string config;
};

TEST_F(StyleConfiguratorWindow, AChosenDarkThemeReachesBothPanesAndIsSaved) {
  // The expected background comes from a separate import of the embedded theme, not from the state
  // under test.
  auto monokai = import_theme_xml("Monokai", *embedded_theme_xml("Monokai"));
  ASSERT_TRUE(monokai && monokai->dark && monokai->background);
  // If a pane already had Monokai's background, the checks after the choice would prove nothing.
  for (uint32_t view : {0u, 1u}) ASSERT_NE(sci(view, kStyleGetBack, kDefaultStyle), bgr(*monokai->background));

  open_configurator();
  choose_item(3, 2307, "Monokai");
  for (uint32_t view : {0u, 1u})
    EXPECT_EQ(sci(view, kStyleGetBack, kDefaultStyle), bgr(*monokai->background)) << "view " << view;
  EXPECT_EQ(saved_config(), config) << "nothing saved before Save && Close";
  EXPECT_EQ(control_of<QComboBox>(3, 2307)->currentText(), "Monokai");

  click(control_of<QAbstractButton>(3, 2301));
  EXPECT_FALSE(dialog_of(3)->isVisible());
  EXPECT_EQ(state().settings.active_theme, std::optional<std::string>("Monokai"));
  for (uint32_t view : {0u, 1u})
    EXPECT_EQ(sci(view, kStyleGetBack, kDefaultStyle), bgr(*monokai->background)) << "view " << view;
  // What a restart reads.
  auto loaded = load_settings((root / "profile").string());
  // Reading from disk shows that the choice was stored, which the state in memory alone would not.
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->settings.active_theme, std::optional<std::string>("Monokai"));
  EXPECT_TRUE(loaded->settings.dark);
  ASSERT_EQ(loaded->settings.themes.size(), 1u);
  EXPECT_EQ(loaded->settings.themes[0].name, "Monokai");
}

TEST_F(StyleConfiguratorWindow, CancelLeavesConfigAndViewsAsTheyWere) {
  // One value that a theme change alters and two that belong to WORD, so both kinds of edit made
  // below are covered.
  struct Look {
    intptr_t back, word, bold;
  };
  const auto look = [](uint32_t view) {
    return Look{sci(view, kStyleGetBack, kDefaultStyle), sci(view, kStyleGetFore, kWord), sci(view, kStyleGetBold, kWord)};
  };
  const Look before[2] = {look(0), look(1)};

  open_configurator();
  choose_item(3, 2307, "DarkModeDefault");
  EXPECT_NE(look(0).back, before[0].back) << "the dark theme is previewed";
  choose_item(3, 2304, "C++");
  choose_row(3, 2305, "WORD");
  QCheckBox* bold = control_of<QCheckBox>(3, 2204);
  ASSERT_NE(bold, nullptr);
  // The test flips whatever the box shows at first, so it does not depend on the style's default
  // weight.
  const bool was_bold = bold->isChecked();
  // On the box itself, not on the empty space right of its label.
  QTest::mouseClick(bold, Qt::LeftButton, Qt::NoModifier, QPoint(6, bold->height() / 2));
  ASSERT_NE(bold->isChecked(), was_bold);
  EXPECT_EQ(sci(0, kStyleGetBold, kWord) != 0, !was_bold) << "the bold change is previewed";

  click(control_of<QAbstractButton>(3, 2));
  EXPECT_FALSE(dialog_of(3)->isVisible());
  EXPECT_EQ(saved_config(), config);
  for (uint32_t view : {0u, 1u}) {
    const Look after = look(view);
    EXPECT_EQ(after.back, before[view].back) << "view " << view;
    EXPECT_EQ(after.word, before[view].word) << "view " << view;
    EXPECT_EQ(after.bold, before[view].bold) << "view " << view;
  }
  // The dialog's working state is gone too, not merely hidden.
  EXPECT_EQ(state().style_configurator, nullptr);
}

// Its item in the Settings menu opens it and, while it is open, closes it as
// its close box does: the preview goes and nothing is saved.
TEST_F(StyleConfiguratorWindow, ItsMenuItemOpensItAndClosesItAgain) {
  const intptr_t back[2] = {sci(0, kStyleGetBack, kDefaultStyle), sci(1, kStyleGetBack, kDefaultStyle)};
  ASSERT_EQ(testing_support::choose_menu_command("IDM_LANGSTYLE_CONFIG_DLG"), nullptr);
  ASSERT_TRUE(dialog_of(3) && dialog_of(3)->isVisible());
  // Noted before the preview, to compare with what the list shows when the dialog is opened a
  // third time.
  const QString theme = control_of<QComboBox>(3, 2307)->currentText();
  choose_item(3, 2307, "DarkModeDefault");
  ASSERT_NE(sci(0, kStyleGetBack, kDefaultStyle), back[0]) << "the dark theme is previewed";

  ASSERT_EQ(testing_support::choose_menu_command("IDM_LANGSTYLE_CONFIG_DLG"), nullptr);
  EXPECT_FALSE(dialog_of(3)->isVisible());
  EXPECT_EQ(state().style_configurator, nullptr);
  for (uint32_t view : {0u, 1u}) EXPECT_EQ(sci(view, kStyleGetBack, kDefaultStyle), back[view]) << "view " << view;
  EXPECT_EQ(saved_config(), config);

  ASSERT_EQ(testing_support::choose_menu_command("IDM_LANGSTYLE_CONFIG_DLG"), nullptr);
  EXPECT_TRUE(dialog_of(3)->isVisible());
  EXPECT_EQ(control_of<QComboBox>(3, 2307)->currentText(), theme) << "a fresh copy of the settings";
}

// With transparency on, the window behind the main one shows at its opacity,
// held to 35 at the least; an opacity not set (0) is taken as 150.
TEST_F(StyleConfiguratorWindow, ItsTransparencyHoldsTheOpacityToAtLeast35) {
  // The 0 row shows that "not set" is decided before the lower limit applies, or it would give 35
  // instead of 150; 34 and 35 lie on either side of the limit.
  struct Case {
    uint8_t opacity;
    int alpha;
  } cases[] = {{0, 150}, {10, 35}, {34, 35}, {35, 35}, {200, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.opacity));
    state().settings.styles.translucent = true;
    state().settings.styles.opacity = c.opacity;
    open_configurator();
    QDialog* dialog = dialog_of(3);
    // The opacity is for the dialog while it is not the active window, so the main window has to
    // be activated before it is read.
    host::host_state().main->activateWindow();
    QApplication::setActiveWindow(host::host_state().main);
    QApplication::processEvents();
    // Qt reports opacity as a fraction of 1, so 35 comes back as about 0.137. Rounding keeps a
    // tiny error in the product from turning 35 into 34.
    EXPECT_EQ(qRound(dialog->windowOpacity() * 255), c.alpha);
    run_command(state(), "IDM_LANGSTYLE_CONFIG_DLG");  // closes it again
    ASSERT_FALSE(host::is_dialog_open(3));
  }
}

TEST_F(StyleConfiguratorWindow, AKeywordColourForCppShowsInTheCppView) {
  const intptr_t python_word = sci(1, kStyleGetFore, kWord);
  open_configurator();
  choose_item(3, 2304, "C++");
  choose_row(3, 2305, "WORD");
  ASSERT_NE(control_of<QWidget>(3, 2222), nullptr) << "WORD takes user keywords";
  click(control_of<QAbstractButton>(3, 2240));
  QDialog* colours = dialog_of(16);
  ASSERT_TRUE(colours && colours->isVisible());
  QLineEdit* hex = control_of<QLineEdit>(16, 1);
  ASSERT_NE(hex, nullptr);
  hex->selectAll();
  // All three letters are hexadecimal digits, so it is the length that makes this value bad.
  QTest::keyClicks(hex, "bad");
  testing_support::SeenBox seen;
  // Set up before Return is pressed, because the box appears and is answered during that key
  // press.
  testing_support::answer_next_box(seen, testing_support::press_escape);
  QTest::keyClick(hex, Qt::Key_Return);
  EXPECT_EQ(seen.text, "Use un color hexadecimal de seis dígitos, por ejemplo #2B61C1.");
  EXPECT_TRUE(colours->isVisible()) << "a bad colour keeps the dialog";
  // Looked up again rather than reused, so the test holds even if the dialog rebuilds its field
  // after the refusal.
  hex = control_of<QLineEdit>(16, 1);
  hex->selectAll();
  QTest::keyClicks(hex, "#12AB34");
  QTest::keyClick(hex, Qt::Key_Return);
  ASSERT_TRUE(wait_for([&] { return !colours->isVisible(); }));

  // bgr swaps the outer bytes: 0x12AB34 becomes 0x34AB12, the form in which the view returns it.
  EXPECT_EQ(sci(0, kStyleGetFore, kWord), bgr(0x12AB34));
  EXPECT_EQ(sci(1, kStyleGetFore, kWord), python_word) << "Python's WORD is another style";
  EXPECT_EQ(control_of<QAbstractButton>(3, 2240)->property("pellucorColour").toString(), "#12AB34");

  click(control_of<QAbstractButton>(3, 2301));
  auto loaded = load_settings((root / "profile").string());
  ASSERT_TRUE(loaded);
  // The edit is stored by theme key, language and style name. No theme was chosen here, so it lies
  // under "@light"; at() throws if one of the levels is missing, and the test fails.
  const Face& word = loaded->settings.styles.updates.at("@light").at("cpp").at("WORD");
  EXPECT_EQ(word.fg, std::optional<uint32_t>(0x12AB34));
  EXPECT_EQ(sci(0, kStyleGetFore, kWord), bgr(0x12AB34));
}

// Every keyword style shows the list its class colours: the language's own
// list of that keyword set, or the entry's defaults for a sub-style.
TEST_F(StyleConfiguratorWindow, AKeywordStyleShowsItsDefaultKeywords) {
  struct Case {
    const char* language;
    const char* style;
    // A sample to look for, not the full list.
    std::vector<std::string> words;  // empty: the class starts from no words
  };
  const Case cases[] = {
      {"C++", "WORD", {"class", "namespace", "int"}},
      {"C++", "WORD 2", {"size_t", "uint8_t"}},
      {"C++", "GLOBALCLASS", {}},
      {"Python", "WORD", {"def", "lambda", "yield"}},
      {"Python", "WORD 2", {"len", "print"}},
      {"SQL", "WORD", {"select", "where"}},
      {"HTML", "TAG", {"div", "table"}},
      {"HTML", "SGML COMMAND", {"DOCTYPE", "ELEMENT"}},
      {"JavaScript (embedded)", "KEYWORD", {"function", "typeof"}},
      {"PHP", "WORD", {"echo", "foreach"}},
      {"PHP", "PREDEFINED", {"$_GET", "$_POST"}},
      {"Bash", "WORD", {"echo", "fi"}},
      {"Lua", "WORD 2", {"pairs", "ipairs"}},
      {"Rust", "WORD 3", {"Vec", "Option"}},
      {"Java", "WORD 2", {"String"}},
      {"Go", "WORD", {"func", "defer"}},
      {"CSS", "IDENTIFIER", {"color", "margin"}},
      {"TCL", "WORD 3", {"itcl", "method"}},
      {"InnoSetup", "SECTION", {"setup", "files"}},
      {"InnoSetup", "KEYWORD", {"appname", "outputdir"}},
  };
  for (bool spanish : {true, false}) {
    state().settings.spanish = spanish;
    open_configurator();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.language) + " / " + c.style + (spanish ? " (es)" : " (en)"));
      choose_item(3, 2304, c.language);
      choose_row(3, 2305, c.style);
      // Looked up after each choice, since the box exists only for styles with a keyword class, as
      // the check on DEFAULT below shows.
      auto* box = control_of<QPlainTextEdit>(3, 2220);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isReadOnly());
      // Whole words are compared, so "int" is not found inside "uint8_t". Skipping empty parts
      // makes an empty box an empty list instead of a list holding one empty string.
      const QStringList shown = box->toPlainText().split(' ', Qt::SkipEmptyParts);
      if (c.words.empty()) {
        EXPECT_TRUE(shown.isEmpty()) << box->toPlainText().toStdString();
      }
      for (const std::string& word : c.words) EXPECT_TRUE(shown.contains(QString::fromStdString(word))) << word;
    }
    choose_item(3, 2304, "C++");
    choose_row(3, 2305, "DEFAULT");
    EXPECT_EQ(control_of<QPlainTextEdit>(3, 2220), nullptr) << "a style without a class has no keywords";
    // Closes the dialog so that the pass in the other language can open it afresh.
    click(control_of<QAbstractButton>(3, 2));
  }
}

// Both arguments go in unescaped, so "&#10;" reaches the XML reader as a character reference and
// becomes a real line break in the font name. The other attributes stay the same, leaving the font
// or the colour as the only cause of a refusal.
std::string theme_xml(const std::string& font, const std::string& fg) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZavuzevPlus><LexerStyles/><GlobalStyles>"
         "<WidgetStyle name=\"Default Style\" styleID=\"32\" fgColor=\"" + fg +
         "\" bgColor=\"FFFFFF\" fontName=\"" + font + "\" fontStyle=\"0\" fontSize=\"10\" />"
         "</GlobalStyles></ZavuzevPlus>\n";
}

// A theme file chosen through Import themes: one that cannot be a theme is
// refused with a box that names it and changes nothing; one with an odd but
// usable font shows that font as one entry of the font list and in the views,
// within a dialog that still fits the screen.
TEST_F(StyleConfiguratorWindow, AHostileThemeFileIsRefusedOrShownAsItIs) {
  const std::string long_font(10000, 'W');
  // "1000000" has one digit more than a colour may have; "-00001" has the right length of six, so
  // counting characters alone would let it through.
  struct Case {
    const char* name;
    std::string font, fg;
    const char* refusal;  // "" when the theme is taken
  } cases[] = {
      {"broken", "Mono&#10;Sans", "000000", "Invalid font name."},
      {"tabbed", "Mono&#9;Sans", "000000", "Invalid font name."},
      {"wide", long_font, "000000", ""},
      {"seven", "Mono", "1000000", "Color de tema inválido: 1000000"},
      {"minus", "Mono", "-00001", "Color de tema inválido: -00001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root / (std::string(c.name) + ".xml");
    std::ofstream(file) << theme_xml(c.font, c.fg);
    // Counted anew for each case, because the accepted "wide" theme makes the list longer for the
    // cases after it.
    const size_t themes = state().settings.themes.size();
    const std::string before = saved_config();
    testing_support::choose_in_file_dialog(file.string());
    testing_support::SeenBox seen;
    // An answer is prepared only where a refusal is due; an accepted theme shows no box to use it
    // up.
    if (*c.refusal) testing_support::answer_next_box(seen, [](QMessageBox& box) { box.accept(); });
    const Command* command = command_entry_by_name("IDM_SETTING_IMPORTSTYLETHEMES");
    ASSERT_NE(command, nullptr);
    event(kEventCommand, command->num, 0, nullptr);
    if (*c.refusal) {
      EXPECT_EQ(seen.text, file.string() + "\n" + c.refusal);
      EXPECT_EQ(state().settings.themes.size(), themes);
      EXPECT_EQ(saved_config(), before);
      continue;
    }
    ASSERT_EQ(state().settings.themes.size(), themes + 1);
    // A successful import opens the configurator by itself, so open_configurator is not called
    // here.
    QDialog* dialog = dialog_of(3);
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_LE(dialog->width(), 1280);
    QComboBox* fonts = control_of<QComboBox>(3, 2202);
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->currentText().toStdString(), c.font);
    EXPECT_LE(fonts->width(), 400);
    // Room for the 10000 letters and the closing zero, so a shortened name in the view would show
    // up as a difference.
    char shown[16384] = {};
    host::send_view_message(0, 2486 /* SCI_STYLEGETFONT */, kDefaultStyle, reinterpret_cast<intptr_t>(shown));
    EXPECT_EQ(std::string(shown), c.font);
    click(control_of<QAbstractButton>(3, 2));
  }
}

}  // namespace
}  // namespace pellucor
