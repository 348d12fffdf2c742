/*
 * Turns workspace trees into XML and back, and edits them in place. Loading runs
 * parse_xml_document, then read_element level by level, then one validation of the whole tree;
 * saving renders the text first and hands it to an atomic write along with what the file on disk
 * is expected to hold. The link between the two is the workspace's origin and stamp: a load or a
 * plain save sets them, and the next save compares against them. Edits address items by index path
 * through parent_list, so a path or item pointer taken before an insertion or removal may no
 * longer fit. Folder import builds items from disk without touching a workspace;
 * add_workspace_items is what validates them in their place.
 */
#include "src/workspace.h"

#include <sys/stat.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>

#include "src/case_convert.h"
#include "src/file_io.h"
#include "src/shared_ops.h"
#include "src/transforms.h"
#include "src/user_language.h"
#include "src/utf8.h"
#include "src/xml_reader.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const Text kBadName = spanish_only("Nombre de proyecto, grupo o archivo no válido.");
const Text kBadStructure = spanish_only("Estructura de proyecto no válida.");
const Text kTooLarge = spanish_only("Demasiados niveles o elementos en el proyecto.");
const Text kTooManyBytes = spanish_only("El proyecto supera 8 MiB.");

Failure fail(const Text& text) { return failure(text); }

