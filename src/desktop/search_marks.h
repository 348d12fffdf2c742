// The Search-menu commands on marks and lines of the active view: moving
// between bookmarks and changed lines, toggling and clearing bookmarks,
// braces, and marking text with the five token styles.
//
// They talk to the editor views, which core tests do not link: the search
// commands reach them through mark_command_handler(), which
// install_find_views fills once the views exist.
#pragma once

#include <string_view>

namespace pellucor {

struct AppState;

// Runs the command named without its "IDM_SEARCH_" prefix ("NEXT_BOOKMARK",
// "MARKALLEXT2", "GONEXTMARKER_DEF", ...). False when the name is none of
// these commands.
bool run_mark_command(AppState& state, std::string_view name);

using MarkCommandHandler = bool (*)(AppState&, std::string_view name);
inline MarkCommandHandler& mark_command_handler() {
  static MarkCommandHandler handler = nullptr;
  return handler;
}

}  // namespace pellucor
