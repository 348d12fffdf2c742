// Regular expressions and match operations over the text of a real view.
#include "engine/src/view_regex.h"

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/marks.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using ViewRegex = testing::FreshView;

// EXPECT is used because ASSERT cannot return from a function that yields a value. After a failed
// compile the test goes on with an empty matcher.
SearchMatcher compile(std::string_view query, uint32_t flags) {
  auto m = compile_search_query(query, flags);
  EXPECT_TRUE(m) << query;
  return m ? *m : SearchMatcher{};
}

TEST_F(ViewRegex, MatchesTheViewTextInPlace) {
  // The literal is split because a hex escape would otherwise swallow the "a" of "and" as another
  // digit.
  load("uno dos\ntres \xC3\xB1" "and\xC3\xBA");
  auto handle = compile_regex("^t\\w+|\\w+\xC3\xBA", false, false);
  ASSERT_TRUE(handle);
  auto matcher = new_view_regex_matcher(view, *handle, std::string_view("<$0>"));
  ASSERT_TRUE(matcher) << matcher.text().es;
  EXPECT_EQ(matcher->text().data(), view_text(view).data());  // no copy of the document
  // The outer result reports an error and the inner one whether there was a match, so both are
  // tested before use. Here ^ matches after the line end, at 8.
  auto first = next_regex_match(*matcher, 0);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(**first, (RegexMatch{8, 12, "<tres>"}));
  auto second = next_regex_match(*matcher, 12);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->start, 13u);
  EXPECT_EQ((*second)->end, get_length(view));
  EXPECT_EQ((*second)->replacement, "<\xC3\xB1" "and\xC3\xBA>");
  auto inside = next_regex_match(*matcher, 14);  // inside ñ
  ASSERT_FALSE(inside);
  EXPECT_EQ(inside.text().es, "Posición fuera del texto UTF-8");
}

TEST_F(ViewRegex, MarkAndBookmarkThroughTheView) {
  load("xb\ncd\nef\ngh\nab");
  ViewMatchTarget target(view);
  uint64_t counter = 0;
  std::optional<size_t> last;
  const SearchMatcher m = compile("b\\ncd\\nef\\n|ab", search_flags(SearchMode::Regex, true, false, false));
  ASSERT_TRUE(mark_matches_in_range(m, view_text(view), 0, get_length(view), counter, target, true, last));
  EXPECT_EQ(counter, 2u);
  EXPECT_EQ(collect_marked_lines(view), (std::vector<size_t>{0, 1, 2, 4}));
  EXPECT_EQ(collect_indicator_ranges(view, kSlotMark), (std::vector<Range>{{1, 9}, {12, 14}}));
}

TEST_F(ViewRegex, SmartHighlightUsesTheEditorsWordCharacters) {
  load("ab-cd ab");
  // With "-" among the word characters, "ab-cd" is a single word, so the whole-word search finds
  // only the "ab" at 6..8. Under the usual set, 0..2 would match as well.
  const std::string chars = std::string("abcdefghijklmnopqrstuvwxyz-");
  send_message(view, SCI_SETWORDCHARS, 0, reinterpret_cast<intptr_t>(chars.c_str()));
  ViewMatchTarget target(view);
  const SearchMatcher m = compile("ab", search_flags(SearchMode::Normal, true, true, false));
  ASSERT_TRUE(highlight_all_matches(m, view_text(view), 0, true, target));
  EXPECT_EQ(collect_indicator_ranges(view, kSlotSmartHighlight), (std::vector<Range>{{6, 8}}));
}

}  // namespace
}  // namespace pellucor
