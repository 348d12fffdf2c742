// The Edit menu's commands on the active pane's view that are not text
// transformations (those are in src/desktop/editing/lines.h): undo and redo, the
// clipboard (plain, column rows over several selections, binary, HTML and
// RTF), line moves and duplication, indentation, joining and splitting,
// multi-selection, the date and time, blank lines, the copies of names and
// paths, and the read-only states.
//
// Text Direction RTL and LTR have no handler: the editor views cannot lay text
// out right to left (see set_view_rtl_layout in host/view_bridge.h), so the
// commands are unavailable.
//
// They talk to the editor views, so they are registered with the command table
// (install_edit_commands) once the views exist.
#pragma once

#include <string_view>

namespace pellucor {

struct AppState;

// Runs the command named without its "IDM_EDIT_" prefix ("COPY", "RTL", ...).
// False when the name is none of these commands.
bool run_edit_command(AppState& state, std::string_view name);

// Registers the commands above with the command table.
void install_edit_commands();

// The line ends of the active view converted to `mode` (0 CR LF, 1 CR, 2 LF),
// which becomes the view's mode for new lines; nothing in a read-only view.
void convert_line_ends(AppState& state, int mode);

}  // namespace pellucor
