/*
 * Lists the names of the embedded data files when run without arguments, or writes the named one
 * to stdout unchanged.
 */
#include <iostream>

#include "src/embedded.h"
#include "tools/probe/probe.h"

PELLUCOR_PROBE(embedded, "embedded [name]: list the embedded data files, or print one") {
  if (args.empty()) {
    for (auto name : pellucor::embedded_names()) std::cout << name << "\n";
    return 0;
  }
  auto data = pellucor::embedded_file(args[0]);
  if (!data) {
    std::cerr << "pellucor-probe: no embedded file " << args[0] << "\n";
    return 1;
  }
  std::cout << *data;
  return 0;
}
