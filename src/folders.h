// The Folder as Workspace panel's model: the root folders it shows, the
// folders expanded in its tree and the selected entry (the settings' group
// `folders`), and the operations on them. The tree itself is read from disk
// by the folder reader (src/folder_reader.h).
//
// Paths are compared component by component and with their letter case, as
// the file system compares them. Messages are Spanish only.
#pragma once

#include <filesystem>
#include <string>

#include "src/result.h"
#include "src/settings.h"
#include "src/xml_reader.h"

namespace pellucor {

// Absolute, without a ".." component, without NUL, CR or LF.
bool is_acceptable_folder_path(const std::filesystem::path& path);
// The folder's components are a prefix of the path's (the folder itself included).
bool path_is_within(const std::filesystem::path& path, const std::filesystem::path& folder);

// Adds a root from a path the file system resolves: true when added, false
// when the same folder is a root already; a message when it is no folder, is
// not acceptable, or lies inside a root or holds one.
Result<bool> add_folder_root(Folders& folders, const std::string& path);
// The same without touching the disk, for a path already resolved.
Result<bool> accept_folder_root(Folders& folders, const std::filesystem::path& path);

// Expands the root holding the path and every folder between them, and
// selects the path; false when no root holds it.
bool reveal_folder_path(Folders& folders, const std::filesystem::path& path);

// Nothing expanded; the selection moves up to its root (or goes).
void collapse_all_folders(Folders& folders);

// Removes the root equal to the path with its expanded folders (and the
// selection inside it); false when no root is equal to it.
bool remove_root_folder(Folders& folders, const std::filesystem::path& path);

// Expands or collapses a folder and selects it.
void set_folder_expanded(Folders& folders, const std::filesystem::path& path, bool expanded);

// The roots, expanded folders and selection of another editor's FileBrowser
// element (config.xml); what is not acceptable is left out silently.
Folders read_file_browser_settings(const XmlElement& element);

}  // namespace pellucor
