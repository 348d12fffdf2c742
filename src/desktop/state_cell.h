// The entry points of the window layer into the logic, and the UI thread's
// state cell through which each of them borrows the application state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

struct StateCell {
  std::unique_ptr<AppState> state;
  bool borrowed = false;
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
intptr_t event(uint32_t kind, intptr_t a, intptr_t b, const char* text) noexcept;

// Called once by the main window when the loop has started.
void on_started() noexcept;

}  // namespace pellucor
