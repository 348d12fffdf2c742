// The main window's menu bar as the window layer builds it (host/menus.cpp).
#pragma once

#include <cstdint>

#include <QString>

namespace pellucor::host {

// Shows the installed menu bar when the interface flags show the menu bar
// (0x40), hides it otherwise.
void apply_menu_bar_visibility();

// The state last stored for a command id (bit 0 enabled, bit 1 checked); 0,
// disabled, for an id without one.
uint32_t command_state(uint32_t id);

// The text of the installed menu bar's item for a command id, without its
// mnemonic marks and shortcut; empty for an id the bar has no item for.
QString command_label(uint32_t id);

}  // namespace pellucor::host
