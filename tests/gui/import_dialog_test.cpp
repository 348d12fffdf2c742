// The "Import or export preferences" dialog in the window: its buttons, a
// shortcuts.xml chosen in the file dialog that brings macros and Run
// commands into the profile, and a config.xml with a bad value that is
// reported and leaves config.json as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "src/desktop/dialogs/import_export_dialog.h"
#include "src/desktop/dialogs/preferences.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/ui_state.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::control_of;
using testing_support::dialog_of;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);
const fs::path kFixtures = fs::path(PELLUCOR_SOURCE_DIR) / "tests/fixtures/import";
constexpr int32_t kDialog = kImportExportDialogKind;
constexpr int32_t kPreferencesDialogKind = 2;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Types the path into the next file dialog and opens it, as a person would.
void choose_in_file_dialog(const fs::path& path) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    name->setFocus(Qt::OtherFocusReason);
    name->setText(QString::fromStdString(path.string()));
    QTest::keyClick(name, Qt::Key_Return);
    if (dialog->isVisible()) dialog->reject();
  });
  timer->start();
}

void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

class ImportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-import-XXXXXX";
    root = ::mkdtemp(folder);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    fresh->settings.spanish = false;
    testing_support::show_window_with_new_document(std::move(fresh));
    save_settings_now(state());
    // As a person opens it: Preferences, the page of the profile, its button.
    build_preference_pages(state(), 21);
    QApplication::processEvents();
    click(control_of<QAbstractButton>(kPreferencesDialogKind, kOpenImportExportButton));
    QApplication::processEvents();
  }
  void TearDown() override {
    if (host::is_dialog_open(kDialog)) host::close_dialog(kDialog);
    if (host::is_dialog_open(kPreferencesDialogKind)) host::close_dialog(kPreferencesDialogKind);
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(root);
  }

  AppState& state() { return *state_cell_access()->state; }
  fs::path config() const { return root / "profile" / "config.json"; }

  fs::path root;
};

TEST_F(ImportDialog, ShowsItsButtonsWithTheFocusOnTheFirstImport) {
  QDialog* dialog = dialog_of(kDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Import or export preferences");
  auto* first = control_of<QAbstractButton>(kDialog, kImportConfigButton);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "Import config.xml copy…");
  EXPECT_TRUE(first->hasFocus());
  EXPECT_EQ(control_of<QAbstractButton>(kDialog, kImportShortcutsButton)->text(), "Import shortcuts.xml copy…");
  EXPECT_TRUE(control_of<QAbstractButton>(kDialog, kExportPreferencesButton)->isEnabled());
  click(control_of<QAbstractButton>(kDialog, kImportExportClose));
  EXPECT_FALSE(host::is_dialog_open(kDialog));
}

TEST_F(ImportDialog, AShortcutsCopyBringsMacrosAndRunCommandsIntoTheProfile) {
  choose_in_file_dialog(kFixtures / "shortcuts_good.xml");
  testing::BoxAnswers answers({"OK"});
  click(control_of<QAbstractButton>(kDialog, kImportShortcutsButton));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0].substr(0, answers.texts[0].find('\n')), "Copy imported into your Pellucor profile.");
  ASSERT_EQ(state().settings.macros.size(), 2u);
  EXPECT_EQ(state().settings.macros[0].name, "Type abcd");
  ASSERT_EQ(state().settings.user_commands.size(), 1u);
  const std::string saved = read_file(config());
  EXPECT_NE(saved.find("Type abcd"), std::string::npos);
  EXPECT_NE(saved.find("List folder"), std::string::npos);
  EXPECT_TRUE(host::is_dialog_open(kDialog));  // the dialog stays for the next import
}

TEST_F(ImportDialog, AConfigCopyWithABadValueIsReportedAndChangesNothing) {
  const std::string before = read_file(config());
  const uint64_t tray = state().settings.tray;
  choose_in_file_dialog(kFixtures / "config_bad_range.xml");
  testing::BoxAnswers answers({"OK"});
  click(control_of<QAbstractButton>(kDialog, kImportConfigButton));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Valor fuera de rango: 0");
  EXPECT_EQ(state().settings.tray, tray);  // the group read before the bad one is dropped too
  EXPECT_EQ(read_file(config()), before);
}

TEST_F(ImportDialog, AConfigCopyDocksItsPanelsInTheWindow) {
  choose_in_file_dialog(kFixtures / "config_docks.xml");
  testing::BoxAnswers answers({"OK"});
  click(control_of<QAbstractButton>(kDialog, kImportConfigButton));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Copy imported into your Pellucor profile.");
  EXPECT_EQ(state().docks[1].panels, (std::vector<uint32_t>{44080, 44084}));
  EXPECT_EQ(state().docks[1].selected, 44080u);
  EXPECT_EQ(state().docks[1].width, 250u);
  const std::string saved = read_file(config());
  EXPECT_NE(saved.find("44084"), std::string::npos);
}

}  // namespace
}  // namespace pellucor
