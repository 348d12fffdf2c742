// Program entry and the start-up sequence.
#pragma once

namespace pellucor {

// Runs the whole program: command line, profile, window, message loop, close.
// Returns the exit status.
int run_program(int argc, char** argv);

}  // namespace pellucor
