/*
 * Works out edits, as byte ranges of the unchanged text, for line removal and for the commands on
 * bookmarked lines. Both entry points index the text with LineIndex and choose line numbers;
 * deletions then go through push_deletion in ascending order, which lets it join touching ones.
 * Nothing is applied here: the caller gets the edit, and for bookmark commands also the clipboard
 * text and the marks to toggle.
 */
#include "src/line_removal.h"

#include <algorithm>

namespace pellucor {

namespace {

bool only_blanks(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The whole line, or for a last line after the first one, from the end of
// the previous line's text, so that its line end goes with it.
std::pair<std::size_t, std::size_t> removal_range(const LineIndex& lines, std::size_t line) {
  if (line + 1 == lines.count() && line > 0) return {lines.text_end(line - 1), lines.length()};
  return {lines.start(line), lines.start(line + 1)};
}

// Appends a deletion, merged with the one before when they touch.
void push_deletion(std::vector<Replacement>& out, std::size_t start, std::size_t end) {
  if (start >= end) return;
  if (!out.empty() && out.back().end == start && out.back().text.empty()) {
    out.back().end = end;
  } else {
    out.push_back({start, end, {}});
  }
}

}  // namespace

TextEdit remove_empty_or_duplicate_lines(std::string_view text, const ViewSelection& sel, std::string_view name) {
  TextEdit edit;
  const bool duplicates = name == "REMOVE_CONSECUTIVE_DUP_LINES";
  const bool empty = name == "REMOVEEMPTYLINES";
  const bool blank = name == "REMOVEEMPTYLINESWITHBLANK";
  if (sel.rectangular || sel.ranges.empty() || (!duplicates && !empty && !blank)) return edit;
  const LineIndex lines(text);
  const Selection& main = sel.primary();
  const std::size_t s = std::min(main.start(), text.size());
  const std::size_t e = std::min(main.end(), text.size());
  // An empty selection, or one past the text once clamped, stands for the whole document.
  auto [first, end_line] = s < e ? lines.span(s, e) : std::pair<std::size_t, std::size_t>{0, lines.count()};

  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t line = first; line < end_line; ++line) {
    const std::string_view body = lines.text(line);
    const auto range = removal_range(lines, line);
    if (duplicates) {
      // Compares with the original neighbour, deleted or not, so a run of equal lines keeps its
      // first. The line before the selection does not count.
      if (line > first && body == lines.text(line - 1)) ranges.push_back(range);
      continue;
    }
    const bool goes = body.empty() || (blank && only_blanks(body));
    // With a selection, a partly selected line stays; for the last line the previous line end must
    // be selected too.
    if (goes && (s == e || (s <= range.first && range.second <= e))) ranges.push_back(range);
  }

  // From the last to the first, each cut back to the start of the one
  // deleted after it, so that no byte goes twice.
  std::vector<Replacement> descending;
  // Only the last line's range reaches back into the one before. For "a\nb\nb\nb" the ranges [4,
  // 6) and [5, 7) become [4, 5) and [5, 7), which push_deletion joins as [4, 7).
  std::size_t limit = text.size();
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    const std::size_t end = std::min(it->second, limit);
    if (it->first < end) descending.push_back({it->first, end, {}});
    limit = it->first;
  }
  for (auto it = descending.rbegin(); it != descending.rend(); ++it) push_deletion(edit.replacements, it->start, it->end);
  return edit;
}

BookmarkOutcome bookmarked_lines_command(std::string_view text, const std::vector<std::size_t>& marked,
                                         std::string_view name, bool read_only,
                                         const std::optional<std::string>& clipboard) {
  BookmarkOutcome out;
  const LineIndex lines(text);
  std::vector<std::size_t> valid;
  for (std::size_t line : marked)
    if (line < lines.count()) valid.push_back(line);
  std::sort(valid.begin(), valid.end());
  // Duplicates would be copied and toggled twice, and binary_search below needs sorted input.
  valid.erase(std::unique(valid.begin(), valid.end()), valid.end());

  // Toggling every line inverts the marks; it edits nothing, so it comes ahead of the read-only
  // check.
  if (name == "INVERSEMARKS") {
    out.toggle_marks.resize(lines.count());
    for (std::size_t i = 0; i < lines.count(); ++i) out.toggle_marks[i] = i;
    return out;
  }
  if (name == "CUTMARKEDLINES" || name == "COPYMARKEDLINES") {
    std::string copied;
    for (std::size_t line : valid) copied.append(text.substr(lines.start(line), lines.start(line + 1) - lines.start(line)));
    if (!copied.empty()) out.clipboard = std::move(copied);
    if (name == "COPYMARKEDLINES") return out;
  }
  if (read_only) return out;

  if (name == "PASTEMARKEDLINES") {
    if (!clipboard || clipboard->empty()) return out;
    // Only the text is replaced: the line end stays and no mark is toggled.
    for (std::size_t line : valid) out.edit.replacements.push_back({lines.start(line), lines.text_end(line), *clipboard});
  } else if (name == "DELETEMARKEDLINES" || name == "CUTMARKEDLINES") {
    out.toggle_marks = valid;
    for (std::size_t line : valid) push_deletion(out.edit.replacements, lines.start(line), lines.start(line + 1));
  } else if (name == "DELETEUNMARKEDLINES") {
    for (std::size_t line = 0; line < lines.count(); ++line)
      if (!std::binary_search(valid.begin(), valid.end(), line))
        push_deletion(out.edit.replacements, lines.start(line), lines.start(line + 1));
  }
  return out;
}

}  // namespace pellucor
