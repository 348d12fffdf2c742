// Registering an extension from the file-association page of the real
// window's Preferences dialog, in temporary XDG folders: the desktop's own
// tool (xdg-mime) then names our desktop entry for the type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/preferences/file_associations_page.h"
#include "src/desktop/state_cell.h"
#include "src/file_associations.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

template <class W>
W* control(int id) {
  for (QWidget* w : QApplication::allWidgets())
    // Not one of an earlier build of the dialog, hidden until it is deleted.
    if (!w->isHidden() && w->property("pellucorControlId").toInt() == id &&
        w->window()->property("pellucorDialogKind").toInt() == 2)
      if (auto* typed = qobject_cast<W*>(w)) return typed;
  return nullptr;
}

class AssociationPage : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-xdg-XXXXXX";
    root = mkdtemp(tmpl);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
      if (const char* old = std::getenv(name)) saved.emplace_back(name, old);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  }
  // The window with its Preferences dialog on the file-association page, which
  // reads what is registered as it opens.
  void open_page() {
    auto owned = std::make_unique<AppState>();
    owned->settings.spanish = false;
    state = owned.get();
    testing_support::show_window_with_new_document(std::move(owned));
    build_preference_pages(*state, 10);
    QApplication::processEvents();
    groups = control<QListWidget>(kAssociationGroups);
    extensions = control<QListWidget>(kAssociationExtensions);
    registered = control<QListWidget>(kAssociationRegistered);
    add = control<QPushButton>(kAssociationRegister);
    ASSERT_TRUE(groups && extensions && registered && add);
  }
  void TearDown() override {
    host::close_dialog(kPreferencesDialog);
    take_app_state().reset();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    fs::remove_all(root);
  }

  // Chooses the extension at `row` of the group at `group` and clicks
  // Register, as a person would; the extension, or nothing when it could not
  // be chosen.
  QString register_from_group(int group, int row) {
    groups->setCurrentRow(group);
    QApplication::processEvents();
    if (extensions->count() <= row) return {};
    const QString chosen = extensions->item(row)->text();
    extensions->setCurrentRow(row);
    QApplication::processEvents();
    if (!add->isEnabled()) return {};
    QTest::mouseClick(add, Qt::LeftButton);
    QApplication::processEvents();
    return chosen;
  }

  fs::path root;
  std::vector<std::pair<std::string, std::string>> saved;
  AppState* state = nullptr;
  QListWidget* groups = nullptr;
  QListWidget* extensions = nullptr;
  QListWidget* registered = nullptr;
  QPushButton* add = nullptr;
};

TEST_F(AssociationPage, RegisteringCMakesTheDesktopNameOurEntryForCSources) {
  ASSERT_NO_FATAL_FAILURE(open_page());
  ASSERT_EQ(groups->count(), 10);
  EXPECT_EQ(groups->item(2)->text(), "c, c++, objc");
  EXPECT_FALSE(add->isEnabled());
  ASSERT_EQ(register_from_group(2, 4), ".c");

  ASSERT_EQ(registered->count(), 1);
  EXPECT_EQ(registered->item(0)->text(), ".c");
  for (int i = 0; i < extensions->count(); ++i) EXPECT_NE(extensions->item(i)->text(), ".c") << "no longer offered";
  EXPECT_TRUE(fs::exists(root / "data/applications/io.github.pellucor.Pellucor.desktop"));

  if (QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
      QStandardPaths::findExecutable("update-desktop-database").isEmpty())
    GTEST_SKIP() << "xdg-mime or update-desktop-database is not installed";
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/x-csrc"});
  ASSERT_TRUE(query.waitForFinished(10000));
  EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), "io.github.pellucor.Pellucor.desktop");

  // Taken back: the type is no longer among our added associations.
  ASSERT_EQ(registered->currentRow(), -1) << "refilled with no row chosen";
  registered->setCurrentRow(0);
  QApplication::processEvents();
  auto* remove = control<QPushButton>(kAssociationUnregister);
  ASSERT_TRUE(remove && remove->isEnabled());
  QTest::mouseClick(remove, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(registered->count(), 0);
  std::ifstream list(root / "config/mimeapps.list");
  std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("text/x-csrc=io.github.pellucor.Pellucor.desktop"), std::string::npos) << text;
}

