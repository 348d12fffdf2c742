// The User Defined Language dialog in the window: a language made from the
// dialog colours a new document at once and is stored as its XML form; remove
// keeps a backup; an imported file reaches the Language menu; the Styler's
// style reaches the view, and Escape in it or in its colour dialog gives the
// focus back to the dialog below; docking puts the dialog beside the editors;
// every text of every page fits its control.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "host/frame.h"
#include "host/main_window.h"
#include "src/commands.h"
#include "src/udl_profile.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/commands/menus.h"
#include "tests/gui/support/accessible.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/texts_fit.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::control_of;
using testing_support::dialog_of;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr int32_t kUdl = 11, kStyler = 25, kColours = 16;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string probe_xml(const fs::path& file) {
  return testing_support::command_output(std::string(PELLUCOR_BUILD_DIR) + "/pellucor-probe udl --xml '" +
                                         file.string() + "'");
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

template <class D>
void on_next(std::function<void(D&)> act) {
  testing_support::on_next_modal<D>(act);
}

// The next text prompt gets `text` typed and OK.
void answer_prompt(const QString& text) {
  on_next<QInputDialog>([text](QInputDialog& prompt) {
    auto* edit = prompt.findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    prompt.accept();
  });
}

void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

class UserLanguageDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-udl-XXXXXX";
    root = ::mkdtemp(folder);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    fresh->settings.spanish = false;
    fresh->settings.udl_panel.docked = false;
    view0 = testing_support::show_window_with_new_document(std::move(fresh));
    refresh_menus(state());
  }
  void TearDown() override {
    for (int kind : {kColours, kStyler, kUdl})
      if (host::is_dialog_open(kind)) host::close_dialog(kind);
    host::dock_dialog(kUdl, false);
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(root);
  }

  AppState& state() { return *state_cell_access()->state; }
  fs::path languages() const { return root / "profile" / "userDefineLangs"; }

  void run(const char* name) {
    const Command* command = command_entry_by_name(name);
    ASSERT_NE(command, nullptr) << name;
    event(kEventCommand, command->num, 0, nullptr);
  }

  // Opens the dialog and creates the language `name` from it.
  void create_language(const QString& name) {
    if (!host::is_dialog_open(kUdl)) run("IDM_LANG_USER_DLG");
    ASSERT_TRUE(dialog_of(kUdl) && dialog_of(kUdl)->isVisible());
    answer_prompt(name);
    click(control_of<QAbstractButton>(kUdl, 20003));
    ASSERT_EQ(control_of<QComboBox>(kUdl, 20006)->currentText(), name);
  }

  void show_page(int page) { click(control_of<QAbstractButton>(kUdl, 20100 + page)); }

  // The dialog docked in the window at its default size, on its keyword page.
  QDialog* docked_at_default_size() {
    run("IDM_LANG_USER_DLG");
    click(control_of<QAbstractButton>(kUdl, 20017));
    host::host_state().main->resize(1166, 756);
    QApplication::processEvents();
    show_page(1);
    return dialog_of(kUdl);
  }

  QPlainTextEdit* keywords1() { return control_of<QPlainTextEdit>(kUdl, 22120); }

  // Style numbers of the characters of view 0 after lexing.
  int style_at(intptr_t position) {
    host::send_view_message(0, 4003 /* SCI_COLOURISE */, 0, -1);
    return static_cast<int>(host::send_view_message(0, 2010 /* SCI_GETSTYLEAT */, static_cast<uintptr_t>(position), 0));
  }

  fs::path root;
  QWidget* view0 = nullptr;
};

