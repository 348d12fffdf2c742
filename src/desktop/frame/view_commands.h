// The View-menu and tab commands: moving between tabs and panes, moving and
// cloning a tab to the other pane, zoom, synchronized scrolling, monitoring,
// folding, hidden lines, tab colours, docking panels and the view options kept
// in the settings (some of them per pane).
//
// The handlers work on the editor views: use_editor_views
// (program/views_start.h) registers them once the views exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellucor {

struct AppState;

// Runs the command named by the identifier without its "IDM_VIEW_" prefix
// ("TAB_NEXT", "ZOOMIN", "FOLD_3", "TAB_COLOUR_2", "WRAP_SYMBOL", ...). False
// when the name is none of these commands.
bool run_view_command(AppState& state, std::string_view name);

// A click in a pane's bookmark margin on `line`: the hidden block marked there
// is shown again, in the other pane too when it shows the same document
// (false when the line marks none); or the line's bookmark is toggled.
bool reveal_hidden_block(AppState& state, uint32_t pane, size_t line);
void toggle_bookmark(AppState& state, uint32_t pane, size_t line);

// Registers the View-menu commands that are built with the command table.
void register_view_commands();

// The command number of a docking panel by its short name ("DOC_MAP" 44080,
// "FUNC_LIST" 44084, ...); 42050 (no panel) for any other name.
uint32_t panel_command_id(std::string_view name);
// The dock (0 left, 1 right) a panel number is shown in.
uint32_t panel_dock_of(uint32_t panel);

// The offset between the two panes' views for synchronized scrolling: the
// first visible line of pane 0 minus that of pane 1, or with `horizontal`
// their horizontal offsets in character widths.
int64_t scroll_sync_offset(AppState& state, bool horizontal);

}  // namespace pellucor
