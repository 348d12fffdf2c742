// What the sorting benchmarks sort and their peer: identifier-like lines
// (qualified names that share long prefixes, as in symbol lists and logs) and
// GNU sort in the C locale on a file.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace pellucor::bench {

// A namespace or module path from a small set, then words joined by
// underscores, sometimes a number, so that many lines share their first
// eight bytes and more. The same text for the same count.
inline std::string identifier_document(std::size_t lines) {
  std::mt19937_64 random(54321);
  const char* modules[] = {"core::", "core::text::", "core::text::encodings::", "net::http::", "net::http::client::",
                           "ui::widgets::", "ui::widgets::tab_bar::", "storage::", "storage::session_files::"};
  const char* words[] = {"get", "set", "read", "write", "open", "close", "buffer", "line", "lines", "text",
                         "position", "count", "index", "begin", "end", "start", "stop", "value", "values", "key",
                         "keys", "name", "names", "path", "paths", "size", "length", "first", "last", "next"};
  std::string out;
  out.reserve(lines * 40);
  for (std::size_t i = 0; i < lines; ++i) {
    out += modules[random() % 9];
    const std::size_t count = 1 + random() % 4;
    for (std::size_t w = 0; w < count; ++w) {
      if (w) out.push_back('_');
      out += words[random() % 30];
    }
    if (random() % 4 == 0) out += std::to_string(random() % 1000);
    out.push_back('\n');
  }
  return out;
}

// Runs `LC_ALL=C sort -o /dev/null path`; false when it cannot be started or fails.
inline bool run_c_sort(std::string path) {
  std::string locale = "LC_ALL=C";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 7) != "LC_ALL=") env.push_back(*e);
  env.push_back(locale.data());
  env.push_back(nullptr);
  std::string a0 = "sort", a1 = "-o", a2 = "/dev/null";
  char* argv[] = {a0.data(), a1.data(), a2.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sort", nullptr, nullptr, argv, env.data()) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pellucor::bench
