// Window tests that run the real program in a child process (this test
// executable running the program's own start-up under one of its tests), end
// it, and start it again: starting such a child, and reading what it left.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/session_records.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/processes.h"

namespace pellucor::testing {

// Bytes as hexadecimal digits and back: a child writes texts and paths so,
// one per field of a line.
inline std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string unhex(std::string_view text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
  return out;
}

// Starts this test executable again running only the test `child` (its
// full name), on the offscreen platform, with this process's environment
// but for `set` (which replace any variable of the same name); its standard
// output goes nowhere, its standard error to the end of `errors`. -1 when it
// cannot be started.
inline pid_t spawn_self(const std::string& child, std::map<std::string, std::string> set,
                        const std::filesystem::path& errors) {
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
  exe[n] = '\0';
  set["QT_QPA_PLATFORM"] = "offscreen";
  return spawn_quietly(exe, {"--gtest_filter=" + child}, environment_with({}, set), errors);
}

// A new folder for one run of a child under /tmp, named from `name`, with
// an empty profile/ and a runtime/ of its own (0700) for XDG_RUNTIME_DIR.
inline std::filesystem::path new_child_root(const std::string& name) {
  std::string pattern = "/tmp/pellucor-" + name + "-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "profile");
  std::filesystem::create_directories(root / "runtime");
  std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
  return root;
}

// Adds a line to a file that a child and its parent share.
inline void append_line(const std::filesystem::path& path, const std::string& line) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << line << '\n';
}

// The arguments a parent left for its child in `file`, each ended by a NUL,
// after the program's name.
inline std::vector<std::string> program_arguments_in(const std::filesystem::path& file) {
  std::vector<std::string> args = {"pellucor"};
  const std::string packed = read_bytes(file);
  for (size_t at = 0; at < packed.size();) {
    size_t end = packed.find('\0', at);
    if (end == std::string::npos) end = packed.size();
    args.push_back(packed.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

// The session file holds the marker in the text of a document.
inline bool snapshot_holds(const std::filesystem::path& session, const std::string& marker) {
  // Only a regular file: a FIFO planted as session.json would hold the test.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(session, ec)) return false;
  auto read = session::read_session(read_bytes(session));
  if (!read) return false;
  for (const auto& [id, saved] : read.value().documents)
    if (saved.contents && saved.contents->find(marker) != std::string::npos) return true;
  return false;
}

}  // namespace pellucor::testing
