// The program's start, up to the message loop: the command line, the profile
// and its one running instance, the window, and the application state the
// loop runs with (the entry runs the loop: state_cell.h, run_program).
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <variant>

#include "src/desktop/app_state.h"

namespace pellucor {

// What the window and the first file need of the system's fonts and of the
// tables compiled into the program (commands, languages, styles, and
// OpenSSL's configuration, which the digest of a file read loads on its
// first use), made on a thread of its own while the window system starts
// instead of one after the other on the window thread. Each is made once
// per process; whoever needs one first waits for it there. The thread
// touches nothing else; it is waited for when this ends, at the end of the
// program (or of a start-up that ends the run). The session bus begins to
// be connected beside it (host::connect_session_bus).
class StartTables {
 public:
  StartTables();
  ~StartTables();
  StartTables(const StartTables&) = delete;
  StartTables& operator=(const StartTables&) = delete;

 private:
  std::thread thread_;
};

// What start-up leaves for the loop: the assembled state, the loop's mode
// (0 the window shown, 1 in the tray, 2 a quick print that never shows it),
// and the start tables' thread, kept to the end of the run.
struct StartedProgram {
  std::unique_ptr<AppState> state;
  int32_t loop_mode = 0;
  std::unique_ptr<StartTables> tables;
};

// Everything before the loop. A run that ends during start-up (a request
// handed to the running window, the export mode, a profile that cannot be
// used, no display, a signal) gives its exit status instead.
std::variant<int, StartedProgram> start_program(int argc, char** argv);

}  // namespace pellucor
