// The program's one entry: run_program starts it, runs its loop and ends it.
#include "src/desktop/state_cell.h"

int main(int argc, char** argv) { return pellucor::run_program(argc, argv); }
