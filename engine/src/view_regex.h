// Regular expressions and match operations over the text of an editor view.
//
// The expressions themselves are the typed layer of src/search_regex.h
// (RegexHandle, RegexMatcher, compile_regex, next_regex_match); here they run
// over a view's document in place, without copying the text, and the match
// operations of src/search.h reach the view's indicators, bookmarks, lines
// and words through `ViewMatchTarget`. UI thread only; a matcher over view
// text is valid until the document next changes.
#pragma once

#include <optional>
#include <string_view>

#include "engine/src/lib.h"
#include "src/search.h"
#include "src/search_regex.h"

namespace pellucor {

// A matcher over the whole text of the view (in place).
Result<RegexMatcher> new_view_regex_matcher(ViewId view, const RegexHandle& handle,
                                            std::optional<std::string_view> format = std::nullopt);

// The view as the match operations see it: indicator slots 0-10, bookmarks
// (marker 0), lines and the editor's own word characters.
class ViewMatchTarget : public MatchView {
 public:
  explicit ViewMatchTarget(ViewId view) : view_(view) {}
  void fill_indicator(int slot, size_t start, size_t end) override;
  void add_bookmark(size_t line) override;
  size_t line_from_position(size_t position) override;
  size_t position_from_line(size_t line) override;
  std::pair<size_t, size_t> word_range_at(size_t position) override;

 private:
  ViewId view_;
};

}  // namespace pellucor
