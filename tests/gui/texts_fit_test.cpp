// Every dialog and panel of the window, in Spanish and in English, at the
// window's default size.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/every_surface.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr int kDefaultWidth = 1166, kDefaultHeight = 756;

class TextsFit : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::show_window_with_new_document();
    host::host_state().main->resize(kDefaultWidth, kDefaultHeight);
    QApplication::processEvents();
  }
  void TearDown() override {
    take_app_state().reset();
    host::host_state().main->hide();
  }
};

// The list of surfaces itself: each comes up, shows, and is gone again
// when closed, so the next one starts from the bare window.
TEST_F(TextsFit, EverySurfaceOpensAndClosesInBothLanguages) {
  auto open_dialogs = [] {
    std::vector<std::string> open;
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == "PellucorDialog" && w->isVisible() && w->property("pellucorDialogKind").toInt() != 15)
        open.push_back(std::to_string(w->property("pellucorDialogKind").toInt()) + " " + w->windowTitle().toStdString());
    return open;
  };
  for (const bool spanish : {true, false}) {
    for (const testing_support::Surface& surface : testing_support::every_surface()) {
      state_cell_access()->state->settings.spanish = spanish;
      const std::string where = surface.name + (spanish ? ", Spanish" : ", English");
      ASSERT_TRUE(surface.open()) << where << " did not open";
      QWidget* shown = surface.widget();
      ASSERT_TRUE(shown && shown->isVisible()) << where;
      surface.close();
      EXPECT_EQ(open_dialogs(), std::vector<std::string>{}) << "left open after " << where;
    }
  }
}

}  // namespace
}  // namespace pellucor
