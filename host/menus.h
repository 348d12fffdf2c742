// The main window's menu bar as the window layer builds it (host/menus.cpp).
#pragma once

namespace pellucor::host {

// Shows the installed menu bar when the interface flags show the menu bar
// (0x40), hides it otherwise.
void apply_menu_bar_visibility();

}  // namespace pellucor::host
