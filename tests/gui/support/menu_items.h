// The item of a command in a menu of the window (the menu bar or a popup),
// searched through its submenus by the command number it carries.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <cstdint>

#include "host/main_window.h"
#include "src/commands.h"
#include "src/desktop/state_cell.h"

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

// Chooses the command's item in the menu bar, as a click would, after the
// refresh that follows every edit or move (the items' states follow it).
// Null when the item is there and enabled; else what is wrong.
inline const char* choose_menu_command(const char* command) {
  event(6, 0, 0, nullptr);
  const Command* entry = command_entry_by_name(command);
  if (!entry) return "not in the commands table";
  QWidget* bar = host::host_state().main->menuWidget();
  if (!bar) return "no menu bar";
  QAction* item = find_menu_item(bar, entry->num);
  if (!item) return "not in the menu bar";
  if (!item->isEnabled()) return "greyed";
  item->trigger();
  QApplication::processEvents();
  QApplication::processEvents();
  return nullptr;
}

}  // namespace pellucor::testing_support
