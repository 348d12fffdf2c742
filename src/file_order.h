// Natural order of file names and paths (file9 before file10, A to Z folded to
// lower case, nothing else folded) and the ordering of tabs by the Window
// menu's sort commands. Pure; allocates nothing while comparing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pellucor {

// -1, 0 or 1. Both texts are walked as UTF-16 code units; digit runs compare
// by value (saturating at 2147483647), a longer run of an equal value first.
int natural_compare(std::string_view a, std::string_view b);

// What the tab sort reads of one tab's document.
struct TabSortFields {
  std::string_view name;           // display name
  std::string_view language;       // language key ("udl:..." for user-defined ones)
  std::string_view path_text;      // the file as display text, or the name when there is none
  std::optional<int64_t> written;  // last-write time of the file stamp
  uint64_t length = 0;             // text length being edited (key "FS" only)
};

// The sort key and direction of an IDM_WINDOW_SORT_* name after that prefix
// ("FN_ASC" -> {"FN", "ASC"}); none without an underscore.
struct TabSortOrder {
  std::string_view key;
  std::string_view direction;
};
std::optional<TabSortOrder> tab_sort_order(std::string_view rest);

// True when a sorts before b: the key ("FN", "FT", "FS", "FD"; any other key
// compares equal), then the path texts, all reversed for the direction "DSC".
bool tab_sorts_before(const TabSortFields& a, const TabSortFields& b, const TabSortOrder& order);

}  // namespace pellucor