TEST_F(UserLanguageDialog, FooWithTwoKeywordsColoursItsDocumentAndIsStoredAsItsXml) {
  create_language("Foo");
  std::vector<fs::path> stored = files_in(languages());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].filename().string().substr(0, 9), "pellucor-");
  EXPECT_EQ(stored[0].extension(), ".xml");

  show_page(1);
  ASSERT_NE(keywords1(), nullptr);
  EXPECT_FALSE(control_of<QPlainTextEdit>(kUdl, 24114));  // page 3 hidden
  QTest::keyClicks(keywords1(), "alpha beta");
  // Closing the dialog commits the definition.
  run("IDM_LANG_USER_DLG");
  EXPECT_FALSE(dialog_of(kUdl)->isVisible());
  EXPECT_FALSE(state().settings.udl_panel.visible);
  const std::string written = read_file(stored[0]);
  EXPECT_NE(written.find("alpha beta"), std::string::npos) << written;
  EXPECT_EQ(written, probe_xml(stored[0]));

  // A new document set to Foo from the Language menu.
  run("IDM_FILE_NEW");
  QAction* item = testing_support::find_menu_item(host::host_state().main->menuBar(), kUserLanguageFirst);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), "Foo");
  item->trigger();
  QApplication::processEvents();
  EXPECT_EQ(state().documents.rbegin()->second.language, "udl:Foo");
  view0->setFocus();
  QTest::keyClicks(view0, "alpha gamma beta");
  EXPECT_EQ(testing_support::view_text(0), "alpha gamma beta");
  EXPECT_EQ(style_at(0), 4);   // KEYWORDS1
  EXPECT_EQ(style_at(6), 0);   // no keyword
  EXPECT_EQ(style_at(12), 4);

  // Edited while the document is open: the change shows at once.
  run("IDM_LANG_USER_DLG");
  ASSERT_EQ(control_of<QComboBox>(kUdl, 20006)->currentText(), "Foo");
  show_page(1);
  keywords1()->selectAll();
  QTest::keyClicks(keywords1(), "gamma");
  run("IDM_LANG_USER_DLG");
  EXPECT_EQ(style_at(0), 0);
  EXPECT_EQ(style_at(6), 4);
}

TEST_F(UserLanguageDialog, RemoveKeepsTheFileAsRemovedZeroAndEmptiesTheMenu) {
  create_language("Foo");
  const fs::path file = files_in(languages()).at(0);
  testing::BoxAnswers answers({"Remove"});
  click(control_of<QAbstractButton>(kUdl, 20004));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Remove this language from the profile? A backup will be kept.\nFoo");
  std::vector<fs::path> now = files_in(languages());
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].string(), file.string().substr(0, file.string().size() - 3) + "removed-0");
  EXPECT_TRUE(state().user_languages.languages.empty());
  EXPECT_EQ(control_of<QComboBox>(kUdl, 20006)->currentIndex(), 0);
  EXPECT_EQ(testing_support::find_menu_item(host::host_state().main->menuBar(), kUserLanguageFirst), nullptr);
  // Made again, the language gets its old file name back beside the backup.
  create_language("Foo");
  EXPECT_EQ(files_in(languages()).size(), 2u);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(UserLanguageDialog, ImportedFileJoinsTheListAndTheLanguageMenu) {
  const fs::path fixture = root / "bar.udl.xml";
  testing::write_bytes(fixture,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                       "<ZavuzevPlus>\n"
                       "  <UserLang name=\"Bar\" ext=\"bar\" udlVersion=\"2.1\">\n"
                       "    <Settings><Global caseIgnored=\"yes\" /></Settings>\n"
                       "    <KeywordLists>\n"
                       "      <Keywords name=\"Comments\">00# 01 02 03 04</Keywords>\n"
                       "      <Keywords name=\"Keywords1\">begin end</Keywords>\n"
                       "    </KeywordLists>\n"
                       "    <Styles>\n"
                       "      <WordsStyle name=\"KEYWORDS1\" fgColor=\"0000FF\" bgColor=\"FFFFFF\" fontStyle=\"1\" />\n"
                       "    </Styles>\n"
                       "  </UserLang>\n"
                       "</ZavuzevPlus>\n");
  run("IDM_LANG_USER_DLG");
  on_next<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(fixture.string()));
    static_cast<QDialog&>(dialog).accept();
  });
  click(control_of<QAbstractButton>(kUdl, 20015));
  EXPECT_EQ(control_of<QComboBox>(kUdl, 20006)->currentText(), "Bar");
  EXPECT_TRUE(control_of<QCheckBox>(kUdl, 20012)->isChecked());
  EXPECT_EQ(control_of<QLineEdit>(kUdl, 20008)->text(), "bar");
  show_page(2);
  EXPECT_EQ(control_of<QLineEdit>(kUdl, 23320)->text(), "#");
  QAction* item = testing_support::find_menu_item(host::host_state().main->menuBar(), kUserLanguageFirst);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), "Bar");
  ASSERT_EQ(files_in(languages()).size(), 1u);

  // The same file again is refused: the name is taken.
  testing::BoxAnswers answers({"OK"});
  on_next<QFileDialog>([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(fixture.string()));
    static_cast<QDialog&>(dialog).accept();
  });
  click(control_of<QAbstractButton>(kUdl, 20015));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Ya existe el lenguaje «Bar».");
  EXPECT_EQ(files_in(languages()).size(), 1u);
}

