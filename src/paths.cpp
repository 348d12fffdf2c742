#include "src/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace pellucor {

bool same_path(std::string_view a, std::string_view b) {
  namespace fs = std::filesystem;
  auto norm = [](std::string_view p) {
    fs::path n = fs::path(p).lexically_normal();
    if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
    return n;
  };
  return norm(a) == norm(b);
}

std::string xdg_base_folder(const char* variable, const char* under_home) {
  if (const char* named = std::getenv(variable); named && named[0] == '/') return named;
  std::string home;
  if (const char* named = std::getenv("HOME"); named && named[0] == '/') {
    home = named;
  } else {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? std::string() : home) + "/" + under_home;
}

}  // namespace pellucor
