// The program's one entry: start-up lives in the core.
#include "src/startup.h"

int main(int argc, char** argv) { return pellucor::run_program(argc, argv); }