// The texts of a menu's items and of the items of its submenus, without
// their mnemonics and shortcut texts.
void collect_item_texts(QMenu* menu, std::vector<std::string>& out) {
  for (QAction* action : menu->actions()) {
    if (action->menu()) collect_item_texts(action->menu(), out);
    else if (!action->isSeparator()) out.push_back(strip_mnemonics(action->text().section('\t', 0, 0).toStdString()));
  }
}

// A saved copy of the preinstalled Markdown language, made by editing it in
// the dialog, answers to the preset's own item of the Language menu: the menu
// lists each Markdown language once, in Spanish and in English, and so after
// the profile is read again as at the next start.
TEST_F(UserLanguageDialog, ASavedCopyOfTheMarkdownPresetIsListedOnceInTheLanguageMenu) {
  run("IDM_LANG_USER_DLG");
  auto* list = control_of<QComboBox>(kUdl, 20006);
  ASSERT_NE(list, nullptr);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  list = control_of<QComboBox>(kUdl, 20006);
  ASSERT_EQ(list->currentText().toStdString(), "Markdown (preinstalled)");
  show_page(1);
  ASSERT_NE(keywords1(), nullptr);
  QTest::keyClick(keywords1(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(keywords1(), " extra");
  run("IDM_LANG_USER_DLG");  // closing commits the copy
  ASSERT_EQ(files_in(languages()).size(), 1u);
  ASSERT_EQ(state().user_languages.languages.size(), 1u);

  struct Case {
    bool spanish;
    std::vector<std::string> markdown;
  };
  const Case cases[] = {
      {true, {"Markdown (preinstalado)", "Markdown (preinstalado, modo oscuro)"}},
      {false, {"Markdown (preinstalled)", "Markdown (preinstalled dark mode)"}},
  };
  for (const bool read_again : {false, true}) {
    if (read_again) state().user_languages = load_user_languages((root / "profile").string());
    ASSERT_EQ(state().user_languages.languages.size(), 1u);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.spanish ? "es" : "en") + (read_again ? ", read again" : ""));
      state().settings.spanish = c.spanish;
      refresh_menus(state());
      // The Language menu, opened with a click on its title.
      QMenuBar* bar = host::host_state().main->menuBar();
      QAction* title = bar->actions().at(5);
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
      QApplication::processEvents();
      ASSERT_NE(title->menu(), nullptr);
      EXPECT_TRUE(title->menu()->isVisible());
      std::vector<std::string> texts;
      collect_item_texts(title->menu(), texts);
      title->menu()->hide();
      std::vector<std::string> markdown;
      for (const std::string& text : texts)
        if (text.rfind("Markdown", 0) == 0) markdown.push_back(text);
      EXPECT_EQ(markdown, c.markdown);
    }
  }
  // It is listed once too among the New Document page's default languages
  // and among the file types of Save As.
  state().settings.spanish = false;
  run("IDM_SETTING_PREFERENCE");
  auto* pages = control_of<QListWidget>(2, 1);
  ASSERT_NE(pages, nullptr);
  QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(7)).center());
  ASSERT_EQ(pages->currentItem()->text().toStdString(), "New Document");
  auto* defaults = control_of<QComboBox>(2, 6412);
  ASSERT_NE(defaults, nullptr);
  int listed = 0;
  for (int i = 0; i < defaults->count(); ++i) listed += defaults->itemText(i) == "Markdown (preinstalled)";
  EXPECT_EQ(listed, 1) << "New Document's default languages";
  EXPECT_EQ(defaults->findText("udl:", Qt::MatchStartsWith), -1) << "a language listed by its key";
  host::close_dialog(2);
  QStringList filters;
  testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) { filters = dialog.nameFilters(); });
  run("IDM_FILE_SAVEAS");
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_EQ(filters.filter("Markdown (preinstalled)").size(), 1) << filters.join("\n").toStdString();

  // The preset's own item gives a document the saved copy, keyword and all.
  run("IDM_FILE_NEW");
  QAction* item = testing_support::find_menu_item(host::host_state().main->menuBar(),
                                                  command_entry_by_name("IDM_LANG_MARKDOWN")->num);
  ASSERT_NE(item, nullptr);
  item->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(item->isChecked());
  view0->setFocus();
  QTest::keyClicks(view0, "extra word");
  EXPECT_EQ(style_at(0), 4);  // KEYWORDS1
  EXPECT_EQ(style_at(6), 0);
}

