#include "host/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <filesystem>

#include "host/host.h"
#include "host/view_bridge.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::answer_next_box;
using testing_support::SeenBox;

class Window : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(host::start_editor_views(), nullptr);
    ASSERT_TRUE(host::create_main_window());
  }
};
const auto* const window_env = ::testing::AddGlobalTestEnvironment(new Window);

TEST(MainWindow, HoldsViewZeroAndRunsTheLoopUntilClosed) {
  host::HostState& hs = host::host_state();
  ASSERT_TRUE(hs.main);
  EXPECT_EQ(hs.main->objectName(), "PellucorMain");
  EXPECT_EQ(std::string(host::main_title()), "Pellucor");
  QWidget* view0 = host::view_widget(0);
  ASSERT_NE(view0, nullptr);
  EXPECT_TRUE(hs.main->isAncestorOf(view0));

  auto state = std::make_unique<AppState>();
  new_document(*state);
  install_app_state(std::move(state));

  bool checked = false;
  QTimer::singleShot(1300, hs.main, [&] {
    EXPECT_TRUE(hs.main->isVisible());
    EXPECT_TRUE(view0->isVisible());
    EXPECT_TRUE(hs.started);
    EXPECT_GE(hs.fast_ticks, 10u);
    EXPECT_GE(hs.slow_ticks, 1u);
    // The icon, set after the first paint, is there once the window shows.
    EXPECT_FALSE(hs.main->windowIcon().isNull());
    // The view takes text.
    const char* text = "hola";
    host::send_view_message(0, 2001 /* SCI_ADDTEXT */, 4, reinterpret_cast<intptr_t>(text));
    EXPECT_EQ(host::send_view_message(0, 2006 /* SCI_GETLENGTH */, 0, 0), 4);
    checked = true;
    hs.main->close();  // raises the close event; the logic ends the loop
  });
  host::run_message_loop(0);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(hs.main->isVisible());
  take_app_state().reset();
}

// Ctrl+W on the one tab: with "quit when the last tab closes" on, the program
// quits as a close of the window does (the profile gets its settings and its
// session); with it off, a new empty tab takes the closed one's place.
TEST(MainWindow, ClosingTheLastTabQuitsOnlyWhenTheSettingSaysSo) {
  namespace fs = std::filesystem;
  host::HostState& hs = host::host_state();
  for (const bool quit_empty : {true, false}) {
    SCOPED_TRACE(quit_empty ? "quit when empty" : "keep open");
    char tmpl[] = "/tmp/pellucor-last-tab-XXXXXX";
    const fs::path profile = mkdtemp(tmpl);
    auto state = std::make_unique<AppState>();
    state->instance.folder = profile.string();
    state->settings.spanish = false;
    state->settings.bars.quit_empty = quit_empty;
    state->settings_lookup = build_settings_lookup(Profile::Windows, {});
    new_document(*state);
    const uint64_t first = state->panes[0].tabs.at(0).document;
    install_app_state(std::move(state));
    QWidget* view0 = host::view_widget(0);
    bool closed_by_test = false;
    size_t tabs_left = 0;
    uint64_t document_left = first;
    // Timers of this round only: they end with it.
    QTimer press, fallback;
    press.setSingleShot(true);
    fallback.setSingleShot(true);
    QObject::connect(&press, &QTimer::timeout, [&] {
      view0->setFocus();
      testing_support::press_key(view0, Qt::Key_W, Qt::ControlModifier, QString(QChar(23)));
      // The quit ran with the key, not on some later tick.
      if (quit_empty) EXPECT_TRUE(fs::exists(profile / "config.json"));
    });
    QObject::connect(&fallback, &QTimer::timeout, [&] {
      // Still running: what the window holds now, then the window's own close.
      const AppState& s = *state_cell_access()->state;
      tabs_left = s.panes[0].tabs.size() + s.panes[1].tabs.size();
      if (tabs_left) document_left = s.panes[0].tabs[0].document;
      closed_by_test = true;
      hs.main->close();
    });
    press.start(300);
    fallback.start(2500);
    host::run_message_loop(0);
    EXPECT_EQ(closed_by_test, !quit_empty);
    if (!quit_empty) {
      EXPECT_EQ(tabs_left, 1u);
      EXPECT_NE(document_left, first);
    }
    EXPECT_TRUE(fs::exists(profile / "config.json"));
    EXPECT_TRUE(fs::exists(profile / "session.json"));
    take_app_state().reset();
    fs::remove_all(profile);
  }
}

