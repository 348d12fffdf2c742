// Full screen, post-it and distraction-free: the three frame modes of the main
// window, kept in the application state and pushed to the window layer as
// interface flags (the window layer saves and restores the window's geometry).
#pragma once

#include <string_view>

namespace pellucor {

struct AppState;

// "POSTIT" and "FULLSCREENTOGGLE" toggle their mode (not in distraction-free
// mode); "DISTRACTIONFREE" toggles all three together (switching on only from
// the normal frame); "RESTORE" (the restore button, Escape) clears all three.
// After a change the interface state is pushed and the active pane's view
// takes the focus with its caret in sight. Any other name does nothing.
void set_frame_mode(AppState& state, std::string_view mode);

}  // namespace pellucor
