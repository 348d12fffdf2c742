// The recent-files list of the window: taken from the settings on first use,
// written back to them after every change, and, with `verify_recent`, cleared
// of the files that no longer exist by a worker thread, so that a path on a
// mount that does not answer never holds the window.
#pragma once

#include <functional>
#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

RecentFiles& recent_files(AppState& state);
// After every change of the list: the settings follow it.
void recent_files_changed(AppState& state);

// Whether a recent entry's file is there (an existing regular file).
bool recent_file_exists(const std::string& path);

// Starts the check of the recent files on the worker "pellucor-recent" when
// `verify_recent` is set and none ran yet; `exists` runs on the worker, on a
// copy of the paths. Returns at once.
void start_recent_files_check(AppState& state, std::function<bool(const std::string&)> exists = recent_file_exists);

// On the tick: a finished check removes the entries it found missing and
// rebuilds the menus. A list changed while the check ran is checked again,
// so an entry added meanwhile is never dropped on an old answer.
void collect_recent_files_check(AppState& state);

}  // namespace pellucor
