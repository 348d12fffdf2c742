// The refresh after a change: the window title, the six status-bar parts,
// the tab entries of the active tabs, the line-number margin and the panels
// that follow the active document, each sent to the window layer, which
// repaints only what changed; and what the stale marks of the application
// state name (state.stale), shown once. It reads the editor views.
#pragma once

#include <array>
#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

// The six part texts for the active document (empty for a part switched off).
std::array<std::string, 6> status_bar_texts(AppState& state);
// "<*><name> - Pellucor< - addition>".
std::string window_title(AppState& state);

// Refreshes the title, the status bar and the panels that follow the active
// document, with whatever else state.stale marks (show_current_state).
void refresh_status_bar(AppState& state);

// Shows what the marks of state.stale say is out of date, once, and clears
// them; nothing when none is set.
void show_current_state(AppState& state);

}  // namespace pellucor
