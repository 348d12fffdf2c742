// Where the snapshot of the unsaved texts is written, how the periodic one
// written by the snapshot worker ended, and the snapshots of extra windows
// that a window is done with.
#pragma once

#include <optional>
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

// The periodic snapshot on its way (documents/session.h, start_session_snapshot).
bool session_snapshot_running(const AppState& state);
// Its outcome once it is written, taking it (nothing while it runs, or when
// the worker only made the copies' memory ready): on success the snapshot
// time is now; on failure the session-changed flag is set again.
std::optional<Status> finished_session_snapshot(AppState& state);
// Waits until the snapshot on its way is written (its outcome stays for
// finished_session_snapshot): before session.json is written or removed
// otherwise, so that the older snapshot cannot land after.
void settle_session_snapshot(AppState& state);

}  // namespace pellucor