TEST_F(UserLanguageDialog, StylerOkStoresTheStyleAndTheViewShowsIt) {
  create_language("Foo");
  show_page(1);
  QTest::keyClicks(keywords1(), "alpha");
  click(control_of<QAbstractButton>(kUdl, 22122));
  ASSERT_TRUE(dialog_of(kStyler) && dialog_of(kStyler)->isVisible());
  auto colour_of = [](int32_t id) {
    return control_of<QAbstractButton>(kStyler, id)->property("pellucorColour").toString();
  };
  EXPECT_EQ(colour_of(25100), "#000000");
  EXPECT_FALSE(control_of<QCheckBox>(kStyler, 25008)->isEnabled());  // keywords do not nest
  // While the Styler is open the dialog only brings it to the front.
  click(control_of<QAbstractButton>(kUdl, 20100));
  EXPECT_TRUE(control_of<QPlainTextEdit>(kUdl, 22120) != nullptr);
  // The foreground button opens the colour dialog on its colour; a bad
  // colour shows the message and keeps it, a swatch gives its colour.
  click(control_of<QAbstractButton>(kStyler, 25100));
  QDialog* colours = dialog_of(kColours);
  ASSERT_TRUE(colours && colours->isVisible());
  QLineEdit* hex = control_of<QLineEdit>(kColours, 1);
  ASSERT_NE(hex, nullptr);
  EXPECT_EQ(hex->text(), "#000000");
  hex->selectAll();
  QTest::keyClicks(hex, "#12345");
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, testing_support::press_escape);
  QTest::keyClick(hex, Qt::Key_Return);
  EXPECT_EQ(seen.text, "Use un color hexadecimal de seis dígitos, por ejemplo #2B61C1.");
  EXPECT_TRUE(colours->isVisible()) << "a bad colour keeps the dialog";
  click(control_of<QAbstractButton>(kColours, 19));  // the second swatch of the second row, #FF0000
  EXPECT_FALSE(colours->isVisible());
  EXPECT_EQ(colour_of(25100), "#FF0000");
  // Cancel leaves the background as it was.
  const QString back = colour_of(25101);
  click(control_of<QAbstractButton>(kStyler, 25101));
  ASSERT_TRUE(colours->isVisible());
  click(control_of<QAbstractButton>(kColours, 3));
  EXPECT_FALSE(colours->isVisible());
  EXPECT_EQ(colour_of(25101), back);
  click(control_of<QCheckBox>(kStyler, 25001));
  click(control_of<QAbstractButton>(kStyler, 1));
  EXPECT_FALSE(dialog_of(kStyler)->isVisible());
  const std::string written = read_file(files_in(languages()).at(0));
  EXPECT_NE(written.find("name=\"KEYWORDS1\""), std::string::npos);
  EXPECT_NE(written.find("fgColor=\"FF0000\""), std::string::npos) << written;
  EXPECT_NE(written.find("fontStyle=\"1\""), std::string::npos);

  run("IDM_FILE_NEW");
  testing_support::find_menu_item(host::host_state().main->menuBar(), kUserLanguageFirst)->trigger();
  QApplication::processEvents();
  view0->setFocus();
  QTest::keyClicks(view0, "alpha");
  EXPECT_EQ(testing_support::view_text(0), "alpha");
  EXPECT_EQ(state().documents.rbegin()->second.language, "udl:Foo");
  EXPECT_EQ(style_at(0), 4);
  EXPECT_EQ(host::send_view_message(0, 2481 /* SCI_STYLEGETFORE */, 4, 0), 0x0000FF);  // BGR
  EXPECT_EQ(host::send_view_message(0, 2483 /* SCI_STYLEGETBOLD */, 4, 0), 1);
}

