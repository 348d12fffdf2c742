#include "src/plugin_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "src/file_io.h"

namespace pellucor {
namespace {

Failure not_usable() {
  return failure_es("La carpeta de complementos es un enlace o no es accesible.");
}

std::string joined(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

}  // namespace

Result<std::string> plugins_subfolder(const std::string& base, std::string_view leaf) {
  std::string path = base;
  for (std::string_view component : {std::string_view("plugins"), leaf}) {
    path = joined(path, component);
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) continue;
      return not_usable();
    }
    if (!S_ISDIR(info.st_mode)) return not_usable();
  }
  return path;
}

Result<std::string> plugin_config_folder(const std::string& base) {
  auto folder = plugins_subfolder(base, "Config");
  if (!folder) return folder.error();
  if (Status made = make_private_folders(*folder); !made) return made.error();
  return plugins_subfolder(base, "Config");
}

}  // namespace pellucor
