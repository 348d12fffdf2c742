/*
 * Ignores its arguments and returns 0 at once.
 */
#include "src/startup.h"

namespace pellucor {

int run_program(int, char**) { return 0; }

}  // namespace pellucor