// Escape in the Styler's colour dialog gives the focus back to the Styler's
// OK; Escape in the Styler closes its colour dialog too and gives the focus
// back to the language list.
TEST_F(UserLanguageDialog, EscapeGivesTheFocusBackToTheDialogBelow) {
  create_language("Foo");
  show_page(1);
  click(control_of<QAbstractButton>(kUdl, 22122));
  QDialog* styler = dialog_of(kStyler);
  ASSERT_TRUE(styler && styler->isVisible());
  click(control_of<QAbstractButton>(kStyler, 25100));
  QDialog* colours = dialog_of(kColours);
  ASSERT_TRUE(colours && colours->isVisible());
  QTest::keyClick(control_of<QLineEdit>(kColours, 1), Qt::Key_Escape);
  EXPECT_FALSE(colours->isVisible());
  ASSERT_TRUE(styler->isVisible());
  EXPECT_EQ(styler->focusWidget(), control_of<QAbstractButton>(kStyler, 1));

  click(control_of<QAbstractButton>(kStyler, 25101));
  ASSERT_TRUE(colours->isVisible());
  QTest::keyClick(styler->focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(styler->isVisible());
  EXPECT_FALSE(colours->isVisible()) << "the Styler's colour dialog goes with it";
  ASSERT_TRUE(dialog_of(kUdl)->isVisible());
  EXPECT_EQ(dialog_of(kUdl)->focusWidget(), control_of<QComboBox>(kUdl, 20006));

  // Closing the dialog closes the Styler's colour dialog too.
  click(control_of<QAbstractButton>(kUdl, 22122));
  click(control_of<QAbstractButton>(kStyler, 25100));
  ASSERT_TRUE(colours->isVisible());
  run("IDM_LANG_USER_DLG");
  EXPECT_FALSE(dialog_of(kUdl)->isVisible());
  EXPECT_FALSE(styler->isVisible());
  EXPECT_FALSE(colours->isVisible());
}

TEST_F(UserLanguageDialog, EveryTextFitsItsControlOnEveryPageInBothLanguagesDockedAndFloating) {
  for (const bool spanish : {false, true}) {
    state().settings.spanish = spanish;
    state().user_languages.selected = 2;  // every control of the top rows shows
    run("IDM_LANG_USER_DLG");
    QDialog* dialog = dialog_of(kUdl);
    ASSERT_TRUE(dialog && dialog->isVisible());
    // Wide enough for the docked dialog to take its full width.
    host::host_state().main->resize(1280, 900);
    for (const bool docked : {false, true}) {
      if (docked) click(control_of<QAbstractButton>(kUdl, 20017));
      ASSERT_EQ(state().settings.udl_panel.docked, docked);
      for (int page = 0; page < 4; ++page) {
        show_page(page);
        ASSERT_EQ(state().user_languages.page, static_cast<uint64_t>(page));
        EXPECT_EQ(testing_support::cut_texts(dialog, true), std::vector<std::string>{})
            << (spanish ? "Spanish" : "English") << (docked ? ", docked" : ", floating") << ", page " << page;
      }
    }
    click(control_of<QAbstractButton>(kUdl, 20001));
    run("IDM_LANG_USER_DLG");
    ASSERT_FALSE(host::is_dialog_open(kUdl));
  }
}

TEST_F(UserLanguageDialog, DockedBesideTheEditorsAndFloatingAgain) {
  run("IDM_LANG_USER_DLG");
  QDialog* dialog = dialog_of(kUdl);
  ASSERT_TRUE(dialog->isWindow());
  EXPECT_EQ(control_of<QAbstractButton>(kUdl, 20001), nullptr);  // Undock hidden while floating
  ASSERT_NE(control_of<QCheckBox>(kUdl, 20011), nullptr);
  click(control_of<QAbstractButton>(kUdl, 20017));
  EXPECT_TRUE(state().settings.udl_panel.docked);
  EXPECT_FALSE(dialog->isWindow());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(control_of<QCheckBox>(kUdl, 20011), nullptr);
  QWidget* frame = host::host_state().main->frame();
  EXPECT_EQ(dialog->parentWidget(), frame);
  EXPECT_EQ(dialog->geometry().right(), frame->width() - 1);
  EXPECT_LT(view0->geometry().right(), dialog->geometry().left());
  // Ctrl+Tab in the docked dialog turns the page.
  QWidget* list = control_of<QComboBox>(kUdl, 20006);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(state().user_languages.page, 1u);
  click(control_of<QAbstractButton>(kUdl, 20001));
  EXPECT_FALSE(state().settings.udl_panel.docked);
  EXPECT_TRUE(dialog->isWindow());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_GT(view0->geometry().width(), frame->width() / 2);
}

// Docked beside the editors at the window's default size and at 800 x 600,
// and floating on the 800 x 600 screen of the tests, every control of every
// page comes into view with the dialog's scroll bars; docked, the dialog
// stays inside the frame, and floating, on the screen.
TEST_F(UserLanguageDialog, EveryControlOfEveryPageComesIntoViewDockedAndFloating) {
  state().user_languages.selected = 2;  // every control of the top rows shows
  run("IDM_LANG_USER_DLG");
  QDialog* dialog = dialog_of(kUdl);
  ASSERT_TRUE(dialog && dialog->isVisible());
  const QRect screen = dialog->screen()->availableGeometry();
  for (const QSize window : {QSize(1166, 756), QSize(800, 600)}) {
    host::host_state().main->resize(window);
    QApplication::processEvents();
    for (const bool docked : {false, true}) {
      if (docked != state().settings.udl_panel.docked)
        click(control_of<QAbstractButton>(kUdl, docked ? 20017 : 20001));
      ASSERT_EQ(state().settings.udl_panel.docked, docked);
      const std::string where = std::to_string(window.width()) + "x" + std::to_string(window.height()) +
                                (docked ? ", docked" : ", floating");
      if (docked) {
        QWidget* frame = host::host_state().main->frame();
        EXPECT_TRUE(frame->rect().contains(dialog->geometry())) << where;
        EXPECT_LT(view0->geometry().right(), dialog->geometry().left()) << where;
      } else {
        EXPECT_LE(dialog->frameGeometry().height(), screen.height()) << where;
        EXPECT_LE(dialog->frameGeometry().width(), screen.width()) << where;
      }
      for (int page = 0; page < 4; ++page) {
        show_page(page);
        EXPECT_EQ(testing_support::out_of_reach(dialog), std::vector<std::string>{}) << where << ", page " << page;
      }
    }
  }
  // At the default size, docked, the content is taller than the room.
  host::host_state().main->resize(1166, 756);
  QApplication::processEvents();
  ASSERT_TRUE(state().settings.udl_panel.docked);
  ASSERT_EQ(testing_support::scroll_bars(dialog).size(), 2u);
  EXPECT_TRUE(testing_support::scroll_bars(dialog)[1]->isVisible());
}

// The wheel over the docked dialog, between its controls, scrolls the
// content down and back.
TEST_F(UserLanguageDialog, TheWheelScrollsTheDockedDialog) {
  QDialog* dialog = docked_at_default_size();
  const std::vector<QScrollBar*> bars = testing_support::scroll_bars(dialog);
  ASSERT_EQ(bars.size(), 2u);
  QScrollBar* down = bars[1];
  ASSERT_TRUE(down->isVisible());
  QWidget* keywords = keywords1();
  ASSERT_NE(keywords, nullptr);
  const int top = keywords->y();
  QPoint empty(-1, -1);
  for (int y = 100; y < dialog->height() && empty.x() < 0; y += 5)
    for (int x = 5; x < dialog->width() - 30 && empty.x() < 0; x += 5)
      if (!dialog->childAt(x, y)) empty = QPoint(x, y);
  ASSERT_GE(empty.x(), 0);
  auto wheel = [&](int delta) {
    QWheelEvent e(empty, dialog->mapToGlobal(empty), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(dialog, &e);
    QApplication::processEvents();
  };
  wheel(-120);
  EXPECT_GT(down->value(), 0);
  EXPECT_EQ(keywords->y(), top - down->value()) << "the controls move with the bar";
  wheel(120);
  EXPECT_EQ(down->value(), 0);
  EXPECT_EQ(keywords->y(), top);
}

// Through a screen reader the four page switches are page tabs; activating
// one turns to its page and leaves only its own switch pressed.
TEST_F(UserLanguageDialog, PageSwitchesArePageTabsThatTurnThePage) {
  run("IDM_LANG_USER_DLG");
  for (const int page : {2, 1, 3, 0}) {
    auto* tab = control_of<QAbstractButton>(kUdl, 20100 + page);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(testing_support::accessible_role(tab), QAccessible::PageTab);
    ASSERT_TRUE(testing_support::do_accessible_action(tab));
    EXPECT_EQ(state().user_languages.page, static_cast<uint64_t>(page));
    for (int other = 0; other < 4; ++other)
      EXPECT_EQ(control_of<QAbstractButton>(kUdl, 20100 + other)->isChecked(), other == page) << page << " " << other;
  }
}

// A field reached with Tab below the docked dialog's view is scrolled into
// it, with a margin of 4.
TEST_F(UserLanguageDialog, AFieldTakingTheFocusIsScrolledIntoTheDockedView) {
  QDialog* dialog = docked_at_default_size();
  const std::vector<QScrollBar*> bars = testing_support::scroll_bars(dialog);
  ASSERT_EQ(bars.size(), 2u);
  ASSERT_EQ(bars[1]->value(), 0);
  QWidget* last = nullptr;  // the lowest keyword field
  for (auto* edit : dialog->findChildren<QPlainTextEdit*>(Qt::FindDirectChildrenOnly))
    if (!edit->isHidden() && (!last || edit->y() > last->y())) last = edit;
  ASSERT_NE(last, nullptr);
  const int view_bottom = dialog->height() - (bars[0]->isHidden() ? 0 : bars[0]->height());
  ASSERT_GT(last->geometry().bottom(), view_bottom) << "below the view at first";
  last->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_GT(bars[1]->value(), 0);
  EXPECT_EQ(last->geometry().bottom() + 4, view_bottom - 1);
}

}  // namespace
}  // namespace pellucor
