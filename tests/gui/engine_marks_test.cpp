// Bookmarks, change navigation, indicator runs, folding by level, hidden-line
// ranges, output views and charset naming on real views.
#include "engine/src/marks.h"

#include <string>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/lexer.h"
#include "engine/src/output.h"
#include "engine/src/visibility.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using Marks = testing::FreshView;

std::string lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

void caret_to_line(ViewId v, size_t line) { goto_pos(v, position_from_line(v, line)); }

TEST_F(Marks, BookmarkSearchWraps) {
  load(lines(10));
  add_bookmark(view, 4);
  caret_to_line(view, 4);
  // The search begins beyond the caret's own line, so a bookmark on that line is found last, after
  // a full turn. The second argument chooses backward; the third chooses changes instead of
  // bookmarks.
  EXPECT_EQ(find_marked_line(view, false, false), 4u);  // found after wrapping
  EXPECT_EQ(find_marked_line(view, true, false), 4u);
  add_bookmark(view, 9);
  caret_to_line(view, 0);
  EXPECT_EQ(find_marked_line(view, true, false), 9u);  // backward from line 0 starts at the last line
  EXPECT_EQ(find_marked_line(view, false, false), 4u);
  marker_delete_all(view);
  EXPECT_EQ(find_marked_line(view, false, false), std::nullopt);
}

TEST_F(Marks, ToggleAndDeleteInRange) {
  load(lines(6));
  toggle_marker(view, 2);
  toggle_marker(view, 2);
  EXPECT_TRUE(collect_marked_lines(view).empty());
  for (size_t l : {1, 2, 3, 4}) add_bookmark(view, l);
  add_bookmark(view, 4);  // already there
  add_bookmark(view, 99);
  EXPECT_EQ(collect_marked_lines(view), (std::vector<size_t>{1, 2, 3, 4}));
  // A range ending exactly at the start of line 4 keeps line 4's bookmark.
  delete_markers_in_range(view, position_from_line(view, 2), position_from_line(view, 4));
  EXPECT_EQ(collect_marked_lines(view), (std::vector<size_t>{1, 4}));
  delete_markers_in_range(view, 0, get_length(view) + 1);  // past the end: nothing
  EXPECT_EQ(collect_marked_lines(view), (std::vector<size_t>{1, 4}));
}

TEST_F(Marks, ChangeSearchSkipsTheCaretBlock) {
  set_change_history(view, true, false);
  load(lines(12));
  for (size_t l : {2, 3, 4, 8}) {
    goto_pos(view, position_from_line(view, l));
    insert_text(view, "x");
  }
  caret_to_line(view, 3);
  EXPECT_EQ(find_marked_line(view, false, true), 8u);
  EXPECT_EQ(find_marked_line(view, true, true), 8u);  // backward wraps past the top
  caret_to_line(view, 8);
  EXPECT_EQ(find_marked_line(view, false, true), 2u);
  EXPECT_EQ(find_marked_line(view, true, true), 4u);
}

TEST_F(Marks, IndicatorRunsAndJumps) {
  load("aa bb cc dd ee");
  EXPECT_TRUE(collect_indicator_ranges(view, 1).empty());
  fill_indicator(view, 1, 3, 5);
  fill_indicator(view, 1, 9, 11);
  EXPECT_EQ(collect_indicator_ranges(view, 1), (std::vector<Range>{{3, 5}, {9, 11}}));
  EXPECT_TRUE(collect_indicator_ranges(view, 11).empty());
  goto_pos(view, 12);  // after the last run: wraps to the first
  goto_indicator_range(view, 1, false);
  // A forward jump selects the run with the caret at its end, so the next jump starts from 5 and
  // goes on to 9..11. A backward jump puts the caret at the start instead, with anchor 11 and
  // caret 9.
  EXPECT_EQ(get_anchor(view), 3u);
  EXPECT_EQ(get_current_pos(view), 5u);
  goto_indicator_range(view, 1, false);
  EXPECT_EQ(get_selection_range(view), (Range{9, 11}));
  goto_pos(view, 1);  // backward from before the first run: the last one
  goto_indicator_range(view, 1, true);
  EXPECT_EQ(get_anchor(view), 11u);
  EXPECT_EQ(get_current_pos(view), 9u);
  goto_pos(view, 0);
  goto_indicator_range(view, 2, false);  // no run of that kind
  EXPECT_EQ(get_current_pos(view), 0u);
}

