// What the Find dialog, its actions and the find commands work on, kept in
// the application state for the life of the window (UI thread only). The
// search options, histories and Find preferences are settings instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/results.h"

namespace pellucor {

enum class SwapAction : uint8_t { Swap = 0, CopyFindToReplace = 1, CopyReplaceToFind = 2 };

struct DocumentRange {
  uint64_t document = 0;
  size_t start = 0, end = 0;
  bool operator==(const DocumentRange&) const = default;
};

struct DocumentPosition {
  uint64_t document = 0;
  size_t position = 0;
  bool operator==(const DocumentPosition&) const = default;
};

// The Find characters in range dialog's choice (2901 non-ASCII, 2902 ASCII,
// 2903 the typed range; 0 before first use), its range texts, direction and
// wrap flag, and the last byte found there.
struct CharRangeSearch {
  int32_t choice = 0;
  std::string low = "0", high = "255";
  bool up = false;
  bool wrap = true;
  std::optional<DocumentRange> last;
};

// Where the results view stood on a results tab that is not shown.
struct ResultsViewPosition {
  uint64_t anchor = 0, caret = 0, first_line = 0, x_offset = 0;
};

// One tab of the results panel: empty, or a stored model with its view
// position (the active tab's model is `FindState::results`).
struct ResultsTab {
  std::optional<SearchResults> model;
  ResultsViewPosition position;
};

// The options of the "Find in search results" dialog, kept between uses.
struct FindInResultsOptions {
  std::string find_text;
  bool match_case = false, whole = false, dot_all = false, only_found_lines = false;
  uint8_t mode = 0;  // 0 normal, 1 extended, 2 regular expression
};

struct ResultsPanelState {
  std::vector<ResultsTab> tabs{ResultsTab{}};
  size_t active = 0;
  bool shown = false;  // the caption is written and the panel visible
  FindInResultsOptions find_options;
};

struct FindState {
  // The word at the caret that the dialog selected itself when it opened.
  std::optional<DocumentRange> auto_word;
  // The last empty match shown, which the next search steps over.
  std::optional<DocumentPosition> zero_length;
  // The In selection range (start, end); none means the whole document.
  std::optional<std::pair<size_t, size_t>> in_selection;
  std::string find_text, replace_text, filters_text, directory_text;
  // The query of the last Find-dialog action; none until the first action or
  // the first opening of the dialog.
  std::optional<std::string> last_query;
  uint8_t tab = 0;  // 0 Find, 1 Replace, 2 Find in Files, 3 Find in Projects, 4 Mark
  bool backward = false;
  bool bookmark_line = false;
  SwapAction swap_action = SwapAction::Swap;
  // The incremental search bar's text, kept between openings.
  std::string bar_text;
  // The results of the find-all searches (the active results tab's model)
  // and the results panel that shows them.
  SearchResults results;
  ResultsPanelState panel;
  CharRangeSearch char_range;
};

}  // namespace pellucor
