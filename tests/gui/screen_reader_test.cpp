// The window as a screen reader meets it, read through Qt's accessibility
// interfaces in both languages: every button of every dialog has a name
// (a check box beside another control and a colour button too, a colour
// button by what its colour is for, not its colour code), the docked User
// Defined Language panel is named by its title, and the menu bar's quick
// buttons "＋ ▼ ✕" are in the tree, named, and do what a click does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenuBar>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/every_surface.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

using testing_support::control_of;
using testing_support::dialog_of;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

QAccessibleInterface* face_of(QObject* object) { return object ? QAccessible::queryAccessibleInterface(object) : nullptr; }

std::string text_of(QAccessibleInterface* face, QAccessible::Text which) {
  return face ? face->text(which).toStdString() : std::string();
}

class ScreenReader : public testing_support::WindowAtDefaultSize {
 protected:
  AppState& state() { return *state_cell_access()->state; }
};

// Each button of each dialog and panel, opened as a person opens it, has a
// name, and none is named by a colour code.
TEST_F(ScreenReader, EveryButtonOfEveryDialogHasANameThatIsNotAColourCode) {
  const QRegularExpression code(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  for (const bool spanish : {true, false}) {
    for (const testing_support::Surface& surface : testing_support::every_surface()) {
      state().settings.spanish = spanish;
      const std::string where = surface.name + (spanish ? ", Spanish" : ", English");
      ASSERT_TRUE(surface.open()) << where;
      QWidget* shown = surface.widget();
      std::vector<std::string> unnamed;
      for (auto* button : shown->findChildren<QAbstractButton*>()) {
        QWidget* dialog = button->parentWidget();
        if (!button->isVisibleTo(shown) || !dialog || dialog->objectName() != "PellucorDialog") continue;
        const QString name = QString::fromStdString(text_of(face_of(button), QAccessible::Name)).trimmed();
        if (name.isEmpty() || code.match(name).hasMatch())
          unnamed.push_back(std::to_string(button->property("pellucorControlId").toInt()) + " \"" + name.toStdString() +
                            "\"");
      }
      EXPECT_EQ(unnamed, std::vector<std::string>{}) << where;
      surface.close();
    }
  }
}

// What a screen reader reads of the Find dialog's check boxes that stand
// beside the find text and the buttons, and of colour buttons: the name of
// what each is for, and a colour button's colour as its description.
TEST_F(ScreenReader, ToggleBoxesAndColourButtonsAreReadByWhatTheyAreFor) {
  struct Case {
    const char* command;
    int tab;  // a button that opens the page or tab first, 0 for none
    int32_t kind, id;
    std::string spanish, english;
    std::string description_es, description_en;  // a colour button's colour
  };
  const Case cases[] = {
      {"IDM_SEARCH_FIND", 100, 1, 36, "Resaltar todas las coincidencias", "Highlight all matches"},
      {"IDM_SEARCH_FIND", 100, 1, 39, "Dos botones de búsqueda: ▲ y ▼", "Two find buttons: ▲ and ▼"},
      {"IDM_SEARCH_REPLACE", 101, 1, 37, "Sustituir sin pasar a la siguiente coincidencia",
       "Replace without moving to the next match"},
      {"IDM_SEARCH_REPLACE", 101, 1, 48, "Preguntar antes de sustituir en todos los archivos abiertos",
       "Ask before replacing in all opened documents"},
      {"IDM_LANGSTYLE_CONFIG_DLG", 0, 3, 2241, "Fondo", "Background", "rojo 255, verde 255, azul 255",
       "red 255, green 255, blue 255"},
  };
  for (const bool spanish : {true, false}) {
    state().settings.spanish = spanish;
    push_ui_state(state());
    for (const Case& c : cases) {
      testing_support::surfaces::command(c.command);
      if (c.tab) testing_support::surfaces::click(c.kind, c.tab);
      const std::string where = std::string(c.command) + " " + std::to_string(c.id) + (spanish ? ", Spanish" : ", English");
      QAccessibleInterface* face = face_of(control_of<QAbstractButton>(c.kind, c.id));
      ASSERT_NE(face, nullptr) << where;
      EXPECT_EQ(text_of(face, QAccessible::Name), spanish ? c.spanish : c.english) << where;
      if (!c.description_es.empty())
        EXPECT_EQ(text_of(face, QAccessible::Description), spanish ? c.description_es : c.description_en) << where;
      testing_support::surfaces::escape(c.kind);
    }
  }
}

// Docked beside the editors, the User Defined Language dialog is named by
// its title, as it is floating.
TEST_F(ScreenReader, TheDockedUserLanguagePanelIsNamedByItsTitle) {
  for (const bool spanish : {true, false}) {
    state().settings.spanish = spanish;
    const std::string title = spanish ? "Lenguaje definido por el usuario v.2.1" : "User Defined Language v.2.1";
    for (const bool docked : {true, false}) {
      testing_support::surfaces::command("IDM_LANG_USER_DLG");
      QDialog* dialog = dialog_of(11);
      ASSERT_TRUE(dialog && dialog->isVisible());
      if (dialog->isWindow() == docked) testing_support::surfaces::click(11, docked ? 20017 : 20001);
      ASSERT_EQ(!dialog->isWindow(), docked);
      EXPECT_EQ(text_of(face_of(dialog), QAccessible::Name), title) << (docked ? "docked" : "floating");
      testing_support::surfaces::command("IDM_LANG_USER_DLG");
      if (host::is_dialog_open(11)) testing_support::surfaces::escape(11);
    }
  }
}

// The main window's tree holds the menu bar, whose last child is the bar of
// quick buttons; each of those is named, and pressing "＋" through the
// screen reader opens a new tab as a click does.
TEST_F(ScreenReader, TheMenuBarsQuickButtonsAreInTheTreeNamedAndPressable) {
  struct Case {
    bool spanish;
    std::vector<std::string> names;
  };
  const Case cases[] = {{true, {"Nuevo", "Pestañas abiertas", "Cerrar"}}, {false, {"New", "Open tabs", "Close"}}};
  for (const Case& c : cases) {
    state().settings.spanish = c.spanish;
    refresh_menus(state());
    QApplication::processEvents();
    QAccessibleInterface* window = face_of(host::host_state().main);
    ASSERT_NE(window, nullptr);
    QAccessibleInterface* bar = nullptr;
    for (int i = 0; i < window->childCount(); ++i)
      if (QAccessibleInterface* child = window->child(i); child && child->role() == QAccessible::MenuBar) bar = child;
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->childCount(), 1);
    QAccessibleInterface* quick = bar->child(bar->childCount() - 1);
    ASSERT_TRUE(quick && quick->role() == QAccessible::MenuBar);
    EXPECT_EQ(quick->parent()->object(), bar->object());
    EXPECT_EQ(bar->indexOfChild(quick), bar->childCount() - 1);
    std::vector<std::string> names;
    for (int i = 0; i < quick->childCount(); ++i) names.push_back(text_of(quick->child(i), QAccessible::Name));
    EXPECT_EQ(names, c.names);
    // The first menu of the bar is named as it shows.
    EXPECT_EQ(text_of(bar->child(0), QAccessible::Name), c.spanish ? "Archivo" : "File");

    const size_t tabs = state().panes[state().active_pane].tabs.size();
    QAccessibleActionInterface* press = quick->child(0) ? quick->child(0)->actionInterface() : nullptr;
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(state().panes[state().active_pane].tabs.size(), tabs + 1);
  }
}

}  // namespace
}  // namespace pellucor