// Fold levels come from the lexer, so the lexer and its fold property are set before the text, and
// the text is styled at once so that the levels exist when the caller asks for them. ASSERT_TRUE
// leaves just this helper, which must return void for it.
void fold_source(ViewId v, const char* lexer, const char* text) {
  ASSERT_TRUE(set_lexer_by_name(v, lexer).ok());
  set_property(v, "fold", "1");
  load_text(v, text);
  colourise(v);
}

bool expanded(ViewId v, size_t line) { return send_message(v, SCI_GETFOLDEXPANDED, line) != 0; }

TEST_F(Marks, FoldByLevelCountsIndentationDepth) {
  fold_source(view, "python",
              "def a():\n"          // 0: depth 1
              "    if x:\n"         // 1: depth 2
              "        if y:\n"     // 2: depth 3
              "            pass\n"
              "    for i in z:\n"   // 4: depth 2
              "        pass\n"
              "def b():\n"          // 6: depth 1
              "    pass\n");
  fold_lines(view, false, 1, 2, false);
  EXPECT_TRUE(expanded(view, 0));
  EXPECT_FALSE(expanded(view, 1));
  EXPECT_TRUE(expanded(view, 2));
  EXPECT_FALSE(expanded(view, 4));
  EXPECT_TRUE(expanded(view, 6));
  fold_lines(view, true, 1, 2, false);
  EXPECT_TRUE(expanded(view, 1) && expanded(view, 4));
}

TEST_F(Marks, FoldByLevelReadsLevelNumbers) {
  fold_source(view, "cpp",
              "int f() {\n"       // 0: level 0x400 header
              "  if (a) {\n"      // 1: level 0x401 header
              "    b();\n"
              "  }\n"
              "  while (c) {\n"   // 4: level 0x401 header
              "  }\n"
              "}\n");
  fold_lines(view, false, 1, 2, false);
  EXPECT_TRUE(expanded(view, 0));
  EXPECT_FALSE(expanded(view, 1));
  EXPECT_FALSE(expanded(view, 4));
  fold_lines(view, true, 0, 0, false);  // whole document
  EXPECT_TRUE(expanded(view, 1) && expanded(view, 4));
  // No header is nested nine deep, so nothing may close.
  fold_lines(view, false, 1, 9, false);
  EXPECT_TRUE(expanded(view, 0) && expanded(view, 1));
  goto_pos(view, position_from_line(view, 2));  // inside the fold of line 1
  fold_lines(view, false, 1, 0, false);
  EXPECT_FALSE(expanded(view, 1));
  fold_lines(view, false, 1, 0, true);  // toggle
  EXPECT_TRUE(expanded(view, 1));
}

TEST_F(Marks, FoldAroundACaretOutsideAnyFold) {
  fold_source(view, "cpp", "int a;\nint b;\n");
  // Position 8 is in the second line, as the first takes 7 bytes. No header encloses it, so the
  // call must end without folding.
  goto_pos(view, 8);
  fold_lines(view, false, 1, 0, false);
  EXPECT_TRUE(collect_folded_lines(view).empty());
}

using Hidden = testing::FreshView;

// The end lies one byte into the last line. At column 0 that line would not count as part of the
// selection.
void select_lines(ViewId v, size_t first, size_t last) {
  set_sel(v, position_from_line(v, first), position_from_line(v, last) + 1);
}

bool visible(ViewId v, size_t line) { return send_message(v, SCI_GETLINEVISIBLE, line) != 0; }

