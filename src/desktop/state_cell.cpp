// The entry points of the process (run_program) and of the window layer (start, snapshot
// timer, termination), and the state cell that lends each of them the application state on the UI thread.
#include "src/desktop/state_cell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/desktop/dispatcher.h"
#include "src/desktop/frame/status_bar.h"
#include "host/host.h"
#include "src/desktop/program/lifecycle.h"
#include "src/desktop/program/startup.h"
#include "src/desktop/program/tick.h"
#include "src/termination.h"
#include "src/utf8.h"
#include "src/workers.h"

namespace pellucor {
namespace {

struct CellHolder {
  StateCell cell;
  bool alive = true;
  ~CellHolder() { alive = false; }
};

thread_local CellHolder holder;

// Holds the exclusive borrow for the duration of one call.
class Borrow {
 public:
  explicit Borrow(StateCell& cell) : cell_(cell) { cell_.borrowed = true; }
  ~Borrow() { cell_.borrowed = false; }
  Borrow(const Borrow&) = delete;
  Borrow& operator=(const Borrow&) = delete;

 private:
  StateCell& cell_;
};

}  // namespace

StateCell* state_cell_access() { return holder.alive ? &holder.cell : nullptr; }

void install_app_state(std::unique_ptr<AppState> state) {
  StateCell* cell = state_cell_access();
  if (!cell) return;
  cell->state.reset();  // the previous record is closed first
  cell->state = std::move(state);
}

std::unique_ptr<AppState> take_app_state() {
  StateCell* cell = state_cell_access();
  if (!cell || cell->borrowed) return nullptr;
  Borrow borrow(*cell);
  return std::move(cell->state);
}

// The snapshot while a handler waits in the window layer, once at a time.
void snapshot_while_waiting(StateCell& cell) {
  if (cell.waiting_snapshot || !cell.state) return;
  cell.waiting_snapshot = true;
  write_snapshot_when_due(*cell.state);
  cell.waiting_snapshot = false;
}

intptr_t event(uint32_t kind, intptr_t a, intptr_t b, const char* text) noexcept {
  std::string owned = text ? sanitize_utf8(std::string_view(text, std::strlen(text))) : std::string();
  StateCell* cell = state_cell_access();
  if (!cell) return 0;
  if (cell->borrowed) {
    // A tick that comes while a handler waits (from a slot other than the
    // tick's own) writes the snapshot as the snapshot timer does.
    if (kind == kEventTick) snapshot_while_waiting(*cell);
    return 0;
  }
  Borrow borrow(*cell);
  if (!cell->state) return 0;
  // An exception here is a broken invariant; noexcept ends the process before it
  // can unwind into the window layer.
  return handle_event(*cell->state, kind, a, b, owned);
}

void before_waiting() noexcept {
  StateCell* cell = state_cell_access();
  if (!cell || !cell->state || cell->state->documents.empty()) return;
  show_current_state(*cell->state);
}

void on_snapshot_timer() noexcept {
  StateCell* cell = state_cell_access();
  if (!cell || !cell->state) return;
  if (cell->borrowed) {
    snapshot_while_waiting(*cell);
    return;
  }
  Borrow borrow(*cell);
  write_snapshot_when_due(*cell->state);
}

bool on_termination() noexcept {
  StateCell* cell = state_cell_access();
  if (!cell || !cell->state) return false;
  if (cell->borrowed) {
    // Nothing is asked any more: the texts are written now, whatever the
    // interval, and the rest when the handler has given the state back.
    if (!cell->waiting_end && !cell->waiting_snapshot) {
      cell->waiting_end = true;
      cell->waiting_snapshot = true;
      write_snapshot_on_signal(*cell->state);
      cell->waiting_snapshot = false;
    }
    return false;
  }
  Borrow borrow(*cell);
  end_on_signal(*cell->state);
  return true;
}

void on_started() noexcept {
  StateCell* cell = state_cell_access();
  if (!cell || cell->borrowed) return;
  Borrow borrow(*cell);
  if (!cell->state) return;
  run_post_start_work(*cell->state);
}

// The threads let go of end soon after their cancel flag; one that has not
// within a few seconds must not meet the teardown of the program's statics:
// the program then ends at once with `status`.
static void end_released_threads_or_exit(int status) {
  if (!settle_released_threads(3000)) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
}

int run_program(int argc, char** argv) {
  std::variant<int, StartedProgram> started = start_program(argc, argv);
  if (const int* status = std::get_if<int>(&started)) {
    // What a start that ends the run let go of (the bus connection, a file
    // read ahead) likewise.
    end_released_threads_or_exit(*status);
    return *status;
  }
  StartedProgram& program = std::get<StartedProgram>(started);
  // 33, 34. Run the loop with the state in the cell; take it back and close it.
  install_app_state(std::move(program.state));
  // A signal during start-up (its boxes answered their safe choice at once):
  // the program ends here, keeping what a quit keeps.
  if (!termination_requested() || !on_termination()) host::run_message_loop(program.loop_mode);
  take_app_state().reset();
  // Workers were cancelled with the state; one still writing a file finishes it.
  settle_file_writers(5000);
  end_released_threads_or_exit(0);
  return 0;
}

}  // namespace pellucor
