// The text tools of the Tools, Edit and Plugins menus that work on the active
// pane's view: the digest commands (Tools: MD5, SHA-1, SHA-256, SHA-512),
// Search on Internet, the Column Editor and the native plug-in commands.
//
// They talk to the editor views: install_text_tools registers them with the
// command table when the views start.
#pragma once

#include <string_view>

namespace pellucor {

struct AppState;

// IDM_TOOL_<algorithm>_<action> without its "IDM_TOOL_" prefix: the digest of
// the one selection to the clipboard, or the digest dialog in text or file
// mode. Any other tail does nothing.
void run_digest_command(AppState& state, std::string_view tail);

// Searches the selection, or the word at the caret (which becomes the
// selection), with the chosen engine in the browser. Nothing with several
// selections or a blank text.
void search_on_internet(AppState& state);

void install_text_tools();

}  // namespace pellucor