TEST_F(Hidden, FirstLinesBecomeARangeFromLineZero) {
  load(lines(10));
  select_lines(view, 0, 2);
  hide_selected_lines(view);
  EXPECT_EQ(collect_hidden_ranges(view), (std::vector<LineRange>{{0, 3}}));
  EXPECT_TRUE(visible(view, 0));
  EXPECT_FALSE(visible(view, 1));
  EXPECT_FALSE(visible(view, 2));
  EXPECT_TRUE(visible(view, 3));
}

TEST_F(Hidden, OverlappingRangesMerge) {
  load(lines(10));
  select_lines(view, 2, 4);
  hide_selected_lines(view);
  select_lines(view, 4, 6);
  hide_selected_lines(view);
  EXPECT_EQ(collect_hidden_ranges(view), (std::vector<LineRange>{{1, 7}}));
}

TEST_F(Hidden, TouchingRangesShareAMarkerLine) {
  load(lines(10));
  select_lines(view, 2, 3);
  hide_selected_lines(view);
  select_lines(view, 5, 6);
  hide_selected_lines(view);
  EXPECT_EQ(collect_hidden_ranges(view), (std::vector<LineRange>{{1, 4}, {4, 7}}));
  EXPECT_EQ(send_message(view, SCI_MARKERGET, 4) & 0xC0000, 0xC0000);
  EXPECT_TRUE(reveal_hidden_range(view, 4, std::nullopt));
  EXPECT_TRUE(visible(view, 5) && visible(view, 6));
  EXPECT_FALSE(visible(view, 2));
  EXPECT_EQ(collect_hidden_ranges(view), (std::vector<LineRange>{{1, 4}}));
  EXPECT_FALSE(reveal_hidden_range(view, 8, std::nullopt));
}

TEST_F(Hidden, StrayMarkerIsRemovedByAClick) {
  load(lines(5));
  send_message(view, SCI_MARKERADD, 1, hidden_begin_marker);
  EXPECT_TRUE(collect_hidden_ranges(view).empty());
  // A begin marker without an end makes no range, yet the call still returns true, because it
  // removed the marker.
  EXPECT_TRUE(reveal_hidden_range(view, 1, std::nullopt));
  EXPECT_EQ(send_message(view, SCI_MARKERGET, 1), 0);
}

TEST_F(Hidden, NothingToHideAtTheEdges) {
  load("a\nb");
  select_lines(view, 0, 1);
  hide_selected_lines(view);
  load(lines(4));  // five lines, the last one empty
  set_sel(view, get_length(view), get_length(view));
  hide_selected_lines(view);
  EXPECT_TRUE(collect_hidden_ranges(view).empty());
}

TEST_F(Hidden, RevealAlsoInTheSecondView) {
  load(lines(8));
  ViewId other = testing::test_view(1);
  attach_document(other, *doc_);
  select_lines(view, 2, 3);
  hide_selected_lines(view);
  // Markers belong to the shared document, but which lines are hidden belongs to each view. The
  // second view has to hide them from the markers itself, and revealing must be given that view to
  // open the lines there too.
  hide_marked_line_ranges(other);
  EXPECT_FALSE(visible(other, 2));
  EXPECT_TRUE(reveal_hidden_range(view, 1, other));
  EXPECT_TRUE(visible(other, 2) && visible(view, 3));
}

TEST(Charset, EmptyAndSampleLimit) {
  EXPECT_EQ(detect_text_charset(""), std::nullopt);
  // Only the first 131,076 bytes are looked at: plain ASCII there, Cyrillic
  // UTF-8 after it.
  std::string big(charset_sample_limit, 'a');
  while (big.size() < 10u << 20) big += "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ";
  // The filler ends exactly at the limit, so the sample holds nothing but "a" and the answer is
  // ASCII despite the Cyrillic behind it. Cutting the filler off starts the second sample at a
  // whole Cyrillic character.
  const std::optional<std::string> head = detect_text_charset(big);
  ASSERT_TRUE(head);
  EXPECT_EQ(*head, "ASCII");
  EXPECT_EQ(detect_text_charset(big.substr(charset_sample_limit)), "UTF-8");
}

