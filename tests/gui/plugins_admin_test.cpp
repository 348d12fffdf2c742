// The Plugins Admin dialog in the window: opened from the Settings menu, its
// tab buttons, the search box with Next and Enter, the selected row with its
// details, Ctrl+Tab between the tabs, and what the catalogue does not know
// shown as unknown; hostile files chosen as the DLL to install refused at once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>

#include "src/desktop/dispatcher.h"
#include "src/desktop/commands/menus.h"
#include "tests/gui/support/accessible.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/popup_menus.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::control_of;
using testing_support::dialog_of;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr int32_t kDialog = 5;

void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
}

QTableWidget* list() { return control_of<QTableWidget>(kDialog, 7001); }
QLineEdit* search_box() { return control_of<QLineEdit>(kDialog, 5502); }
std::string details() { return control_of<QPlainTextEdit>(kDialog, 5507)->toPlainText().toStdString(); }

std::vector<std::string> titles() {
  std::vector<std::string> out;
  for (int r = 0; r < list()->rowCount(); ++r) out.push_back(list()->item(r, 0)->text().toStdString());
  return out;
}

int selected_row() {
  const auto rows = list()->selectionModel()->selectedRows();
  return rows.size() == 1 ? rows.front().row() : -1;
}

bool pressed(int32_t id) { return control_of<QAbstractButton>(kDialog, id)->isChecked(); }

class PluginsAdminWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-plugins-XXXXXX";
    root = ::mkdtemp(folder);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    fresh->settings.spanish = false;
    AppState* state = fresh.get();
    testing_support::show_window_with_new_document(std::move(fresh));
    refresh_menus(*state);
  }
  void TearDown() override {
    if (host::is_dialog_open(kDialog)) host::close_dialog(kDialog);
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(root);
  }

  fs::path root;
};

