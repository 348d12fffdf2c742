// Where the snapshot of the unsaved texts is written, and the snapshots of
// extra windows that a window is done with.
#pragma once

#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

// session.json in the profile folder; for an extra window, session.json in
// its own folder of the source profile (instance.h, keep_extra_window_texts).
std::string session_snapshot_path(const AppState& state);
// Whether this window writes that snapshot at all: the session kept and not
// protected, and either no -nosession or an extra window, whose snapshot is
// its own and never the profile's session.
bool keeps_session_snapshot(const AppState& state);

// Removes the folders of the extra windows whose texts this window brought
// back (session.cpp, recover_extra_window_texts): once session.json holds
// them. One that cannot be removed is brought back again, never lost.
void forget_recovered_windows(AppState& state);
// At the end of a quit, when every text has been saved in session.json or
// answered for: the extra window's own snapshot and the folders brought back.
void forget_kept_window_texts(AppState& state);

}  // namespace pellucor
