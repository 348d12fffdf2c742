// The main window's menu bar as the window layer builds it (host/menus.cpp).
#pragma once

#include <cstdint>

namespace pellucor::host {

// Shows the installed menu bar when the interface flags show the menu bar
// (0x40), hides it otherwise.
void apply_menu_bar_visibility();

// The state last stored for a command id (bit 0 enabled, bit 1 checked); 0,
// disabled, for an id without one.
uint32_t command_state(uint32_t id);

}  // namespace pellucor::host
