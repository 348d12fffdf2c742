// The item of a command in a menu of the window (the menu bar or a popup),
// searched through its submenus by the command number it carries.
#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <cstdint>

namespace pellucor::testing_support {

inline QAction* find_menu_item(QWidget* menu, uint32_t id) {
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      if (QAction* inner = find_menu_item(action->menu(), id)) return inner;
    } else if (!action->isSeparator() && action->data().toUInt() == id) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace pellucor::testing_support