TEST_F(AssociationPage, WithoutTheDesktopsToolsOnThePathARegistrationIsStillWritten) {
  // No update-desktop-database, update-mime-database or xdg-mime: the entry
  // and the list are written all the same, and the desktop reads them when it
  // next looks.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  fs::create_directories(root / "empty-bin");
  setenv("PATH", (root / "empty-bin").c_str(), 1);
  ASSERT_NO_FATAL_FAILURE(open_page());
  const QString chosen = register_from_group(2, 4);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(chosen, ".c");
  ASSERT_EQ(registered->count(), 1);
  EXPECT_EQ(registered->item(0)->text(), ".c");
  EXPECT_TRUE(fs::exists(root / "data/applications/io.github.pellucor.Pellucor.desktop"));
  std::ifstream list(root / "config/mimeapps.list");
  std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("text/x-csrc=io.github.pellucor.Pellucor.desktop;"), std::string::npos) << text;
}

TEST_F(AssociationPage, AnEntryOfAnEarlierVersionIsListedAndMovedByTheNextRegistration) {
  // An earlier version registered .md under the entry's former name.
  const fs::path former = root / "data/applications/pellucor.desktop";
  fs::create_directories(former.parent_path());
  fs::create_directories(root / "config");
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  std::ofstream(former) << "[Desktop Entry]\nType=Application\nName=Pellucor\nExec=\"" << program
                        << "\" -- %F\nX-Pellucor-Associations=.md=text/markdown;\n";
  std::ofstream(root / "config/mimeapps.list") << "[Added Associations]\ntext/markdown=pellucor.desktop;\n";
  ASSERT_NO_FATAL_FAILURE(open_page());
  ASSERT_EQ(registered->count(), 1);
  EXPECT_EQ(registered->item(0)->text(), ".md");
  const QString chosen = register_from_group(1, 0);
  ASSERT_FALSE(chosen.isEmpty());
  ASSERT_EQ(registered->count(), 2);
  std::vector<QString> listed{registered->item(0)->text(), registered->item(1)->text()};
  EXPECT_NE(std::find(listed.begin(), listed.end(), chosen), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), ".md"), listed.end());
  EXPECT_FALSE(fs::exists(former));
  EXPECT_TRUE(fs::exists(root / "data/applications/io.github.pellucor.Pellucor.desktop"));
  std::ifstream list(root / "config/mimeapps.list");
  std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("[Added Associations]\ntext/markdown=io.github.pellucor.Pellucor.desktop;\n", 0), 0u) << text;
  EXPECT_EQ(text.find("pellucor.desktop;"), std::string::npos) << text;
}

// The last group lets the user type an extension: typed keys reach the
// logic, which gives the text its dot and enables "->" for an extension
// that is not registered yet.
TEST_F(AssociationPage, ATypedExtensionGetsItsDotAndCanBeRegistered) {
  ASSERT_NO_FATAL_FAILURE(open_page());
  groups->setCurrentRow(groups->count() - 1);
  QApplication::processEvents();
  auto* typed = testing_support::control_of<QLineEdit>(kPreferencesDialog, kAssociationTyped);
  ASSERT_TRUE(typed && typed->isVisible());
  typed->setFocus();
  QTest::keyClicks(typed, "pel");
  QApplication::processEvents();
  EXPECT_EQ(typed->text(), ".pel");
  EXPECT_EQ(typed->cursorPosition(), 4) << "the caret stays after what was typed";
  ASSERT_TRUE(add->isEnabled());
  QTest::keyClick(typed, Qt::Key_Backspace);
  QTest::keyClick(typed, Qt::Key_Backspace);
  QTest::keyClick(typed, Qt::Key_Backspace);
  QApplication::processEvents();
  EXPECT_FALSE(add->isEnabled()) << "a lone dot is no extension";
  QTest::keyClicks(typed, "pel");
  QApplication::processEvents();
  QTest::mouseClick(add, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(registered->count(), 1);
  EXPECT_EQ(registered->item(0)->text(), ".pel");
  EXPECT_TRUE(typed->text().isEmpty());
  EXPECT_FALSE(add->isEnabled());

  // Typed again, an extension already registered cannot be added twice.
  typed->setFocus();
  QTest::keyClicks(typed, "pel");
  QApplication::processEvents();
  EXPECT_EQ(typed->text(), ".pel");
  EXPECT_FALSE(add->isEnabled());
}

}  // namespace
}  // namespace pellucor
