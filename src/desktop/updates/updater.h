// The window side of updates: the update and proxy commands, the one update
// worker (a check or a download at a time, on the thread "ostrel-update"),
// its progress and result taken on the one-second tick, and the checks the
// schedule starts after start-up and at quit.
//
// The worker gets copies of the update state and the offer; it shares with
// the window only its cancel flag, its byte counter and its result slot.
// Nothing here runs while the update state is absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/desktop/app_state.h"
#include "src/result.h"

namespace pellucor {

// The update state of the profile folder: absent when a marker file switches
// updates off, when updates.json does not exist, or when reading it fails
// (then one line "Pellucor · <file> · <text>" goes to standard error).
std::optional<UpdateState> load_update_state(const std::string& profile);
// The state's own, from the instance's folder; an instance without a folder
// keeps none.
void load_update_state(AppState& state);

// Today's local date as year * 10000 + month * 100 + day, the day count the
// update schedule keeps.
uint32_t today_local();

// Starts a check; false when none started. With updates off nothing happens.
// While a worker runs or the update dialog is open no second one starts: a
// request of the user brings the dialog forward, or makes the running
// background check count as asked for by the user.
bool start_update_check(AppState& state, bool interactive);

// Starts the download of the held offer into `destination`; the failure to
// start the thread is the result.
Status spawn_update_download(AppState& state, const std::string& destination);

// The finished worker's result, taking its handle out; nothing while it runs
// or when there is none.
std::optional<Result<UpdateOutcome>> poll_update_check(AppState& state);

// The two update steps of the one-second tick: the progress of a running
// download in the dialog, then the result of a finished worker.
void show_update_progress(AppState& state);
void collect_update_result(AppState& state);

// Closes the update dialog, drops the worker (cancelling it) and the offer,
// and asks for the quit that waited for the update dialog to go on
// (quit_resumed and quit_requested).
void finish_update(AppState& state);

// IDM_UPDATE_ZID and IDM_CONFUPDATERPROXY.
void register_updater_commands();

// The next check date: today plus the schedule's days (made non-negative), or
// 99991231 (never) when today is not a real date or the sum leaves year 9999.
void schedule_next_update_check(Schedule& schedule, uint32_t today);

}  // namespace pellucor
