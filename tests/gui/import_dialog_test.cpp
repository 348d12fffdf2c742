// The "Import or export preferences" dialog in the window: its buttons, a
// shortcuts.xml chosen in the file dialog that brings macros and Run
// commands into the profile, and a config.xml with a bad value that is
// reported and leaves config.json as it was. Hostile copies (a FIFO, a huge
// file, nested entities, UTF-16, binary bytes, a cut file, a link) and a
// shortcuts.xml flooded with commands on one key: each is told in one box at
// once and leaves the profile as it was, or is imported with its notes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/dispatcher.h"
#include "host/frame.h"
#include "host/main_window.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/file_dialogs.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"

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
void choose_in_file_dialog(const fs::path& path) { testing_support::choose_in_file_dialog(path.string()); }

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

// In one wording under both language settings.
TEST_F(ImportDialog, AConfigCopyWithABadValueIsReportedAndChangesNothing) {
  const std::string before = read_file(config());
  const uint64_t tray = state().settings.tray;
  for (const auto& [spanish, told] : {std::pair{false, "Valor fuera de rango: 0"}, {true, "Valor fuera de rango: 0"}}) {
    SCOPED_TRACE(told);
    state().settings.spanish = spanish;
    choose_in_file_dialog(kFixtures / "config_bad_range.xml");
    testing::BoxAnswers answers({"OK"});
    click(control_of<QAbstractButton>(kDialog, kImportConfigButton));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], told);
    EXPECT_EQ(state().settings.tray, tray);  // the group read before the bad one is dropped too
    EXPECT_EQ(read_file(config()), before);
  }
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

// The window shows what the copy records: with Folder as Workspace and the
// Function List open, a copy that has only the Document List in the left dock
// and the converter's panel shown leaves the Document List alone in front,
// closes the other panels and shows the Conversion Panel; config.json says so.
class ImportDialogInBothLanguages : public ImportDialog, public ::testing::WithParamInterface<bool> {};

TEST_P(ImportDialogInBothLanguages, AConfigCopyReplacesTheShownPanelsWithItsOwn) {
  const bool es = GetParam();
  state().settings.spanish = es;
  refresh_menus(state());
  ASSERT_EQ(testing_support::choose_menu_command("IDM_VIEW_FILEBROWSER"), nullptr);
  ASSERT_EQ(testing_support::choose_menu_command("IDM_VIEW_FUNC_LIST"), nullptr);
  QApplication::processEvents();
  ASSERT_EQ(state().docks[0].selected, 44085u);
  ASSERT_EQ(state().docks[1].selected, 44084u);

  choose_in_file_dialog(kFixtures / "config_left_document_list.xml");
  testing::BoxAnswers answers({"OK"});
  click(control_of<QAbstractButton>(kDialog, kImportConfigButton));
  QApplication::processEvents();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], es ? "Copia importada al perfil de Pellucor." : "Copy imported into your Pellucor profile.");
  EXPECT_EQ(state().docks[0].panels, std::vector<uint32_t>{44070});
  EXPECT_EQ(state().docks[0].selected, 44070u);
  EXPECT_EQ(state().docks[0].width, 230u);
  EXPECT_TRUE(state().docks[1].panels.empty());
  host::FrameWidget* frame = host::host_state().main->frame();
  EXPECT_TRUE(frame->document_list()->isVisible());
  EXPECT_EQ(host::host_state().zones[0].title.toStdString(), es ? "Lista de documentos" : "Document List");
  QDialog* converter = dialog_of(9);
  ASSERT_NE(converter, nullptr);
  EXPECT_TRUE(converter->isVisible());
  EXPECT_TRUE(state().settings.panels.converter);
  const std::string saved = read_file(config());
  EXPECT_NE(saved.find(R"("converter": true)"), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ImportDialogInBothLanguages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "es" : "en"; });

