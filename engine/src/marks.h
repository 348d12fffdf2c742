// Bookmarks and change-history markers on lines, indicator runs over text, and
// folding by scope and level. Out-of-range lines, kinds and levels do nothing.
#pragma once

#include <optional>
#include <vector>

#include "engine/src/messages.h"

namespace pellucor {

inline constexpr int bookmark_marker = 0;
inline constexpr int hidden_end_marker = 18;
inline constexpr int hidden_begin_marker = 19;
inline constexpr uint32_t change_history_mask = 0x1E00000;  // markers 21 to 24

void toggle_marker(ViewId view, size_t line);
// Every marker of the view draws nothing: a view without margins (the
// document map) would paint each marked line's background in the marker's
// colour. The lines keep their markers, which belong to the document.
void hide_line_markers(ViewId view);
void add_bookmark(ViewId view, size_t line);
std::vector<size_t> collect_marked_lines(ViewId view);
// Removes bookmarks from the lines the range covers (an end exactly at a line
// start does not cover that line).
void delete_markers_in_range(ViewId view, Position start, Position end);
// The next (or previous) bookmarked line, or changed line with `changes`,
// wrapping around the document; for changes, the run of changed lines holding
// the caret is skipped first.
std::optional<size_t> find_marked_line(ViewId view, bool backward, bool changes);

// Selects the next (previous) run of the kind's indicator, wrapping once.
void goto_indicator_range(ViewId view, uint32_t kind, bool backward);
std::vector<Range> collect_indicator_ranges(ViewId view, uint32_t kind);

// scope 1: level 0 folds (or unfolds, or toggles) the fold around the caret;
// 1 to 8 every fold header at that depth; 9 or more nothing. Any other scope:
// the whole document.
void fold_lines(ViewId view, bool expand, int scope, uint32_t level, bool toggle);

}  // namespace pellucor
