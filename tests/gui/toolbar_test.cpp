// The toolbar of the real window as a person meets it: its buttons and
// separators in the order of the commands table, each with its icon, the
// tool tip with the shortcut, a click that runs the command, greyed buttons
// whose command cannot run, the chevron of a narrow window with its menu, and
// the tray menu. With PELLUCOR_SCREENSHOTS=<folder>, the window is saved there
// in the light and the dark look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/toolbar.h"
#include "host/tray.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

host::MainWindow& window() { return *host::host_state().main; }
host::FrameWidget& frame() { return *window().frame(); }
QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The offscreen platform cannot grab the keyboard for an open popup, and says so on every event.
struct QuietPopups {
  QuietPopups() {
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      if (previous && !text.contains("grabbing the keyboard")) previous(type, context, text);
    });
  }
  ~QuietPopups() { qInstallMessageHandler(previous); }
  static inline QtMessageHandler previous = nullptr;
};

class Toolbar : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-toolbar-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override {
    take_app_state().reset();
    window().hide();
    fs::remove_all(root);
  }

  // The window with one document (the file `path` when given), its menus,
  // toolbar and item states as the start-up builds them.
  void show(bool dark = false, const fs::path& path = {}) {
    auto owned = std::make_unique<AppState>();
    owned->settings.spanish = false;
    owned->settings.dark = dark;
    state = owned.get();
    if (path.empty()) {
      view0 = testing_support::show_window_with_new_document(std::move(owned));
    } else {
      ASSERT_TRUE(open_paths(*state, path.string()));
      state->settings_lookup = build_settings_lookup(Profile::Windows, {});
      install_app_state(std::move(owned));
      window().show();
      QApplication::processEvents();
      view0 = host::view_widget(0);
      view0->setFocus();
    }
    window().resize(1000, 600);
    refresh_menus(*state);
    push_ui_state(*state);
    refresh_status_bar(*state);
    QApplication::processEvents();
  }

  static ToolbarLayout layout() { return host::toolbar_layout(frame().width(), frame().layout().top_band); }

  static QRect button_of(const char* command) {
    const uint32_t id = command_entry_by_name(command)->num;
    const auto entries = host::toolbar_entries();
    const ToolbarLayout shown = layout();
    for (size_t i = 0; i < shown.fitting; ++i)
      if (entries[i].id == id) return qrect(shown.entries[i]);
    return {};
  }

  static bool uniform(const QImage& image, const QRect& area) {
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (image.pixel(x, y) != first) return false;
    return true;
  }

  static void save_shot(const char* name) {
    if (const char* dir = std::getenv("PELLUCOR_SCREENSHOTS"))
      window().grab().save(QString("%1/%2.png").arg(QString::fromUtf8(dir), name));
  }

  fs::path root;
  AppState* state = nullptr;
  QWidget* view0 = nullptr;
};

TEST_F(Toolbar, ShowsTheButtonsAndSeparatorsOfTheCommandsTableInOrder) {
  show();
  const auto entries = host::toolbar_entries();
  const auto& rows = commands_catalogue().toolbar;
  ASSERT_EQ(entries.size(), rows.size());
  const ToolbarLayout shown = layout();
  ASSERT_EQ(shown.fitting, rows.size()) << "a 1000 pixel window shows every button";
  EXPECT_TRUE(shown.chevron.empty());
  const QImage image = frame().grab().toImage();
  int32_t x = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].command.empty() ? std::string("separator") : rows[i].command);
    const QRect r = qrect(shown.entries[i]);
    EXPECT_EQ(r.left(), x) << "left to right, one after the other";
    x = r.right() + 1;
    if (rows[i].command.empty()) {
      EXPECT_EQ(entries[i].id, 0u);
      EXPECT_EQ(r.width(), 8);
      // A one-pixel line stands for the separator.
      EXPECT_FALSE(uniform(image, r));
      continue;
    }
    EXPECT_EQ(entries[i].id, command_entry_by_name(rows[i].command)->num);
    EXPECT_TRUE(entries[i].has_icon);
    // Its icon is painted where the button is.
    EXPECT_FALSE(uniform(image, QRect(r.left() + 3, 3, 16, 16)));
  }
}

TEST_F(Toolbar, TheNewButtonsToolTipIsItsLabelWithItsShortcut) {
  show();
  const QRect r = button_of("IDM_FILE_NEW");
  ASSERT_FALSE(r.isEmpty());
  QHelpEvent help(QEvent::ToolTip, r.center(), frame().mapToGlobal(r.center()));
  QApplication::sendEvent(&frame(), &help);
  EXPECT_EQ(QToolTip::text(), "New (Ctrl+N)");
  QToolTip::hideText();
}

TEST_F(Toolbar, ClickingSaveWritesTheFile) {
  const fs::path file = root / "notes.txt";
  std::ofstream(file) << "old\n";
  show(false, file);
  const QRect save = button_of("IDM_FILE_SAVE");
  ASSERT_FALSE(save.isEmpty());
  EXPECT_EQ(host::command_state(command_entry_by_name("IDM_FILE_SAVE")->num) & 1, 0u) << "nothing to save yet";
  host::send_view_message(0, 2170 /* SCI_REPLACESEL */, 0, reinterpret_cast<intptr_t>("new "));
  refresh_status_bar(*state);
  QApplication::processEvents();
  ASSERT_EQ(host::command_state(command_entry_by_name("IDM_FILE_SAVE")->num) & 1, 1u);
  QTest::mouseClick(&frame(), Qt::LeftButton, Qt::NoModifier, save.center());
  QApplication::processEvents();
  EXPECT_EQ(read_bytes(file), "new old\n");
}

