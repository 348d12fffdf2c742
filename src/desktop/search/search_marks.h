// The Search-menu commands on marks and lines of the active view: moving
// between bookmarks and changed lines, toggling and clearing bookmarks,
// braces, and marking text with the five token styles.
//
// They work on the editor views: use_editor_views (program/views_start.h)
// registers them with the command table once the views exist.
#pragma once

#include <string_view>

namespace pellucor {

struct AppState;

// Runs the command named without its "IDM_SEARCH_" prefix ("NEXT_BOOKMARK",
// "MARKALLEXT2", "GONEXTMARKER_DEF", ...). False when the name is none of
// these commands.
bool run_mark_command(AppState& state, std::string_view name);

// Registers these commands with the command table.
void register_mark_commands();

}  // namespace pellucor
