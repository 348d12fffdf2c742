/*
 * Reports a defective table on stderr and aborts; the precision arguments bound the views, which
 * need no terminating zero.
 */
#include "src/languages_json.h"

#include <cstdio>
#include <cstdlib>

namespace pellucor::table_json {

void table_defect(std::string_view table, std::string_view detail) {
  std::fprintf(stderr, "Pellucor · %.*s: %.*s\n", static_cast<int>(table.size()), table.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace pellucor::table_json