// Uses Unicode's White_Space property, so a name made of no-break spaces (U+00A0) counts as blank
// too.
bool blank_code_point(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

// Text of nothing but blanks gives an empty view, which is how the callers ask whether an element
// holds real text.
std::string_view trim_ascii(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Windows forms that name no local file here: a drive letter ("C:\x", "C:x")
// or a path from the root of the current drive ("\x").
bool foreign_absolute(std::string_view text) {
  if (text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
    return true;
  return !text.empty() && text[0] == '\\';
}

// An entry text as a path against the workspace's folder. The file writes
// relative entries with "\"; here they take "/".
std::optional<std::string> resolve_entry(const std::string& base, const std::string& text) {
  // No path here makes read_element keep the entry as unresolved instead of failing the whole
  // file.
  if (foreign_absolute(text)) return std::nullopt;
  std::string local = text;
  // A text that starts with "/" is already a local path, where "\" is an ordinary file name
  // character and must stay. Any other text is converted: "src\a.txt" becomes "src/a.txt" before
  // it is resolved against the base.
  if (local.empty() || local[0] != '/') std::replace(local.begin(), local.end(), '\\', '/');
  return resolve_local_path(base, local);
}

// Builds one item and, by recursion, its subtree; the root's children come in at depth 1. A
// missing `name` attribute reads as an empty string, so the name check refuses it. One bad
// descendant fails the whole read.
Result<Item> read_element(const XmlElement& element, size_t depth, const std::string& base) {
  const std::string& name = xml_attribute(element, "name");
  if (Status ok = check_workspace_name(name); !ok) return ok.error();
  if (depth > kWorkspaceMaxDepth || !trim_ascii(element.text).empty()) return fail(kBadStructure);
  Item item;
  // A File at depth 1 or with child elements matches neither branch and ends in the error at the
  // bottom.
  if (element.name == "File" && depth >= 2 && element.children.empty()) {
    if (auto path = resolve_entry(base, name)) return file_item_from_path(*path);
    // The original text is kept as the name, and entry_text writes it back unchanged, so loading
    // and saving does not lose an entry that has no local path.
    item.name = name;
    item.unresolved = true;
    return item;
  }
  if ((element.name == "Folder" && depth >= 2) || (element.name == "Project" && depth == 1)) {
    item.name = name;
    for (const XmlElement& child : element.children) {
      auto read = read_element(child, depth + 1, base);
      if (!read) return read.error();
      item.children.push_back(std::move(*read));
    }
    return item;
  }
  return failure_es("Elemento de proyecto no válido · " + element.name);
}

// The components of `path` after those of `folder`, when `folder`'s are a
// prefix of them (as written, nothing normalised); none otherwise.
std::optional<std::vector<std::string>> components_below(const fs::path& path, const fs::path& folder) {
  // Whole components are compared, not characters: "/a/b/c/d.txt" below "/a/b" gives "c" and
  // "d.txt", while "/a/bc/d.txt" gives none although the text starts alike.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator of the folder
    if (p == path.end() || *p != *f) return std::nullopt;
  }
  std::vector<std::string> rest;
  for (; p != path.end(); ++p)
    if (!p->empty()) rest.push_back(p->string());
  // A path equal to the folder has no relative text, so it is reported as not below it and gets
  // written in full.
  if (rest.empty()) return std::nullopt;
  return rest;
}

// Removes each leading "\\?\" (four characters), repeated ones included: "\\?\C:\x" becomes
// "C:\x".
std::string strip_verbatim_prefix(std::string text) {
  while (text.rfind("\\\\?\\", 0) == 0) text.erase(0, 4);
  return text;
}

// Takes file entries only. The unresolved case must come first, since such an item has no path to
// dereference below.
std::string entry_text(const Item& item, const fs::path& base) {
  if (item.unresolved) return item.name;
  if (auto rest = components_below(*item.file, base)) {
    std::string text;
    // The separator goes before each part but the first: "src" and "a.txt" give "src\a.txt", the
    // form resolve_entry turns back into "/".
    for (const std::string& part : *rest) text += (text.empty() ? "" : "\\") + part;
    return text;
  }
  return strip_verbatim_prefix(item.file->string());
}

Status write_items(std::string& out, const std::vector<Item>& items, size_t depth, const fs::path& base) {
  const std::string indent(4 * depth, ' ');
  for (const Item& item : items) {
    if (is_file_entry(item)) {
      std::string text = entry_text(item, base);
      // Tested ahead of the name check, which would also refuse these bytes but with a less
      // specific message.
      if (!is_valid_utf8(text)) return failure_es("El nombre de archivo requiere UTF-8.");
      // This checks the text about to be written, which can be a whole path, and not the shorter
      // item name that validation looks at.
      if (Status ok = check_workspace_name(text); !ok) return ok;
      out += indent + "<File name=\"" + escape_udl_xml(text) + "\" />\r\n";
    } else {
      const char* tag = depth == 1 ? "Project" : "Folder";
      out += indent + "<" + tag + " name=\"" + escape_udl_xml(item.name) + "\"";
      if (item.children.empty()) {
        out += " />\r\n";
      } else {
        out += ">\r\n";
        if (Status ok = write_items(out, item.children, depth + 1, base); !ok) return ok;
        out += indent + "</" + tag + ">\r\n";
      }
    }
    // Checking after each item, at each level, stops a huge tree early instead of building all its
    // text before refusing it.
    if (out.size() > kWorkspaceMaxBytes) return fail(kTooManyBytes);
  }
  return {};
}

// The target of a save: the canonical path of an existing file, else the new
// name in the canonical form of its folder.
Result<std::string> save_target(const std::string& text) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as existing and is
  // not mistaken for a new name.
  if (::lstat(text.c_str(), &st) == 0) return canonical_path(text);
  if (text.empty())
    return failure_es("No se puede hacer absoluta una ruta vacía.");
  std::error_code ec;
  fs::path absolute = fs::absolute(text, ec);
  if (ec) return system_failure(ec.value(), text);
  // The root folder is its own parent, so "/" is refused here.
  if (!absolute.has_parent_path() || absolute.parent_path() == absolute)
    return failure_es("Falta la carpeta.");
  // The folder is made canonical so that the result can be compared with the workspace's origin,
  // which is canonical as well.
  auto folder = canonical_path(absolute.parent_path().string());
  if (!folder) return folder.error();
  if (!absolute.has_filename()) return failure_es("Falta el nombre.");
  return (fs::path(*folder) / absolute.filename()).string();
}

std::string lower_text(std::string_view text) { return transform_case("LOWERCASE", text); }

// Reads one folder and recurses into its sub-folders. `counter` is shared by the whole import, so
// the item limit holds for the total and not per folder; `name` returns the folder's own name,
// which the caller one level up uses for its item.
Result<std::vector<Item>> import_level(const fs::path& folder, size_t depth, size_t& counter, std::string& name) {
  if (depth > kWorkspaceMaxDepth) return failure_es("Demasiados niveles de carpetas.");
  fs::path named = folder;
  // A path with a trailing separator has no file name: "/a/b/" is cut to "/a/b" so that "b" is
  // found. The root has nothing to cut and is refused below for its empty name.
  if (!named.has_filename() && named.has_relative_path()) named = named.parent_path();
  const std::string last = named.filename().string();
  if (last.empty() || last == "." || last == ".." || !is_valid_utf8(last))
    return failure_es("Nombre de carpeta no válido.");
  name = last;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return system_failure(ec.value(), folder.string());
  std::vector<Item> items;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return system_failure(ec.value(), folder.string());
    const fs::path& entry = it->path();
    struct stat st {};
    if (::lstat(entry.c_str(), &st) != 0) return system_failure(errno, entry.string());
    const bool directory = S_ISDIR(st.st_mode);
    // Links are skipped, which also keeps a link to a parent folder from sending the recursion in
    // circles. The dot test applies to folders alone, so hidden files are imported. Skipped
    // entries do not use up the item limit.
    if (S_ISLNK(st.st_mode) || (directory && entry.filename().string().rfind('.', 0) == 0)) continue;
    if (++counter > kWorkspaceMaxItems)
      return failure_es("Demasiadas entradas para este espacio de trabajo.");
    Item item;
    if (directory) {
      auto children = import_level(entry, depth + 1, counter, item.name);
      if (!children) return children.error();
      item.children = std::move(*children);
    } else {
      item = file_item_from_path(entry.string());
    }
    if (Status ok = check_workspace_name(item.name); !ok) return ok.error();
    items.push_back(std::move(item));
  }
  if (items.size() >= 2) {
    // The key is (is a file, lower-cased name). False sorts before true, which puts folders first,
    // and each name is lowered once instead of at each comparison.
    std::vector<std::pair<std::pair<bool, std::string>, Item>> keyed;
    keyed.reserve(items.size());
    // Braced initialisers are evaluated left to right, so the key is read before the item is moved
    // from.
    for (Item& item : items) keyed.push_back({{is_file_entry(item), lower_text(item.name)}, std::move(item)});
    // Names that differ only in case, such as "A" and "a", can have equal keys; the stable sort
    // leaves those in the order the disk gave them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& k : keyed) items.push_back(std::move(k.second));
  }
  return items;
}

