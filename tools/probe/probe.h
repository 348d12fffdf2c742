// pellucor-probe: the core's readers and transforms on the command line.
//
// Each module adds its subcommands in a file of its own in this folder:
//   PELLUCOR_PROBE(record, "record <Type> <file.json>: read and echo a record") { ... }
// The body gets the arguments after the subcommand name and returns the exit
// status; it writes its result to standard output and errors to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/shortcuts.h"

namespace pellucor::probe {

using Args = std::vector<std::string>;
using Handler = std::function<int(const Args&)>;

struct Registrar {
  Registrar(const char* name, const char* help, Handler handler);
};

// The keyboard profile of argument `at` (Windows, Classic, Command or 0 to 2),
// when there is one, into `profile`; false, and a message, for another word.
bool parse_profile(const Args& args, size_t at, Profile& profile);

// Reads a whole file; on failure prints a message and returns false.
bool read_file(const std::string& path, std::string& out);

// A whole file's bytes: a regular file mapped read-only (no copy, the pages
// come from the page cache as they are read), anything else read through
// read_file.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();
  // On failure prints a message and returns false.
  bool open(const std::string& path);
  std::string_view text() const { return text_; }

 private:
  void* map_ = nullptr;
  size_t size_ = 0;
  std::string read_;
  std::string_view text_;
};

}  // namespace pellucor::probe

#define PELLUCOR_PROBE_CAT2(a, b) a##b
#define PELLUCOR_PROBE_CAT(a, b) PELLUCOR_PROBE_CAT2(a, b)
#define PELLUCOR_PROBE(name, help)                                                              \
  static int PELLUCOR_PROBE_CAT(probe_fn_, name)(const ::pellucor::probe::Args& args);          \
  static ::pellucor::probe::Registrar PELLUCOR_PROBE_CAT(probe_reg_, name)(#name, help,         \
                                                                           &PELLUCOR_PROBE_CAT(probe_fn_, name)); \
  static int PELLUCOR_PROBE_CAT(probe_fn_, name)([[maybe_unused]] const ::pellucor::probe::Args& args)
