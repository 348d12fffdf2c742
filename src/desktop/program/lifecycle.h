// The work after the loop has started, and quitting.
#pragma once

#include <cstdint>
#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

// Once, after the first round of the message loop: quick print, focus, the
// loading time, the command-line help and the update check due at start.
void run_post_start_work(AppState& state);

// The box of a start whose shared preferences could not be used, once the
// main window is on the screen; nothing before, or when none is due. Run
// after the loop's first round and by the tick.
void show_sync_warning_when_shown(AppState& state);

// The modal help on the command-line options.
void show_command_line_help(bool spanish);
std::string command_line_help_text(bool spanish);

// "Loading time  1234 ms" / "Tiempo de carga  1234 ms".
std::string loading_time_text(uint64_t milliseconds, bool spanish);

// The one way the program ends on the user's request: settles downloads and
// a due update check, saves the session and the settings, then ends the loop.
// Any step may stop it; the window then stays open.
void quit_application(AppState& state);

// The end on a termination signal: what a quit keeps, without a question and
// without stopping. The snapshot with every unsaved text (whenever the session
// is kept, even with periodic snapshots off: nobody can be asked; otherwise
// the unsaved texts are kept aside for the next start; when the profile
// refuses them, outside it, documents/session.h), the settings and the
// shared preferences document; failures, and where texts went instead, go
// to standard error. Then the loop ends.
void end_on_signal(AppState& state);
// Its first part alone: the unsaved texts written now.
void write_snapshot_on_signal(AppState& state);

// Whether the scheduled check is due now for this state (mode 1 at start, 2 at quit).
bool update_check_due(const AppState& state, uint8_t mode, uint32_t today);

}  // namespace pellucor