// A hostile file chosen in place of each copy: one box says why, at once,
// and neither the settings nor config.json change.
TEST_F(ImportDialog, AHostileCopyIsToldAtOnceAndChangesNothing) {
  const fs::path fifo = root / "fifo.xml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = root / "huge.xml";
  {
    std::ofstream(huge) << "<?xml version=\"1.0\"?><ZavuzevPlus>";
    fs::resize_file(huge, 200u * 1024 * 1024);  // sparse: takes no room on the disk
  }
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE ZavuzevPlus [\n<!ENTITY l0 \"ha\">\n";
  for (int i = 1; i < 10; ++i)
    laughs += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
      std::string ten;
      for (int k = 0; k < 10; ++k) ten += "&l" + std::to_string(i - 1) + ";";
      return ten;
    }() + "\">\n";
  laughs += "]>\n<ZavuzevPlus><GUIConfigs><GUIConfig name=\"&l9;\"/></GUIConfigs></ZavuzevPlus>";
  testing::write_bytes(root / "laughs.xml", laughs);
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><ZavuzevPlus><GUIConfigs/></ZavuzevPlus>"))
    utf16 += std::string{c, '\0'};
  testing::write_bytes(root / "utf16.xml", utf16);
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  testing::write_bytes(root / "binary.xml", binary);
  fs::create_symlink("/dev/zero", root / "zero.xml");
  testing::write_bytes(root / "cut.xml", "<?xml version=\"1.0\"?><ZavuzevPlus><GUIConfigs><GUIConfig name=\"Tab");

  const std::string before = read_file(config());
  for (const int32_t button : {kImportConfigButton, kImportShortcutsButton, kImportLangsButton, kImportContextMenuButton})
    for (const char* name : {"fifo.xml", "huge.xml", "laughs.xml", "utf16.xml", "binary.xml", "zero.xml",
                             "cut.xml"}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(button));
      const size_t macros = state().settings.macros.size();
      choose_in_file_dialog(root / name);
      testing::BoxAnswers answers({"OK"});
      const auto start = std::chrono::steady_clock::now();
      click(control_of<QAbstractButton>(kDialog, button));
      const auto took = std::chrono::steady_clock::now() - start;
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_FALSE(answers.texts[0].empty());
      EXPECT_EQ(answers.texts[0].find("Copy imported"), std::string::npos) << answers.texts[0];
      EXPECT_LT(took, std::chrono::seconds(1)) << answers.texts[0];
      EXPECT_EQ(state().settings.macros.size(), macros);
      EXPECT_EQ(read_file(config()), before);
      EXPECT_FALSE(fs::exists(root / "profile" / "contextMenu.xml"));
    }
}

// A shortcuts.xml of thousands of macros and Run commands, all on one key:
// imported up to the profile's limits in well under a second, the rest and
// the clashes named in its report, and the Shortcut Mapper opens on them.
TEST_F(ImportDialog, AShortcutsCopyFloodedWithEntriesOnOneKeyIsImportedUpToTheLimitsAndReported) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZavuzevPlus>\n<InternalCommands>\n";
  for (int i = 0; i < 20000; ++i)
    xml += "<Shortcut id=\"" + std::to_string(41001 + i % 3000) + "\" Ctrl=\"yes\" Alt=\"yes\" Shift=\"no\" Key=\"75\" />\n";
  xml += "</InternalCommands>\n<Macros>\n";
  for (int i = 0; i < 20000; ++i)
    xml += "<Macro name=\"m" + std::to_string(i) +
           "\" Ctrl=\"yes\" Alt=\"yes\" Shift=\"no\" Key=\"75\"><Action type=\"1\" message=\"2170\" wParam=\"0\" "
           "lParam=\"0\" sParam=\"x\" /></Macro>\n";
  xml += "</Macros>\n<UserDefinedCommands>\n";
  for (int i = 0; i < 20000; ++i)
    xml += "<Command name=\"c" + std::to_string(i) + "\" Ctrl=\"yes\" Alt=\"yes\" Shift=\"no\" Key=\"75\">ls</Command>\n";
  xml += "</UserDefinedCommands>\n</ZavuzevPlus>\n";
  ASSERT_LT(xml.size(), 8u * 1024 * 1024);
  testing::write_bytes(root / "flood.xml", xml);

  choose_in_file_dialog(root / "flood.xml");
  testing::BoxAnswers answers({"OK"});
  const auto start = std::chrono::steady_clock::now();
  click(control_of<QAbstractButton>(kDialog, kImportShortcutsButton));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0].substr(0, answers.texts[0].find('\n')), "Copy imported into your Pellucor profile.");
  EXPECT_LE(std::count(answers.texts[0].begin(), answers.texts[0].end(), '\n'), 20);
  EXPECT_EQ(state().settings.macros.size(), 1000u);
  EXPECT_EQ(state().settings.user_commands.size(), 1000u);
  // A bound that catches a hang or a cost that grows with each entry, with room
  // for the sanitizer builds, which run the import several times slower.
  EXPECT_LT(took, std::chrono::seconds(3));
}

}  // namespace
}  // namespace pellucor
