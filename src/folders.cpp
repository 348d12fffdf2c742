#include "src/folders.h"

#include <sys/stat.h>

#include <algorithm>

#include "src/file_io.h"
#include "src/shared_ops.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// A path named by an attribute of another editor's profile.
std::optional<fs::path> attribute_path(const XmlElement& element, std::string_view name) {
  auto resolved = resolve_local_path("", xml_attribute(element, name));
  if (!resolved) return std::nullopt;
  return fs::path(*resolved);
}

}  // namespace

bool is_acceptable_folder_path(const fs::path& path) {
  if (!path.is_absolute()) return false;
  const std::string& text = path.native();
  if (text.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) return false;
  return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

bool path_is_within(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
    ++p;
  }
  return true;
}

Result<bool> add_folder_root(Folders& folders, const std::string& path) {
  auto canonical = canonical_path(path);
  if (!canonical) return canonical.error();
  struct stat st {};
  if (::stat(canonical->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return failure_es("La ruta no es una carpeta.");
  return accept_folder_root(folders, fs::path(*canonical));
}

Result<bool> accept_folder_root(Folders& folders, const fs::path& path) {
  if (!is_acceptable_folder_path(path)) return failure_es("Ruta de carpeta inválida.");
  for (const fs::path& root : folders.roots) {
    if (root == path) return false;
    if (path_is_within(path, root) || path_is_within(root, path))
      return failure_es("Ya hay una carpeta relacionada en el panel.\n" + display_path(root.string()));
  }
  folders.roots.push_back(path);
  return true;
}

bool reveal_folder_path(Folders& folders, const fs::path& path) {
  if (!is_acceptable_folder_path(path)) return false;
  auto root = std::find_if(folders.roots.begin(), folders.roots.end(),
                           [&](const fs::path& r) { return path_is_within(path, r); });
  if (root == folders.roots.end()) return false;
  fs::path current = *root;
  auto part = path.begin();
  for (auto r = root->begin(); r != root->end(); ++r)
    if (!r->empty()) ++part;
  for (; part != path.end(); ++part) {
    if (part->empty()) continue;
    folders.expanded.insert(current);
    current /= *part;
  }
  folders.selected = current;
  return true;
}

void collapse_all_folders(Folders& folders) {
  folders.expanded.clear();
  if (!folders.selected) return;
  auto root = std::find_if(folders.roots.begin(), folders.roots.end(),
                           [&](const fs::path& r) { return path_is_within(*folders.selected, r); });
  if (root == folders.roots.end()) folders.selected.reset();
  else folders.selected = *root;
}

bool remove_root_folder(Folders& folders, const fs::path& path) {
  auto root = std::find(folders.roots.begin(), folders.roots.end(), path);
  if (root == folders.roots.end()) return false;
  const fs::path removed = *root;
  folders.roots.erase(root);
  std::erase_if(folders.expanded, [&](const fs::path& p) { return path_is_within(p, removed); });
  if (folders.selected && path_is_within(*folders.selected, removed)) folders.selected.reset();
  return true;
}

void set_folder_expanded(Folders& folders, const fs::path& path, bool expanded) {
  if (expanded) folders.expanded.insert(path);
  else folders.expanded.erase(path);
  folders.selected = path;
}

Folders read_file_browser_settings(const XmlElement& element) {
  Folders folders;
  for (const XmlElement& child : element.children) {
    if (child.name != "root") continue;
    auto root = attribute_path(child, "foldername");
    if (!root || !is_acceptable_folder_path(*root)) continue;
    if (!accept_folder_root(folders, *root)) continue;
    for (const XmlElement& entry : child.children) {
      if (entry.name != "expanded") continue;
      auto path = attribute_path(entry, "path");
      if (path && is_acceptable_folder_path(*path) && path_is_within(*path, *root)) folders.expanded.insert(*path);
    }
  }
  if (auto selected = attribute_path(element, "latestSelectedItem"); selected && is_acceptable_folder_path(*selected)) {
    if (std::any_of(folders.roots.begin(), folders.roots.end(),
                    [&](const fs::path& r) { return path_is_within(*selected, r); }))
      folders.selected = *selected;
  }
  return folders;
}

}  // namespace pellucor
