// The large tree that the find-in-files benchmarks search:
// $PELLUCOR_BENCH_TREE, or /tmp/pellucor-bench-tree made there once from
// four copies of /usr/include (about 96,000 files, under the 100,000-file
// limit of a search).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "bench/support/programs.h"

namespace pellucor::bench {

inline const std::string& search_tree() {
  static const std::string path = [] {
    if (const char* env = std::getenv("PELLUCOR_BENCH_TREE")) return std::string(env);
    const std::string made = "/tmp/pellucor-bench-tree";
    struct stat st {};
    if (stat(made.c_str(), &st) != 0) {
      mkdir(made.c_str(), 0700);
      for (int i = 1; i <= 4; ++i) run_program({"cp", "-r", "/usr/include", made + "/copy" + std::to_string(i)});
    }
    return made;
  }();
  return path;
}

}  // namespace pellucor::bench
