// pellucor-probe: the core's readers and transforms on the command line.
//
// Each module adds its subcommands in a file of its own in this folder:
//   PELLUCOR_PROBE(record, "record <Type> <file.json>: read and echo a record") { ... }
// The body gets the arguments after the subcommand name and returns the exit
// status; it writes its result to standard output and errors to standard error.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pellucor::probe {

using Args = std::vector<std::string>;
using Handler = std::function<int(const Args&)>;

struct Registrar {
  Registrar(const char* name, const char* help, Handler handler);
};

// Reads a whole file; on failure prints a message and returns false.
bool read_file(const std::string& path, std::string& out);

}  // namespace pellucor::probe

#define PELLUCOR_PROBE_CAT2(a, b) a##b
#define PELLUCOR_PROBE_CAT(a, b) PELLUCOR_PROBE_CAT2(a, b)
#define PELLUCOR_PROBE(name, help)                                                              \
  static int PELLUCOR_PROBE_CAT(probe_fn_, name)(const ::pellucor::probe::Args& args);          \
  static ::pellucor::probe::Registrar PELLUCOR_PROBE_CAT(probe_reg_, name)(#name, help,         \
                                                                           &PELLUCOR_PROBE_CAT(probe_fn_, name)); \
  static int PELLUCOR_PROBE_CAT(probe_fn_, name)([[maybe_unused]] const ::pellucor::probe::Args& args)
