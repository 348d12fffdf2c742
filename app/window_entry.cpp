// The window program's entry, which the program's own file (app/main.cpp)
// calls once the command line asks for anything but an export.
#include "src/desktop/state_cell.h"

extern "C" __attribute__((visibility("default"))) int pellucor_window_main(int argc, char** argv) {
  return pellucor::run_program(argc, argv);
}