// Collapses containers that hold no other container, empty ones included, and leaves those with
// sub-folders as they are. An import thus shows its folder structure without listing the files of
// the innermost folders.
void mark_leaf_containers(std::vector<Item>& items) {
  for (Item& item : items) {
    if (is_file_entry(item)) continue;
    mark_leaf_containers(item.children);
    item.collapsed = std::none_of(item.children.begin(), item.children.end(),
                                  [](const Item& child) { return !is_file_entry(child); });
  }
}

// The children list that holds the item at `path`, and the item's index.
std::vector<Item>* parent_list(std::vector<Item>& items, const ItemIndexPath& path) {
  if (path.empty()) return nullptr;
  std::vector<Item>* list = &items;
  // Walks the steps before the last; `i + 1 < size` leaves that one for the final check. For {0,
  // 2, 1} it enters item 0, then its child 2, and returns that child's list if it has an index 1.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] >= list->size() || is_file_entry((*list)[path[i]])) return nullptr;
    list = &(*list)[path[i]].children;
  }
  return path.back() < list->size() ? list : nullptr;
}

void visible_rows(const std::vector<Item>& items, ItemIndexPath& path, std::vector<WorkspaceRow>& rows) {
  for (size_t i = 0; i < items.size(); ++i) {
    // One path buffer serves the whole walk: the index is pushed for this row and its descendants,
    // and popped before the next sibling. Each row stores its own copy.
    path.push_back(i);
    rows.push_back({path, &items[i]});
    if (!is_file_entry(items[i]) && !items[i].collapsed) visible_rows(items[i].children, path, rows);
    path.pop_back();
  }
}

