// The entry points into the logic (the process's run_program, and each call of the window
// layer) and the UI thread's state cell through which each of them borrows the application state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

struct StateCell {
  std::unique_ptr<AppState> state;
  bool borrowed = false;
  bool waiting_snapshot = false;  // the snapshot taken while a handler waits runs
  bool waiting_end = false;       // the end on a signal wrote the texts while a handler waited
};

// The calling thread's cell, created on first use; null once the thread's
// storage is being torn down.
StateCell* state_cell_access();

// Moves the finished record into the cell (closing one already there).
void install_app_state(std::unique_ptr<AppState> state);

// Takes the record out of the cell, leaving it empty. Null when the cell is
// empty or borrowed.
std::unique_ptr<AppState> take_app_state();

// The one entry for everything the window layer reports. Returns 0 when the
// event is refused: before start-up has installed the state, while another call
// of the logic runs on this thread, and after shutdown. A null text arrives as
// the empty text; ill-formed UTF-8 arrives with U+FFFD in its place.
//
intptr_t event(uint32_t kind, intptr_t a, intptr_t b, const char* text) noexcept;

// The window layer's snapshot timer, which fires whatever else runs: writes
// the session snapshot when it is due (tick.h, write_snapshot_when_due).
// It runs while another call holds the state too: a handler waiting in a box,
// a dialog, a menu or a drag of the window layer (whose loop still runs this
// timer) is at rest between two of its steps, wherever the box was opened
// from (a key, the tick, a worker's result, start-up, quit), and the snapshot
// only reads the documents and the views; so the unsaved texts stay protected
// while a box is open. It never opens a box itself. A tick refused while a
// handler waits writes the snapshot too; but a box opened from the tick's own
// slot holds the tick back, which is why this timer is its own.
void on_snapshot_timer() noexcept;

// A termination signal came (src/termination.h): ends the program as a quit
// would, without questions (lifecycle.h, end_on_signal), and returns true.
// Returns false while that cannot be done yet: before start-up has installed
// the state (start-up does it then), and while a handler waits in a box (the
// snapshot is written at once; the window layer closes the boxes and asks
// again).
bool on_termination() noexcept;

// The window layer is about to run its loop inside a call of the logic (a
// box, a file dialog, a menu, a progress box while the handler waits): what
// the handler changed so far is shown first (frame/status_bar.h,
// show_current_state), so that the window behind the box shows the state the
// box speaks of. Nothing when nothing is stale or no state is installed.
void before_waiting() noexcept;

// Called once by the main window when the loop has started.
void on_started() noexcept;

// Runs the whole program: start-up (program/startup.h), the message loop with
// the state in the cell, then the state taken back and closed. Returns the
// exit status.
int run_program(int argc, char** argv);

}  // namespace pellucor
