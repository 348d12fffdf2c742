// Command-number routing: menu, toolbar, tray and context-menu numbers reach
// the panel, dialog, plug-in, language, tab and recent-file ranges that own
// them, and every other number of the commands table runs by name. Also the
// opening of files and folders dropped on the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

void route_command_id(AppState& state, uint32_t id);

// Most files a dropped folder may open at once, and the count above which the
// user is asked first.
inline constexpr size_t kMaxDroppedFolderFiles = 100000;
inline constexpr size_t kAskAboveDroppedFiles = 200;

// The dropped paths in drop order: files open; folders become workspace roots
// or, when the setting says so, open all their files (within the limits).
void open_dropped_paths(AppState& state, const std::vector<std::string>& paths);

}  // namespace pellucor