TEST_F(PluginsAdminWindow, TabsSearchNextAndCtrlTab) {
  const char* wrong = testing_support::choose_menu_command("IDM_SETTING_PLUGINADM");
  ASSERT_EQ(wrong, nullptr) << wrong;
  QDialog* dialog = dialog_of(kDialog);
  ASSERT_TRUE(dialog && dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Plugins Admin");
  ASSERT_NE(search_box(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), search_box());
  EXPECT_TRUE(pressed(5520));
  EXPECT_EQ(details(), "Zavuzev++ x64 catalog. Select a plugin for its purpose and compatibility.");

  click(control_of<QAbstractButton>(kDialog, 5522));
  EXPECT_TRUE(pressed(5522));
  EXPECT_FALSE(pressed(5520));
  ASSERT_EQ(titles(), (std::vector<std::string>{"Mime tools", "Zid Converter", "ZidExport"}));
  EXPECT_EQ(selected_row(), -1);

  search_box()->setFocus();
  QTest::keyClicks(search_box(), "z");
  EXPECT_EQ(selected_row(), -1) << "one character does not search";
  QTest::keyClicks(search_box(), "id");
  EXPECT_EQ(selected_row(), 1);
  EXPECT_EQ(details().rfind("Converts between ASCII text and hexadecimal values.\n", 0), 0u) << details();

  click(control_of<QAbstractButton>(kDialog, 5508));
  EXPECT_EQ(selected_row(), 2);
  EXPECT_EQ(details().rfind("Copies or exports styled code as HTML or RTF.\n", 0), 0u) << details();
  // Enter in the search box is Next: past the last row to the first match.
  QTest::keyClick(search_box(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(selected_row(), 1);

  // A click on a row selects it.
  const QRect cell = list()->visualItemRect(list()->item(0, 0));
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QApplication::processEvents();
  EXPECT_EQ(selected_row(), 0);
  EXPECT_EQ(details().rfind("Encodes and decodes Base64, quoted-printable data and URLs.\n", 0), 0u) << details();

  // Ctrl+Tab where the focus is, the list's row just clicked, then the search box.
  ASSERT_EQ(QApplication::focusWidget(), list());
  QTest::keyClick(list(), Qt::Key_Tab, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(pressed(5523));
  EXPECT_TRUE(titles().empty());
  EXPECT_EQ(details(), "Installed DLLs that failed verification at startup appear here.");
  search_box()->setFocus();
  QTest::keyClick(search_box(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_TRUE(pressed(5522));
  EXPECT_EQ(titles().size(), 3u);
  EXPECT_EQ(selected_row(), -1);

  click(control_of<QAbstractButton>(kDialog, 99));
  EXPECT_FALSE(dialog->isVisible());
}

// An entry the catalogue knows only by its module is listed under that name
// with an unknown version, and its details say that its description and home
// page are unknown; a described entry shows its own fields.
TEST_F(PluginsAdminWindow, UnknownFieldsAreShownAsUnknown) {
  struct Row {
    const char* name;
    const char* version_es;
    const char* version_en;
    const char* description_es;
    const char* description_en;
  };
  const Row rows[] = {
      {"3P - Progress Programmers Pal", "1.8.8", "1.8.8", "Ayuda a escribir código OpenEdge ABL (Progress 4GL).",
       "Assists with OpenEdge ABL (Progress 4GL) code."},
      {"ActiveX", "desconocida", "unknown", "Descripción desconocida.", "Description unknown."},
      {"xsvViewer", "desconocida", "unknown", "Descripción desconocida.", "Description unknown."},
  };
  for (bool spanish : {true, false}) {
    state_cell_access()->state->settings.spanish = spanish;
    const char* wrong = testing_support::choose_menu_command("IDM_SETTING_PLUGINADM");
    ASSERT_EQ(wrong, nullptr) << wrong;
    ASSERT_EQ(titles().size(), 219u);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (spanish ? " (es)" : " (en)"));
      const auto found = list()->findItems(QString::fromUtf8(row.name), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      const int r = found.front()->row();
      const QString version = list()->item(r, 1)->text();
      EXPECT_EQ(version, QString::fromUtf8(spanish ? row.version_es : row.version_en));
      EXPECT_LE(QFontMetrics(list()->font()).horizontalAdvance(version) + 8, list()->columnWidth(1))
          << "the version fits its column";
      list()->scrollToItem(list()->item(r, 0));
      QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                        list()->visualItemRect(list()->item(r, 0)).center());
      QApplication::processEvents();
      ASSERT_EQ(selected_row(), r);
      const std::string text = details();
      EXPECT_EQ(text.rfind(std::string(spanish ? row.description_es : row.description_en) + "\n", 0), 0u) << text;
      const std::string page = spanish ? "Página web desconocida." : "Home page unknown.";
      EXPECT_EQ(text.substr(text.size() - page.size()), page) << text;
      auto* box = control_of<QPlainTextEdit>(kDialog, 5507);
      for (const QString& line : QString::fromStdString(text).split('\n'))
        EXPECT_LT(box->fontMetrics().horizontalAdvance(line), box->viewport()->width()) << line.toStdString();
    }
    // No row carries a version the catalogue does not give.
    for (int r = 0; r < list()->rowCount(); ++r)
      if (list()->item(r, 0)->text() != "3P - Progress Programmers Pal")
        EXPECT_EQ(list()->item(r, 1)->text(), spanish ? "desconocida" : "unknown") << list()->item(r, 0)->text().toStdString();
    click(control_of<QAbstractButton>(kDialog, 99));
  }
}

// Through a screen reader the tabs are page tabs, and activating one shows
// its list as a click does, with only that tab pressed.
TEST_F(PluginsAdminWindow, TabsArePageTabsWhoseActionSwitchesTheList) {
  ASSERT_EQ(testing_support::choose_menu_command("IDM_SETTING_PLUGINADM"), nullptr);
  for (int32_t id = 5520; id <= 5524; ++id)
    EXPECT_EQ(testing_support::accessible_role(control_of<QAbstractButton>(kDialog, id)), QAccessible::PageTab) << id;
  EXPECT_EQ(testing_support::accessible_name(control_of<QAbstractButton>(kDialog, 5522)), "Installed");
  ASSERT_TRUE(testing_support::do_accessible_action(control_of<QAbstractButton>(kDialog, 5522)));
  EXPECT_TRUE(pressed(5522));
  EXPECT_FALSE(pressed(5520));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Mime tools", "Zid Converter", "ZidExport"}));
  ASSERT_TRUE(testing_support::do_accessible_action(control_of<QAbstractButton>(kDialog, 5523)));
  EXPECT_TRUE(pressed(5523));
  EXPECT_FALSE(pressed(5522));
  EXPECT_TRUE(titles().empty());
  EXPECT_EQ(details(), "Installed DLLs that failed verification at startup appear here.");
}

// A hostile file chosen as the plug-in DLL to install: each is refused in one
// box at once, and nothing reaches the profile's plug-in store.
TEST_F(PluginsAdminWindow, AHostileDllChosenToInstallIsRefusedAtOnceAndStoresNothing) {
  const fs::path files = root / "files";
  fs::create_directories(files);
  ASSERT_EQ(::mkfifo((files / "fifo.dll").c_str(), 0600), 0);
  {
    std::ofstream(files / "huge.dll") << "MZ";
    fs::resize_file(files / "huge.dll", 300u * 1024 * 1024);  // sparse
  }
  std::ofstream(files / "empty.dll");
  std::string pe = "MZ" + std::string(58, '\0') + std::string("\xff\xff\xff\x7f", 4) + std::string(200, 'A');
  testing::write_bytes(files / "bad-header.dll", pe);
  fs::create_symlink("/dev/zero", files / "zero.dll");
  fs::create_symlink(files / "bad-header.dll", files / "link.dll");
  const std::string refusal = "DLL no reconocida. Solo se aceptan los tres archivos x64 originales de Zavuzev++ 8.9.9.1.";
  for (const char* name : {"fifo.dll", "huge.dll", "empty.dll", "bad-header.dll", "zero.dll", "link.dll"}) {
    SCOPED_TRACE(name);
    const fs::path chosen = files / name;
    testing_support::on_next_modal<QFileDialog>([chosen](QFileDialog& dialog) {
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      edit->setText(QString::fromStdString(chosen.string()));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    testing::BoxAnswers answers({"OK"});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(testing_support::choose_menu_command("IDM_SETTING_IMPORTPLUGIN"), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], refusal);
    EXPECT_FALSE(fs::exists(root / "profile" / "plugins"));
  }
}

// The Plugins menu as it shows when its title in the menu bar is clicked.
testing_support::ShownMenu plugins_menu() {
  auto* bar = qobject_cast<QMenuBar*>(host::host_state().main->menuWidget());
  QAction* plugins = bar ? bar->actions().value(10) : nullptr;
  if (!plugins) return {};
  return testing_support::menu_shown_by(
      [&] { testing_support::click_through_window(bar, bar->actionGeometry(plugins).center(), Qt::LeftButton); });
}

// A plug-in switched off on its row of the Installed tab loses its submenu
// in the menu bar while the other plug-ins keep theirs; switched on again
// from the Deactivated tab, its submenu is back, every item enabled.
TEST_F(PluginsAdminWindow, ADeactivatedPluginLosesItsSubmenuUntilActivatedAgain) {
  const auto items_of = [](const QStringList& texts, const QString& submenu) {
    QStringList out;
    for (const QString& text : texts)
      if (text.startsWith(submenu + "/")) out << text;
    return out;
  };
  const auto switch_mime_tools = [](int32_t tab, int32_t button) {
    ASSERT_EQ(testing_support::choose_menu_command("IDM_SETTING_PLUGINADM"), nullptr);
    click(control_of<QAbstractButton>(kDialog, tab));
    ASSERT_GE(list()->rowCount(), 1);
    ASSERT_EQ(list()->item(0, 0)->text(), "Mime tools");
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, list()->visualItemRect(list()->item(0, 0)).center());
    QApplication::processEvents();
    click(control_of<QAbstractButton>(kDialog, button));
    click(control_of<QAbstractButton>(kDialog, 99));  // Close
  };
  // The window's size on a screen of 1280 x 1024 or more, where the Spanish
  // menu bar shows every title.
  host::host_state().main->resize(1166, 756);
  for (const bool es : {false, true}) {
    SCOPED_TRACE(es ? "es" : "en");
    AppState& state = *state_cell_access()->state;
    state.settings.spanish = es;
    refresh_menus(state);
    switch_mime_tools(5522, 5512);  // Installed, Deactivate
    ASSERT_TRUE(state.settings.disabled_plugins[0]);
    testing_support::ShownMenu shown = plugins_menu();
    ASSERT_TRUE(shown.shown);
    EXPECT_FALSE(shown.texts.contains("MIME Tools")) << shown.texts.join(" | ").toStdString();
    EXPECT_TRUE(items_of(shown.texts, "MIME Tools").isEmpty());
    // The other plug-ins keep their submenus, every item enabled.
    for (const QString& other : {QString("Converter"), QString("ZidExport")}) {
      EXPECT_TRUE(shown.texts.contains(other)) << other.toStdString();
      EXPECT_FALSE(items_of(shown.texts, other).isEmpty()) << other.toStdString();
      EXPECT_EQ(items_of(shown.enabled, other).join(" | ").toStdString(),
                items_of(shown.texts, other).join(" | ").toStdString());
    }

    switch_mime_tools(5524, 5513);  // Deactivated, Activate
    ASSERT_FALSE(state.settings.disabled_plugins[0]);
    shown = plugins_menu();
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(shown.texts.contains("MIME Tools"));
    const QStringList mime_items = items_of(shown.texts, "MIME Tools");
    EXPECT_EQ(mime_items.size(), 18) << mime_items.join(" | ").toStdString();
    EXPECT_TRUE(mime_items.contains("MIME Tools/Base64 Encode"));
    EXPECT_EQ(items_of(shown.enabled, "MIME Tools").join(" | ").toStdString(), mime_items.join(" | ").toStdString());
  }
}

// "Plugin list repository" opens the address the profile's plugin-list.json
// names, read as the button is pressed; a file that holds no address is told
// in a box naming it, and nothing opens.
TEST_F(PluginsAdminWindow, TheRepositoryButtonOpensTheAddressTheProfileNames) {
  QDesktopServices::unsetUrlHandler("http");
  QDesktopServices::unsetUrlHandler("https");
  const std::string browser = std::getenv("BROWSER") ? std::getenv("BROWSER") : "";
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  unsetenv("BROWSER");
  // The desktop's opener, as the test writes it: it notes what it is asked to open.
  const fs::path programs = root / "programs", log = programs / "opened.log";
  fs::create_directories(programs);
  std::ofstream(programs / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
  fs::permissions(programs / "xdg-open", fs::perms::owner_all);
  setenv("PATH", programs.c_str(), 1);
  const auto opened = [&] {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };

  const fs::path file = root / "profile" / "plugin-list.json";
  ASSERT_EQ(testing_support::choose_menu_command("IDM_SETTING_PLUGINADM"), nullptr);
  QAbstractButton* repository = control_of<QAbstractButton>(kDialog, 5511);
  ASSERT_NE(repository, nullptr);
  EXPECT_EQ(repository->text(), "Plugin list repository");
  std::string expected;
  for (const char* address : {"https://plugins.example.org/list/", "https://mirror.example.net/zid/"}) {
    std::ofstream(file, std::ios::trunc) << '"' << address << '"';
    click(repository);
    expected += std::string(address) + "\n";
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened() == expected; }, 3000)) << opened();
  }
  std::ofstream(file, std::ios::trunc) << "[\"https://plugins.example.org/list/\"]";
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, testing_support::press_escape);
  click(repository);
  EXPECT_EQ(seen.text, file.string() + " \u00B7 invalid type: sequence, expected a string at line 1 column 0");
  EXPECT_FALSE(QTest::qWaitFor([&] { return opened() != expected; }, 300)) << opened();

  setenv("PATH", path.c_str(), 1);
  if (!browser.empty()) setenv("BROWSER", browser.c_str(), 1);
}

}  // namespace
}  // namespace pellucor
