// The once-a-second tick: collects what the workers produced and starts the
// next pieces of periodic work.
#pragma once

#include <cstdint>

#include "src/desktop/app_state.h"
#include "src/settings.h"

namespace pellucor {

// Runs, in order: download progress, update results, the light/dark choice,
// open requests, the Function List, the session snapshot, file-change reports,
// the next watch pass and the Folder as Workspace re-read.
void handle_background_results(AppState& state);

// The periodic snapshot of session.json when it is due and none is on its
// way; the worker writes it (documents/session.h, start_session_snapshot), and a later
// call tells how it went: a failure is shown in the status bar and retried
// one interval later. Run by the tick and by the
// window layer's snapshot timer (state_cell.h, on_snapshot_timer), which keeps
// it going while a box opened from the tick stands; it opens no box.
void write_snapshot_when_due(AppState& state);
// Keeps track of whether the unsaved texts are protected by the last snapshot
// written: the first failure, and the first success after failures, are told
// in the status bar at once and in a box by show_snapshot_notice.
void note_snapshot_result(AppState& state, const Status& saved);
void show_snapshot_notice(AppState& state);

// Whether the periodic session snapshot is due now.
bool session_snapshot_due(const AppState& state, AppState::Clock::time_point now);

}  // namespace pellucor
