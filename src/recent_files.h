// The recent-files list: closed files, most recent first, each with its own
// menu command id (41028 to 41057), and the menu text of each entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

inline constexpr int32_t kFirstRecentId = 41028;
inline constexpr size_t kRecentMax = 30;

struct RecentFile {
  int32_t id = 0;
  std::string path;  // as given, not normalised
  bool operator==(const RecentFile&) const = default;
};

using RecentFiles = std::vector<RecentFile>;

// The same-file rule of opening, for paths of this system: components split
// at "/" alone ("\" is a character of a name, and "C:" a name like any
// other), repeated separators and "." ignored, each component byte for byte.
bool same_file_path(std::string_view a, std::string_view b);

// Trims the list to min(limit, 30), then puts the path in front (an empty
// path or limit 0 adds nothing).
void push_recent_file(RecentFiles& list, std::string_view path, size_t limit);
void remove_recent_file(RecentFiles& list, std::string_view path);
void free_recent_entries(RecentFiles& list);

// The list from the stored `mru` array (its first 30 paths).
RecentFiles read_recent_files(const std::vector<std::string>& paths);
std::vector<std::string> recent_paths(const RecentFiles& list);

// Menu text of the entry at index: "&1: body"; the body after the length
// setting (above 0 shortened, 0 the file name, below 0 the whole path).
std::string recent_files_menu_items(size_t index, std::string_view path_text, int32_t length);

// At most `limit` UTF-16 units (limit >= 1), keeping the file name's end.
std::string shorten_path_text(std::string_view text, size_t limit);

std::string replace_text(std::string_view text, char character, std::string_view replacement);

// Length in UTF-16 units; the longest prefix/suffix of at most `units` units.
size_t utf16_length(std::string_view text);
std::string_view utf16_prefix(std::string_view text, size_t units);
std::string_view utf16_suffix(std::string_view text, size_t units);

}  // namespace pellucor