void visit_files(const std::vector<Item>& items, const FileFilters& filters, std::set<std::string>& seen,
                 std::vector<std::string>& out) {
  for (const Item& item : items) {
    if (!is_file_entry(item)) {
      visit_files(item.children, filters, seen, out);
      continue;
    }
    // Unresolved entries have no path and are passed over. The filter runs on the name before the
    // disk is touched.
    if (!item.file || !filters.accepts_file(item.name)) continue;
    struct stat st {};
    if (::lstat(item.file->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    auto canonical = canonical_path(item.file->string());
    // insert reports true just for the first occurrence, so two entries that reach one file by
    // different spellings yield a single path.
    if (canonical && seen.insert(*canonical).second) out.push_back(*canonical);
  }
}

}  // namespace

Status check_workspace_name(std::string_view text) {
  bool kept = false;
  for (size_t i = 0; i < text.size();) {
    Utf8Char c = decode_utf8(text, i);
    // Tabs and line breaks fall below 0x20 and are refused anywhere in the text, as are badly
    // encoded bytes.
    if (!c.valid || c.cp < 0x20 || (c.cp >= 0x7F && c.cp <= 0x9F)) return fail(kBadName);
    if (!blank_code_point(c.cp)) kept = true;
    i += c.len;
  }
  if (!kept) return fail(kBadName);
  return {};
}

// The caller sets `counter` to 0 and passes depth 1; the recursion shares the counter, so the
// limit covers the entire tree.
Status validate_workspace_items(const std::vector<Item>& items, size_t depth, size_t& counter) {
  // Must precede the depth test: an item at level 32 passes an empty child list at depth 33, which
  // is allowed.
  if (items.empty()) return {};
  if (depth > kWorkspaceMaxDepth) return fail(kTooLarge);
  for (const Item& item : items) {
    if (++counter > kWorkspaceMaxItems) return fail(kTooLarge);
    if (depth == 1 && is_file_entry(item)) return failure_es("Añada primero un proyecto.");
    if (Status ok = check_workspace_name(item.name); !ok) return ok;
    if (Status ok = validate_workspace_items(item.children, depth + 1, counter); !ok) return ok;
  }
  return {};
}

Result<Workspace> read_workspace_file(const std::string& path) {
  auto canonical = canonical_path(path);
  if (!canonical) return canonical.error();
  auto bytes = read_config_file(*canonical);
  if (!bytes) return bytes.error();
  auto root = parse_xml_document(*bytes);
  if (!root) return root.error();
  if (root->name != "ZavuzevPlus" || !trim_ascii(root->text).empty())
    return failure_es("Falta la raíz ZavuzevPlus.");
  const fs::path file(*canonical);
  if (!file.has_parent_path() || file.parent_path() == file) return failure_es("Ruta no válida.");
  // Relative entries are resolved against the folder of the canonical file, so opening it through
  // a link gives the same paths.
  const std::string base = file.parent_path().string();
  Workspace workspace;
  for (const XmlElement& child : root->children) {
    auto item = read_element(child, 1, base);
    if (!item) return item.error();
    workspace.items.push_back(std::move(*item));
  }
  // read_element limits the depth but does not count, so the item limit is enforced here.
  size_t counter = 0;
  if (Status ok = validate_workspace_items(workspace.items, 1, counter); !ok) return ok.error();
  workspace.origin = file;
  // The digest is of the very bytes that were parsed. Hashing the file again could pick up a later
  // change and hide it from the next save.
  workspace.stamp = sha256_of_bytes(*bytes);
  workspace.dirty = false;
  return workspace;
}

Result<Workspace> load_workspace_collapsed(const std::string& path) {
  auto workspace = read_workspace_file(path);
  if (workspace) collapse_all_containers(workspace->items);
  return workspace;
}

// Containers inside collapsed ones are collapsed too, so opening one shows its sub-folders closed.
void collapse_all_containers(std::vector<Item>& items) {
  for (Item& item : items) {
    if (is_file_entry(item)) continue;
    item.collapsed = true;
    collapse_all_containers(item.children);
  }
}

Result<std::string> render_workspace_xml(const Workspace& workspace, const std::string& target) {
  const fs::path file(target);
  if (!file.has_parent_path() || file.parent_path() == file) return failure_es("Ruta no válida.");
  if (workspace.items.empty()) return std::string("<ZavuzevPlus />\r\n");
  std::string out = "<ZavuzevPlus>\r\n";
  // Relative entries depend on the target's folder: "/w/src/a.txt" is written as "src\a.txt" for a
  // file in "/w", but in full for a file in "/other".
  if (Status ok = write_items(out, workspace.items, 1, file.parent_path()); !ok) return ok.error();
  out += "</ZavuzevPlus>\r\n";
  // Covers the closing root tag, added after the last check in write_items.
  if (out.size() > kWorkspaceMaxBytes) return fail(kTooManyBytes);
  return out;
}

// Nothing in the workspace changes until the write has succeeded, so a failed save keeps the old
// origin, stamp and modified mark.
Status save_workspace_to(Workspace& workspace, const std::string& target_text, bool copy) {
  auto target = save_target(target_text);
  if (!target) return target.error();
  ExpectedDisk expected = ExpectedDisk::absent();
  const bool own_file = workspace.origin && *workspace.origin == fs::path(*target);
  if (own_file && copy) return failure_es("Elija otro nombre para la copia.");
  if (own_file && workspace.stamp) {
    // For the workspace's own file the expected content is that of the last load or save, so an
    // edit made by another program since then shows up as a mismatch.
    expected = ExpectedDisk::matching(*workspace.stamp);
  } else {
    // For another target there is no earlier digest, so the present content is hashed now; this
    // covers changes between here and the write. If no file is there, the expectation stays
    // "absent".
    auto present = hash_file_sha256(*target);
    if (!present) return present.error();
    if (*present) expected = ExpectedDisk::matching(**present);
  }
  auto text = render_workspace_xml(workspace, *target);
  if (!text) return text.error();
  if (Status written = write_file_atomically(*target, *text, expected); !written) return written;
  // A copy leaves the workspace bound to its own file, with unsaved changes still marked.
  if (copy) return {};
  workspace.origin = fs::path(*target);
  // Without the new digest the next save would be compared with the content just replaced.
  workspace.stamp = sha256_of_bytes(*text);
  workspace.dirty = false;
  return {};
}

Result<std::vector<Item>> import_folder_contents(const std::string& folder) {
  // Starting at 1 leaves room for 39,999 entries below the folder, one less than the item limit.
  size_t counter = 1;
  std::string name;
  auto items = import_level(fs::path(folder), 1, counter, name);
  if (items) mark_leaf_containers(*items);
  return items;
}

Item* workspace_item_at(std::vector<Item>& items, const ItemIndexPath& path) {
  std::vector<Item>* list = parent_list(items, path);
  return list ? &(*list)[path.back()] : nullptr;
}

const Item* workspace_item_at(const std::vector<Item>& items, const ItemIndexPath& path) {
  // The cast just shares the lookup: parent_list modifies nothing, and the result is const again
  // on return.
  return workspace_item_at(const_cast<std::vector<Item>&>(items), path);
}

Result<size_t> add_workspace_items(Workspace& workspace, const ItemIndexPath& target, std::vector<Item> items) {
  std::vector<Item>* list = &workspace.items;
  Item* container = nullptr;
  if (!target.empty()) {
    container = workspace_item_at(workspace.items, target);
    if (!container || is_file_entry(*container))
      return failure_es("Seleccione una carpeta o un proyecto.");
    list = &container->children;
  }
  if (items.empty()) return failure_es("No se añadieron archivos.");
  // The old size serves twice: as the index of the first new item for the caller, and as the
  // length to cut back to if validation fails.
  const size_t first = list->size();
  for (Item& item : items) list->push_back(std::move(item));
  size_t counter = 0;
  // The whole tree is validated after the append, because the total count and the depth of the new
  // items depend on where they land. This is also what refuses a file entry added at the top
  // level.
  if (Status ok = validate_workspace_items(workspace.items, 1, counter); !ok) {
    list->resize(first);
    return ok.error();
  }
  // Opens the container itself so that its new items can show; containers above it keep their
  // state.
  if (container) container->collapsed = false;
  workspace.dirty = true;
  return first;
}

Status remove_workspace_item(Workspace& workspace, const ItemIndexPath& target) {
  if (target.empty()) return failure_es("Seleccione una entrada.");
  std::vector<Item>* list = parent_list(workspace.items, target);
  if (!list) return failure_es("Entrada no válida.");
  // Removes the item with its subtree. Later siblings move down one index, so paths kept to them
  // must be renewed.
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(target.back()));
  workspace.dirty = true;
  return {};
}