TEST_F(Toolbar, AButtonWhoseCommandCannotRunIsGreyAndItsClickDoesNothing) {
  show();
  // Nothing to undo in a new document.
  const uint32_t undo = command_entry_by_name("IDM_EDIT_UNDO")->num;
  ASSERT_EQ(host::command_state(undo) & 1, 0u);
  const QRect r = button_of("IDM_EDIT_UNDO");
  const QImage image = frame().grab().toImage();
  for (int y = 3; y < 19; ++y)
    for (int x = r.left() + 3; x < r.left() + 19; ++x) {
      const QColor c = image.pixelColor(x, y);
      ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << "grey at " << x << "," << y;
    }
  // Every button of the table: enabled only when its command would run.
  for (const ToolbarRow& row : commands_catalogue().toolbar) {
    if (row.command.empty()) continue;
    const uint32_t id = command_entry_by_name(row.command)->num;
    EXPECT_EQ(host::command_state(id) & 1, menu_item_state(*state, row.command) & 1) << row.command;
  }
  // With text typed there is nothing to redo: Redo stays grey and its click does nothing.
  host::send_view_message(0, 2170 /* SCI_REPLACESEL */, 0, reinterpret_cast<intptr_t>("typed"));
  refresh_status_bar(*state);
  const uint32_t redo = command_entry_by_name("IDM_EDIT_REDO")->num;
  ASSERT_EQ(host::command_state(undo) & 1, 1u);
  ASSERT_EQ(host::command_state(redo) & 1, 0u);
  QTest::mouseClick(&frame(), Qt::LeftButton, Qt::NoModifier, button_of("IDM_EDIT_REDO").center());
  QApplication::processEvents();
  EXPECT_EQ(testing_support::view_text(0), "typed");
  // Undo, enabled now, undoes.
  QTest::mouseClick(&frame(), Qt::LeftButton, Qt::NoModifier, r.center());
  QApplication::processEvents();
  EXPECT_EQ(testing_support::view_text(0), "");
}

TEST_F(Toolbar, ANarrowWindowShowsTheChevronAndItsMenuOfTheHiddenButtons) {
  show();
  window().resize(300, 500);
  QApplication::processEvents();
  const ToolbarLayout shown = layout();
  ASSERT_FALSE(shown.chevron.empty());
  ASSERT_LT(shown.fitting, commands_catalogue().toolbar.size());
  EXPECT_LE(shown.entries[shown.fitting - 1].right, frame().width() - 18);
  const QImage image = frame().grab().toImage();
  EXPECT_FALSE(uniform(image, QRect(frame().width() - 15, 0, 15, 17))) << "the chevron is drawn";

  QuietPopups quiet;
  QStringList items;
  QTimer::singleShot(50, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    for (QAction* action : popup->actions())
      if (!action->isSeparator()) items << action->text().section('\t', 0, 0);
    popup->hide();
  });
  QTest::mouseClick(&frame(), Qt::LeftButton, Qt::NoModifier, qrect(shown.chevron).center());
  QApplication::processEvents();
  // The commands of the buttons that did not fit, as the menus label them.
  QStringList expected;
  const auto& rows = commands_catalogue().toolbar;
  for (size_t i = shown.fitting; i < rows.size(); ++i)
    if (!rows[i].command.empty()) expected << QString::fromStdString(command_entry_by_name(rows[i].command)->en);
  EXPECT_EQ(items, expected);
}

TEST_F(Toolbar, TheTrayMenuHoldsItsEntriesAndAChoiceRunsIt) {
  show();
  QMenu* menu = host::tray_menu();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << (action->isSeparator() ? "|" : action->text());
  EXPECT_EQ(texts, (QStringList{"Activate", "|", "New", "New and Paste", "Open...", "Find in Files...", "|", "Close"}));
  const size_t tabs = state->panes[0].tabs.size();
  menu->actions()[2]->trigger();  // New
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(state->panes[0].tabs.size(), tabs + 1);
  // This desktop has no tray: the window cannot hide there.
  EXPECT_FALSE(host::hide_to_tray(false));
  EXPECT_TRUE(window().isVisible());
}

TEST_F(Toolbar, ScreenshotsOfTheLightAndTheDarkWindow) {
  if (!std::getenv("PELLUCOR_SCREENSHOTS")) GTEST_SKIP() << "PELLUCOR_SCREENSHOTS not set";
  show(false);
  save_shot("toolbar-light");
  take_app_state().reset();
  show(true);
  save_shot("toolbar-dark");
  state->settings.bars.icons.dark.icons = 3;  // filled, large
  refresh_menus(*state);
  push_ui_state(*state);
  refresh_status_bar(*state);
  QApplication::processEvents();
  save_shot("toolbar-dark-large");
}

}  // namespace
}  // namespace pellucor
