#include "src/paths.h"

#include <filesystem>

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

}  // namespace pellucor