Status rename_workspace_group(Workspace& workspace, const ItemIndexPath& target, const std::string& name) {
  if (Status ok = check_workspace_name(name); !ok) return ok;
  Item* item = workspace_item_at(workspace.items, target);
  if (!item || is_file_entry(*item)) return failure_es("Elija un grupo.");
  item->name = name;
  workspace.dirty = true;
  return {};
}

Status replace_file_entry_path(Workspace& workspace, const ItemIndexPath& target, const std::string& path) {
  Item* item = workspace_item_at(workspace.items, target);
  if (!item || !is_file_entry(*item)) return failure_es("Elija un archivo.");
  // The new entry is built and checked apart, so a refused name leaves the old entry intact.
  Item entry = file_item_from_path(path);
  if (Status ok = check_workspace_name(entry.name); !ok) return ok;
  *item = std::move(entry);
  workspace.dirty = true;
  return {};
}

void toggle_workspace_group(std::vector<Item>& projects, const ItemIndexPath& target) {
  Item* item = workspace_item_at(projects, target);
  // Flips the mark without setting the workspace as modified.
  if (item && !is_file_entry(*item)) item->collapsed = !item->collapsed;
}

// The rows point into the workspace's own items and must be fetched again after the tree is
// edited.
std::vector<WorkspaceRow> visible_workspace_rows(const Workspace& workspace) {
  std::vector<WorkspaceRow> rows;
  ItemIndexPath path;
  visible_rows(workspace.items, path, rows);
  return rows;
}

