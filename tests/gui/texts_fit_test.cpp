// Every dialog and panel of the window, in Spanish and in English, at the
// window's default size: each opens and closes again; each label, button,
// check box, radio button, group box and drop-down list shows its whole
// text in the room its control gives it, no control reaches past its
// parent's edge, and no label shows the "&" that marks a mnemonic as a
// character of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/every_surface.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/small_screen.h"
#include "tests/gui/support/texts_fit.h"

namespace pellucor {
namespace {

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

using TextsFit = testing_support::WindowAtDefaultSize;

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

std::string rect_text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
         std::to_string(r.y());
}

// What of a shown surface a person cannot reach on the screen: its window
// past the screen's edges, and each control of a dialog in it that never
// comes wholly into view with that dialog's scroll bars.
std::vector<std::string> out_of_the_screen(QWidget* shown) {
  std::vector<std::string> out;
  const QRect screen = shown->screen()->availableGeometry();
  const QRect outer = shown->window()->frameGeometry();
  if (!screen.contains(outer)) out.push_back("window " + rect_text(outer) + " on a screen of " + rect_text(screen));
  std::vector<QWidget*> dialogs;
  if (shown->objectName() == "PellucorDialog") dialogs.push_back(shown);
  for (QWidget* w : shown->findChildren<QWidget*>())
    if (w->objectName() == "PellucorDialog" && w->isVisible() && w->property("pellucorDialogKind").toInt() != 15)
      dialogs.push_back(w);
  for (QWidget* dialog : dialogs)
    for (const std::string& control : testing_support::out_of_reach(dialog)) out.push_back(control + " out of reach");
  return out;
}

// A menu opened at `at`: what of it lies past the screen's edges or in a
// second column; then the same of each of its submenus opened beside its item.
void look_at_menu(QMenu* menu, QPoint at, const std::string& where, std::vector<std::string>& out, int depth = 0) {
  menu->popup(at);
  QApplication::processEvents();
  const QRect screen = menu->screen()->availableGeometry();
  if (!screen.contains(menu->geometry())) out.push_back(where + ": " + rect_text(menu->geometry()));
  std::set<int> columns;
  for (QAction* action : menu->actions())
    if (action->isVisible() && !action->isSeparator()) columns.insert(menu->actionGeometry(action).x());
  if (columns.size() > 1) out.push_back(where + ": " + std::to_string(columns.size()) + " columns");
  for (QAction* action : menu->actions()) {
    if (!action->menu() || !action->isVisible() || !action->isEnabled() || depth == 2) continue;
    const QPoint beside = menu->mapToGlobal(menu->actionGeometry(action).topRight());
    look_at_menu(action->menu(), beside, where + " > " + action->text().toStdString(), out, depth + 1);
  }
  menu->hide();
  QApplication::processEvents();
}

// On the tests' screen of 800 x 600 with the window filling it, in both
// languages: every dialog and panel stands on the screen and brings each of
// its controls into view (a dialog larger than the screen scrolls over its
// content), and each menu of the menu bar and of its quick buttons, and
// each of their submenus, opens on the screen in one column.
TEST_F(TextsFit, OnAnEightHundredBySixHundredScreenEveryDialogAndMenuFitsOrScrolls) {
  if (!testing_support::screen_is(800, 600)) return testing_support::run_again_on_screen(800, 600);
  // The window fills the screen, its frame included.
  QMainWindow* main = host::host_state().main;
  const QRect outer = main->frameGeometry(), inner = main->geometry();
  main->setGeometry(main->screen()->availableGeometry().marginsRemoved(
      QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
               outer.bottom() - inner.bottom())));
  QApplication::processEvents();
  for_every_surface([](QWidget* shown, const std::string& where) {
    EXPECT_EQ(out_of_the_screen(shown), std::vector<std::string>{}) << where;
  });
  for (const bool spanish : {true, false}) {
    state_cell_access()->state->settings.spanish = spanish;
    refresh_menus(*state_cell_access()->state);
    auto* bar = qobject_cast<QMenuBar*>(main->menuWidget());
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> out;
    std::vector<std::pair<QMenuBar*, QAction*>> menus;
    for (QAction* action : bar->actions()) menus.emplace_back(bar, action);
    if (auto* quick = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner)))
      for (QAction* action : quick->actions()) menus.emplace_back(quick, action);
    for (const auto& [owner, action] : menus)
      if (action->menu())
        look_at_menu(action->menu(), owner->mapToGlobal(owner->actionGeometry(action).bottomLeft()),
                     action->text().toStdString(), out);
    EXPECT_EQ(out, std::vector<std::string>{}) << (spanish ? "Spanish" : "English");
  }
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
