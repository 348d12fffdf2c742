// Every dialog and panel of the window, in Spanish and in English, at the
// window's default size: each opens and closes again; each label, button,
// check box, radio button, group box and drop-down list shows its whole
// text in the room its control gives it, no control reaches past its
// parent's edge, and no label shows the "&" that marks a mnemonic as a
// character of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/every_surface.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/texts_fit.h"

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

// Opens every surface in Spanish, then in English, hands its widget to
// `look` with where it is, closes it again and then calls `closed`.
void for_every_surface(const std::function<void(QWidget*, const std::string&)>& look,
                       const std::function<void(const std::string&)>& closed = {}) {
  for (const bool spanish : {true, false}) {
    for (const testing_support::Surface& surface : testing_support::every_surface()) {
      state_cell_access()->state->settings.spanish = spanish;
      const std::string where = surface.name + (spanish ? ", Spanish" : ", English");
      ASSERT_TRUE(surface.open()) << where << " did not open";
      QWidget* shown = surface.widget();
      ASSERT_TRUE(shown && shown->isVisible()) << where;
      look(shown, where);
      // With PELLUCOR_SCREENSHOTS=<folder>, each one is saved there for a look by eye.
      if (const char* folder = std::getenv("PELLUCOR_SCREENSHOTS"))
        shown->grab().save(QString("%1/%2.png").arg(folder, QString::fromStdString(where)));
      surface.close();
      if (closed) closed(where);
    }
  }
}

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
  for_every_surface([](QWidget*, const std::string&) {},
                    [&](const std::string& where) {
                      EXPECT_EQ(open_dialogs(), std::vector<std::string>{}) << "left open after " << where;
                    });
}

TEST_F(TextsFit, EveryDialogAndPanelShowsItsWholeTextsInBothLanguagesAtTheDefaultSize) {
  for_every_surface([](QWidget* shown, const std::string& where) {
    EXPECT_EQ(testing_support::cut_texts(shown), std::vector<std::string>{}) << where;
  });
}

// The project panel's path dialog, opened from a file entry's row menu,
// speaks the interface's language: its title and both buttons.
TEST_F(TextsFit, ThePathDialogOfAFileEntrySpeaksTheInterfacesLanguage) {
  struct Case {
    bool spanish;
    std::string title, ok, cancel;
  };
  const Case cases[] = {{true, "Cambiar la ruta completa del archivo", "Aceptar", "Cancelar"},
                        {false, "Change file full path name", "OK", "Cancel"}};
  for (const testing_support::Surface& surface : testing_support::every_surface()) {
    if (surface.name != "Change file full path name") continue;
    for (const Case& c : cases) {
      state_cell_access()->state->settings.spanish = c.spanish;
      ASSERT_TRUE(surface.open()) << c.title;
      QWidget* dialog = surface.widget();
      EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
      auto* ok = testing_support::control_of<QAbstractButton>(31, 1);
      auto* cancel = testing_support::control_of<QAbstractButton>(31, 2);
      ASSERT_TRUE(ok && cancel);
      EXPECT_EQ(ok->text().remove('&').toStdString(), c.ok);
      EXPECT_EQ(cancel->text().remove('&').toStdString(), c.cancel);
      surface.close();
    }
    return;
  }
  FAIL() << "no path dialog among the surfaces";
}

}  // namespace
}  // namespace pellucor