TEST(RightToLeft, SetReturnsTheLayout) {
  ViewId v = testing::test_view(2);
  EXPECT_FALSE(get_rtl_layout(v));
  EXPECT_FALSE(set_rtl_layout(v, false));
  // The result is the layout after the call, not the one before it, so switching from
  // left-to-right already returns true and repeating the call returns true again.
  EXPECT_TRUE(set_rtl_layout(v, true));
  EXPECT_TRUE(set_rtl_layout(v, true));
  EXPECT_TRUE(get_rtl_layout(v));
  // Puts the view back to left-to-right, because other tests use the same view.
  EXPECT_FALSE(set_rtl_layout(v, false));
}

using Output = testing::FreshView;

TEST_F(Output, StyledOutputIsReadOnlyWithItsFolds) {
  const std::string text = "head\n  a\n  b\nnext\n  c\n";
  std::vector<uint8_t> styles(text.size(), 3);
  // There is one level for each of the six lines, counting the empty last one. The extra 0x4000 on
  // the first is not kept: the line reads back as 0x2400, the header flag plus the base level.
  load_styled_output(view, text, styles, {0x2400 | 0x4000, 0x401, 0x401, 0x2400, 0x401, 0x400},
                     {0, 3, 6});  // line 6 is the line count: skipped
  EXPECT_TRUE(get_read_only(view));
  EXPECT_EQ(get_text(view), text);
  EXPECT_EQ(send_message(view, SCI_GETFOLDLEVEL, 0), 0x2400);
  EXPECT_EQ(get_style_index_at(view, 7), 3);
  EXPECT_EQ(collect_folded_lines(view), (std::vector<size_t>{0, 3}));
  EXPECT_FALSE(get_modify(view));
  // A second filling replaces text, styles and folds.
  load_styled_output(view, "x\n", {1, 1}, {}, {});
  EXPECT_TRUE(collect_folded_lines(view).empty());
  EXPECT_EQ(get_text(view), "x\n");
}

TEST_F(Output, EmptyOutput) {
  load_styled_output(view, "", {}, {0x2401, 0x2401}, {0});
  EXPECT_TRUE(is_document_empty(view));
  EXPECT_TRUE(get_read_only(view));
  EXPECT_EQ(send_message(view, SCI_GETFOLDLEVEL, 0), 0x2401);
}

TEST_F(Output, FoldedLinesRoundTrip) {
  fold_source(view, "cpp", "void f() {\n  if (a) {\n  }\n}\nvoid g() {\n}\n");
  EXPECT_TRUE(collect_folded_lines(view).empty());
  send_message(view, SCI_FOLDLINE, 1, SC_FOLDACTION_CONTRACT);
  send_message(view, SCI_FOLDLINE, 4, SC_FOLDACTION_CONTRACT);
  const std::vector<size_t> folded = collect_folded_lines(view);
  EXPECT_EQ(folded, (std::vector<size_t>{1, 4}));
  // Everything is opened first, so that the folds found at the end can only come from
  // apply_folded_lines.
  fold_lines(view, true, 0, 0, false);
  apply_folded_lines(view, {1, 2, 4, 99});  // 2 is no header, 99 no line
  EXPECT_EQ(collect_folded_lines(view), folded);
}

TEST_F(Output, StyledDocumentBelongsToTheView) {
  ViewId v = testing::test_view(5);
  // No handle is held here, so the view is what keeps this document. Attaching another one below
  // lets go of it and must leave the view empty.
  load_styled_document(v, "styled", {4, 4, 4, 5, 5, 5});
  EXPECT_TRUE(get_read_only(v));
  EXPECT_EQ(get_text(v), "styled");
  EXPECT_EQ(get_style_index_at(v, 4), 5);
  EXPECT_EQ(send_message(v, SCI_GETCODEPAGE), SC_CP_UTF8);
  EXPECT_EQ(send_message(v, SCI_GETLEXER), 0);  // no lexer: the container styles
  DocumentHandle other = create_document(v, false);
  attach_document(v, other);
  EXPECT_TRUE(is_document_empty(v));
}

}  // namespace
}  // namespace pellucor