TEST(MainWindow, ClosingBeforeTheStateIsInstalledDoesNothing) {
  host::HostState& hs = host::host_state();
  hs.main->show();
  EXPECT_EQ(event(9, 0, 0, nullptr), 0);
  hs.main->close();
  EXPECT_TRUE(hs.main->isVisible());
  hs.main->hide();
}

TEST(MainWindow, PlacementSetBeforeShowingComesBackAndMonitorsAreReported) {
  int32_t areas[4 * 4] = {};
  ASSERT_GE(host::count_monitors(areas, 4), 1);
  EXPECT_GT(areas[2], 0);
  EXPECT_GT(areas[3], 0);
  host::set_window_placement(30, 40, 640, 480, false);
  int32_t area[4] = {};
  bool maximized = true;
  ASSERT_TRUE(host::get_window_placement(area, &maximized));
  EXPECT_EQ(area[0], 30);
  EXPECT_EQ(area[1], 40);
  EXPECT_EQ(area[2], 640);
  EXPECT_EQ(area[3], 480);
  EXPECT_FALSE(maximized);
  host::set_window_placement(30, 40, 640, 480, true);  // hidden: kept for the first showing
  ASSERT_TRUE(host::get_window_placement(area, &maximized));
  EXPECT_TRUE(maximized);
  host::set_window_placement(30, 40, 640, 480, false);
}

TEST(Desktop, WithoutAPortalTheDarkChoiceFollowsThePalette) {
  // The test session has no desktop portal: the palette's window colour answers.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const QPalette saved = QGuiApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  QGuiApplication::setPalette(dark);
  host::system_prefers_dark();  // the first call may still wait for the bus
  QApplication::processEvents();
  EXPECT_TRUE(host::system_prefers_dark());
  QPalette light = saved;
  light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  QGuiApplication::setPalette(light);
  EXPECT_FALSE(host::system_prefers_dark());
  QGuiApplication::setPalette(saved);
}

TEST(MainWindow, TitleChangesOnlyWhenDifferent) {
  host::set_main_title("a.txt - Pellucor");
  EXPECT_EQ(std::string(host::main_title()), "a.txt - Pellucor");
  host::set_main_title("Pellucor");
  EXPECT_EQ(std::string(host::main_title()), "Pellucor");
}

TEST(MessageBox, ShowsTheCallersChoicesAndEscapeGivesTheSafeOne) {
  struct Case {
    std::vector<std::string> choices;
    uint32_t safe;
    std::function<void(QMessageBox&)> act;
    uint32_t expected;
  };
  const Case cases[] = {
      {{"Sí", "No", "Cancelar"}, 2, testing_support::press_escape, 2},
      {{"Sí", "No", "Cancelar"}, 2, [](QMessageBox& b) { b.close(); }, 2},
      {{"Recargar", "Conservar"}, 1, testing_support::press_escape, 1},
      {{"Eliminar", "Cancelar"}, 1, [](QMessageBox& b) { b.buttons()[0]->click(); }, 0},
      {{"Uno", "Dos", "Tres", "Cuatro"}, 3, [](QMessageBox& b) { b.buttons()[2]->click(); }, 2},
      {{"OK"}, 0, testing_support::press_escape, 0},
  };
  for (const auto& c : cases) {
    SeenBox seen;
    answer_next_box(seen, c.act);
    EXPECT_EQ(message_box("Pellucor", "¿Seguro?", c.choices, c.safe), c.expected);
    EXPECT_EQ(seen.text, "¿Seguro?");
    auto labels = seen.buttons;
    std::sort(labels.begin(), labels.end());
    auto want = c.choices;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(labels, want);
  }
}

}  // namespace
}  // namespace pellucor
