// The active pane's editor view as the find commands and the Go To dialog see
// it; find_view_engine.cpp implements it over the editor views.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "src/search.h"

namespace pellucor {

struct AppState;

class FindView : public MatchView {
 public:
  // The whole text, valid until the document next changes. The editor keeps
  // its text in two pieces around the place last edited, so the whole text
  // in one piece costs moving the text after that place: a search after an
  // edit reads what it needs through text_range instead.
  virtual std::string_view text() = 0;
  // The length of the text in bytes.
  virtual size_t length() { return text().size(); }
  // Bytes [start, end) in place, moving no more of the editor's text than
  // lies between `start` and the place last edited; valid until the document
  // next changes. Empty when the range is not within the text.
  virtual std::string_view text_range(size_t start, size_t end) {
    const std::string_view all = text();
    return start <= end && end <= all.size() ? all.substr(start, end - start) : std::string_view();
  }
  // Whether the whole text is known to be valid UTF-8 without reading it
  // (the editor follows it through each change); false when it is not or
  // when that is not known.
  virtual bool text_is_valid_utf8() { return false; }
  // The main selection as (start, end), start <= end.
  virtual std::pair<size_t, size_t> selection() = 0;
  virtual size_t caret() = 0;
  // Selects start..end (the caret at end) and scrolls it into view.
  virtual void select(size_t start, size_t end) = 0;
  virtual bool read_only() = 0;
  // Characters (not bytes) in start..end.
  virtual size_t count_characters(size_t start, size_t end) = 0;
  // Applies the replacements, last to first, each over base + start .. base
  // + end, as one undo step.
  virtual void apply_replacements(const std::vector<ReplacementEntry>& entries, size_t base) = 0;
  // Whether the document has room now to take those replacements whole.
  virtual bool room_for_replacements(const std::vector<ReplacementEntry>& entries) = 0;
  // Clears the indicator slot over start..end.
  virtual void clear_indicator(int slot, size_t start, size_t end) = 0;
  // The runs of text that carry the indicator slot, in text order.
  virtual std::vector<std::pair<size_t, size_t>> indicator_ranges(int slot) = 0;
  // Removes the bookmarks of the lines start..end covers (an end at a line
  // start does not cover that line); every bookmark with `all`.
  virtual void remove_bookmarks(size_t start, size_t end, bool all) = 0;
  virtual size_t line_count() = 0;
  // Makes the line visible and puts the caret at its start.
  virtual void goto_line(size_t line) = 0;
  // Makes the line of the position visible and puts the caret there.
  virtual void goto_position(size_t position) = 0;
};

// The active pane's view while it shows a document; null otherwise.
std::unique_ptr<FindView> active_find_view(AppState& state);

}  // namespace pellucor
