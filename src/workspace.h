// The workspace of a project panel: a tree of projects, folders and file
// entries that the user groups by hand, and its XML file (root ZavuzevPlus,
// elements Project, Folder and File, each with its text in `name`).
//
// The tree is the settings' own record (WorkspaceState, Item), so that the
// three panels' trees are kept in config.json between runs. Every limit of
// the file holds in every operation: 32 levels, 40,000 items, 8 MiB of text.
// Nothing here knows of windows; failures carry their Spanish-only text and
// leave the workspace as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/file_filters.h"
#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

using Workspace = WorkspaceState;
using WorkspaceItem = Item;
// Child indexes from the top level down to one item; empty: the top level.
using ItemIndexPath = std::vector<size_t>;

inline constexpr size_t kWorkspaceMaxDepth = 32;
inline constexpr size_t kWorkspaceMaxItems = 40000;
inline constexpr size_t kWorkspaceMaxBytes = 8u * 1024 * 1024;

// A file entry names a path or holds an unresolved text; anything else is a
// project (at the top level) or a folder.
inline bool is_file_entry(const Item& item) { return item.file.has_value() || item.unresolved; }

// A name or entry text: something left after trimming white space, and no
// control character (below U+0020, U+007F to U+009F) anywhere.
Status check_workspace_name(std::string_view text);

// Depth at most 32, at most 40,000 items counted through `counter`, no file
// entry at the top level, every name valid.
Status validate_workspace_items(const std::vector<Item>& items, size_t depth, size_t& counter);

// Reads a workspace file: all items expanded, not modified, bound to the
// file's canonical path with the digest of the bytes read.
Result<Workspace> read_workspace_file(const std::string& path);
// The same with every project and folder collapsed.
Result<Workspace> load_workspace_collapsed(const std::string& path);
void collapse_all_containers(std::vector<Item>& items);

// The text of the file for the target path: CR LF line ends, four spaces a
// level, entries inside the target's folder written relative with "\".
Result<std::string> render_workspace_xml(const Workspace& workspace, const std::string& target);

// Writes the workspace to the target, refused when the file there changed
// since this program last read or wrote it. A save that is not a copy binds
// the workspace to the file and clears its modified mark.
Status save_workspace_to(Workspace& workspace, const std::string& target, bool copy);

// The contents of a folder on disk as items: sub-folders first, then files,
// each by lower-cased name; links and hidden sub-folders are left out.
Result<std::vector<Item>> import_folder_contents(const std::string& folder);

// The item at `path`, or null when a step names no child (or passes through
// a file entry). The empty path names no item.
Item* workspace_item_at(std::vector<Item>& items, const ItemIndexPath& path);
const Item* workspace_item_at(const std::vector<Item>& items, const ItemIndexPath& path);

// Tree edits; each sets the modified mark when it changes the tree.
Result<size_t> add_workspace_items(Workspace& workspace, const ItemIndexPath& target, std::vector<Item> items);
Status remove_workspace_item(Workspace& workspace, const ItemIndexPath& target);
Status rename_workspace_group(Workspace& workspace, const ItemIndexPath& target, const std::string& name);
Status replace_file_entry_path(Workspace& workspace, const ItemIndexPath& target, const std::string& path);
// Flips a project's or folder's collapsed mark; anything else is ignored.
void toggle_workspace_group(std::vector<Item>& projects, const ItemIndexPath& target);

// The rows the panel's tree shows below its root row, in order: collapsed
// containers hide their contents.
struct WorkspaceRow {
  ItemIndexPath path;
  const Item* item = nullptr;
};
std::vector<WorkspaceRow> visible_workspace_rows(const Workspace& workspace);

// The canonical paths of every file entry that the filters take and that is
// an existing regular file (not a link), each once, in tree order.
std::vector<std::string> visit_workspace_tree(const Workspace& workspace, const FileFilters& filters);

// Every file entry of `old_path` (as written or canonical) names `new_path`
// instead; true when one changed.
bool retarget_file_entries(std::vector<Item>& items, const std::string& old_path, const std::string& new_path);

// The last component as text (bad bytes become U+FFFD): separators at the
// end and "." components are no component ("/b/" and "/b/." give "b"); empty
// when there is none ("/", "/b/..").
std::string file_name_text(const std::string& path);
// A file entry for the path, named after its last component.
Item file_item_from_path(const std::string& path);

}  // namespace pellucor