std::vector<std::string> visit_workspace_tree(const Workspace& workspace, const FileFilters& filters) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  visit_files(workspace.items, filters, seen, out);
  return out;
}

// Changes the items alone; it has no workspace to mark as modified, so the result tells the caller
// whether anything changed.
bool retarget_file_entries(std::vector<Item>& items, const std::string& old_path, const std::string& new_path) {
  bool changed = false;
  std::optional<std::string> old_canonical;
  bool old_resolved = false;
  auto matches = [&](const fs::path& file) {
    // The plain comparison comes first because it needs no disk access.
    if (file == fs::path(old_path)) return true;
    if (!old_resolved) {
      // Set before the attempt, so a path that cannot be resolved is not tried again for each
      // entry of this list.
      old_resolved = true;
      if (auto c = canonical_path(old_path)) old_canonical = *c;
    }
    auto canonical = canonical_path(file.string());
    return canonical && (*canonical == old_path || (old_canonical && *canonical == *old_canonical));
  };
  for (Item& item : items) {
    if (!is_file_entry(item)) {
      // The recursive call stands on the left of `||`; the other way round, an earlier change
      // would skip the remaining folders.
      changed = retarget_file_entries(item.children, old_path, new_path) || changed;
    } else if (item.file && matches(*item.file)) {
      item = file_item_from_path(new_path);
      changed = true;
    }
  }
  return changed;
}

std::string file_name_text(const std::string& path) {
  // Each round strips end separators, then one "." component: "/b/./" becomes "/b/.", then "/b",
  // where the loop ends. A lone "/" is kept.
  std::string_view rest = path;
  for (;;) {
    while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
    const size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos || rest.substr(slash + 1) != ".") break;
    rest = rest.substr(0, slash);
  }
  return display_path(file_name_of_path(std::string(rest)));
}

// The path is stored as given. The name is display text and may differ from the bytes on disk, so
// file access must go through `file`.
Item file_item_from_path(const std::string& path) {
  Item item;
  item.name = file_name_text(path);
  item.file = fs::path(path);
  return item;
}

}  // namespace pellucor
