// Text access and positions on a real view: UTF-8 kept whole, read-only
// guards, loading, spans, braces, indentation and selections.
#include "engine/src/editing.h"

#include <string>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using Editing = testing::FreshView;

// The loaded text is 10 bytes long, because ñ takes two. A range past the end, or one that starts
// inside a character, gives the same empty string as the empty range 5..5, so the result alone
// does not tell a refusal from an empty range.
TEST_F(Editing, ReadingRanges) {
  EXPECT_EQ(get_text(view), "");
  load("ab\xC3\xB1" "cdefgh");  // "abñcdefgh", ñ at bytes 2..3
  EXPECT_EQ(get_text_range(view, 5, 5), "");
  EXPECT_EQ(get_text_range(view, 0, get_length(view) + 1), "");
  EXPECT_EQ(get_text_range(view, 3, 6), "");  // starts inside ñ
  EXPECT_EQ(get_text_range(view, 1, 5), "b\xC3\xB1" "c");
  set_sel(view, 0, 4);
  EXPECT_EQ(get_selected_text(view), "ab\xC3\xB1");
  EXPECT_EQ(view_text(view), get_text(view));
  // The last argument here is a length, unlike the end position that get_text_range takes: 4 and 3
  // give bytes 4 to 6, "cde". 8 + 5 = 13 passes the 10 bytes of the document, so nothing comes
  // back instead of a shortened piece.
  EXPECT_EQ(view_text_range(view, 4, 3), "cde");
  EXPECT_EQ(view_text_range(view, 8, 5), "");
}

// The text in the two pieces around the editor's gap: whole, cut at a
// character start, and read without the editor moving its text.
TEST_F(Editing, TextPiecesAroundTheGap) {
  auto gap = [this] { return send_message(view, SCI_GETGAPPOSITION); };
  auto insert = [this](Position at, const char* bytes) {
    send_message(view, SCI_INSERTTEXT, at, reinterpret_cast<intptr_t>(bytes));
  };
  struct Case {
    const char* text;
    Position at;
    const char* inserted;
    std::string_view first;  // the piece before the cut
  };
  // In the second row the text becomes a, E2, 82, AC, b with the gap at 3, behind the inserted
  // bytes. Cutting there would split the character, so the first piece must end at 1 and the
  // second must begin with all three bytes.
  const Case cases[] = {
      {"line one\nline two\n", 9, "new ", "line one\nnew "},
      {"a\xAC" "b", 1, "\xE2\x82", "a"},  // the gap falls inside the "\xE2\x82\xAC" just made
      {"abc", 0, "", "abc"},  // just loaded: the gap after the text
      {"abc", 3, "d", "abcd"},
  };
  for (const Case& c : cases) {
    load(c.text);
    // An empty insertion is skipped so that the gap stays where loading left it.
    if (*c.inserted) insert(c.at, c.inserted);
    // The gap has to be read before the pieces are taken, since taking them may move it.
    const intptr_t before = gap();
    const auto pieces = view_text_pieces(view);
    EXPECT_EQ(pieces[0], c.first) << c.text;
    EXPECT_EQ(std::string(pieces[0]) + std::string(pieces[1]), get_text(view)) << c.text;
    EXPECT_LE(before - gap(), 3) << c.text;  // at most the bytes of the cut character move
  }
}

TEST_F(Editing, StrayBytesDoNotStopTheProgram) {
  send_message(view, SCI_ADDTEXT, 3, reinterpret_cast<intptr_t>("a\xFF" "b"));
  EXPECT_EQ(get_text(view), "a\xEF\xBF\xBD" "b");
  // The two readers treat a stray byte differently: get_text puts U+FFFD in its place, so 3
  // document bytes become 5, while get_text_range gives up the whole range. Offsets in the string
  // from get_text therefore need not match document positions.
  EXPECT_EQ(get_text_range(view, 0, 3), "");
  EXPECT_EQ(get_length(view), 3u);  // the document itself is left alone
}

TEST_F(Editing, StyledTextSplitsPairs) {
  load("abc");
  // This sets the position where SCI_SETSTYLINGEX begins to write, so it has to come first. The
  // three styles then land on bytes 0, 1 and 2.
  send_message(view, SCI_STARTSTYLING, 0);
  const char styles[] = {1, 2, 3};
  send_message(view, SCI_SETSTYLINGEX, 3, reinterpret_cast<intptr_t>(styles));
  auto styled = get_styled_text(view, 1, 3);
  ASSERT_TRUE(styled);
  EXPECT_EQ(styled->text, "bc");
  EXPECT_EQ(styled->styles, (std::vector<uint8_t>{2, 3}));
  // An empty range is a valid request and yields a value with nothing in it. Only a reversed range
  // or one past the 3 bytes yields no value, so callers must test the optional and not the text.
  auto empty = get_styled_text(view, 2, 2);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->text.empty() && empty->styles.empty());
  EXPECT_FALSE(get_styled_text(view, 2, 1));
  EXPECT_FALSE(get_styled_text(view, 0, 9));
}

// Here ñ covers bytes 1 and 2 and the document is 4 bytes long. Each of the first five calls must
// change nothing, so a single comparison after them covers them all.
TEST_F(Editing, ReplaceRangeRefusesBrokenCharactersAndReadOnly) {
  load("a\xC3\xB1" "b");
  replace_range(view, 2, 3, "X");  // start inside ñ
  replace_range(view, 1, 2, "X");  // end inside ñ
  replace_range(view, 3, 1, "X");  // end before start
  replace_range(view, 0, 9, "X");  // past the end
  set_read_only(view, true);
  replace_range(view, 0, 1, "X");
  EXPECT_EQ(get_text(view), "a\xC3\xB1" "b");
  set_read_only(view, false);
  // Start and end both equal to the length is still a valid range and appends. The next call,
  // 1..3, covers ñ exactly and so is allowed to replace it.
  replace_range(view, 4, 4, "!");
  EXPECT_EQ(get_text(view), "a\xC3\xB1" "b!");
  replace_range(view, 1, 3, "n");
  EXPECT_EQ(get_text(view), "anb!");
}

TEST_F(Editing, ReplaceSelKeepsNulBytes) {
  load("xy");
  set_sel(view, 1, 1);
  // The explicit length of 3 is needed: built from the literal alone, the string would stop at the
  // NUL byte and hold just "a".
  const std::string with_nul("a\0b", 3);
  replace_sel(view, with_nul);
  // Three bytes go in at position 1 of "xy", giving x, a, NUL, b, y. The caret ends behind the
  // inserted bytes at 1 + 3 = 4, and "Z" then takes it to 5 and the length to 6.
  EXPECT_EQ(get_length(view), 5u);
  EXPECT_EQ(get_char_at(view, 2), 0);
  EXPECT_EQ(get_current_pos(view), 4u);
  replace_sel(view, "Z");
  EXPECT_EQ(get_current_pos(view), 5u);
  set_read_only(view, true);
  // All three ways of inserting must respect the read-only state, so the length stays at 6.
  replace_sel(view, "Q");
  insert_text(view, "Q");
  replace_selection_bytes(view, "Q");
  EXPECT_EQ(get_length(view), 6u);
}

TEST_F(Editing, InsertSpacesSnapsToTheCharacterStart) {
  load("a\xC3\xB1" "b");
  insert_spaces(view, 2, 2);  // inside ñ: before it
  EXPECT_EQ(get_text(view), "a  \xC3\xB1" "b");
  // A position past the end is not pulled back to the end but ignored, and a count of zero adds
  // nothing. The length stays at 4 + 2 = 6.
  insert_spaces(view, 99, 1);
  insert_spaces(view, 0, 0);
  EXPECT_EQ(get_length(view), 6u);
}

TEST_F(Editing, LoadTextTakesTheFirstLineEnd) {
  // The first line end decides, even when others follow: "a\nb\r\n" counts as LF. Text without a
  // line end falls back to CRLF, and a lone CR as the last byte still counts as CR.
  const struct {
    const char* text;
    int mode;
  } cases[] = {{"a\rb\r\nc", SC_EOL_CR}, {"abc", SC_EOL_CRLF}, {"a\nb\r\n", SC_EOL_LF},
               {"a\r\nb\n", SC_EOL_CRLF}, {"", SC_EOL_CRLF}, {"end\r", SC_EOL_CR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(detect_eol_mode(c.text), c.mode);
    // Each round starts from a read-only view, so loading has to lift that state before it can
    // replace the text. Afterwards the view must look untouched: not modified, nothing to undo,
    // caret and anchor at 0.
    set_read_only(view, true);
    load(c.text);
    EXPECT_EQ(get_eol_mode(view), c.mode);
    EXPECT_EQ(get_text(view), c.text);
    EXPECT_FALSE(get_modify(view));
    EXPECT_FALSE(can_undo(view));
    EXPECT_FALSE(get_read_only(view));
    EXPECT_EQ(get_current_pos(view), 0u);
    EXPECT_EQ(get_anchor(view), 0u);
  }
}

TEST_F(Editing, LineSpan) {
  load("l0\nl1\nl2\nl3\nl4\nl5\nl6\n");
  const auto at = [&](size_t line, size_t column) { return position_from_line(view, line) + column; };
  EXPECT_EQ(line_span(view, at(2, 0), at(5, 0)), (std::pair<size_t, size_t>{2, 5}));
  EXPECT_EQ(line_span(view, at(2, 0), at(2, 0)), (std::pair<size_t, size_t>{2, 3}));
  EXPECT_EQ(line_span(view, at(2, 1), at(5, 1)), (std::pair<size_t, size_t>{2, 6}));
  EXPECT_EQ(line_span(view, at(6, 1), 999), (std::pair<size_t, size_t>{6, 8}));
}

// Position 2 is the only one inside a character, as ñ covers bytes 1 and 2: floor goes back to 1
// and ceil goes on to 3. Positions at a boundary stay as they are, and floor also holds 9 to the
// length, 4.
TEST_F(Editing, CharacterBoundaries) {
  load("a\xC3\xB1" "b");
  const std::pair<Position, Position> floor_cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {9, 4}};
  for (auto [pos, expected] : floor_cases) EXPECT_EQ(floor_char_boundary(view, pos), expected) << pos;
  const std::pair<Position, Position> ceil_cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}};
  for (auto [pos, expected] : ceil_cases) EXPECT_EQ(ceil_char_boundary(view, pos), expected) << pos;
}

// The first number of the pair is the brace next to the caret and the second is its partner, so
// the pair may run backward. At 4 both neighbours are braces and the one after the caret is taken.
// At 7 nothing follows, so the one before it, at 6, is used.
TEST_F(Editing, BraceAfterTheCaretWins) {
  load("f(a)(b)");
  goto_pos(view, 4);  // between ")" and "("
  EXPECT_EQ(find_matching_brace(view), (std::pair<Position, Position>{4, 6}));
  goto_pos(view, 7);  // after the last ")"
  EXPECT_EQ(find_matching_brace(view), (std::pair<Position, Position>{6, 4}));
  goto_pos(view, 0);
  EXPECT_EQ(find_matching_brace(view), std::nullopt);
}

TEST_F(Editing, GotoLineIsHeldToTheLastLine) {
  load("a\nb\nc");
  goto_line(view, 99);
  EXPECT_EQ(get_current_pos(view), 4u);
  goto_pos_centered(view, 3);
  EXPECT_EQ(get_current_pos(view), 3u);
}

TEST_F(Editing, LineIndentationIsCappedAndCarriesTheCaret) {
  // With tabs off, each column of indentation is one space byte, so the caret positions below can
  // be worked out from the column counts.
  send_message(view, SCI_SETUSETABS, 0);
  load("        x\n");
  set_sel(view, 3, 3);  // inside the old indentation
  set_line_indentation(view, 0, 2);
  EXPECT_EQ(get_text(view), "  x\n");
  // The old position 3 no longer lies in the indentation, so the caret goes to the end of the new
  // one, at 2. In the second case it stands one byte behind the indentation and keeps that
  // distance: 5 + 1 = 6.
  EXPECT_EQ(get_current_pos(view), 2u);
  set_sel(view, 3, 3);  // after the indentation: moves with the text
  set_line_indentation(view, 0, 5);
  EXPECT_EQ(get_current_pos(view), 6u);
  set_line_indentation(view, 0, 100000);
  EXPECT_EQ(get_line_indentation(view, 0), 65536u);
}

TEST_F(Editing, IndentByTab) {
  send_message(view, SCI_SETUSETABS, 0);
  send_message(view, SCI_SETTABWIDTH, 4);
  load("  x\n      y\n");
  // Taking 4 columns from an indentation of 2 must stop at 0 and not run below it.
  indent_by_tab(view, false);  // less than one tab width
  EXPECT_EQ(get_line_indentation(view, 0), 0u);
  indent_by_tab(view, true);
  EXPECT_EQ(get_line_indentation(view, 0), 4u);
  set_read_only(view, true);
  indent_by_tab(view, true);
  EXPECT_EQ(get_line_indentation(view, 0), 4u);
}

TEST_F(Editing, JoinNeedsOneSelectionOverTwoLines) {
  load("one\ntwo\nthree\n");
  set_sel(view, 0, 2);
  join_or_split_lines(view, false);
  EXPECT_EQ(get_text(view), "one\ntwo\nthree\n");
  set_sel(view, 0, 1);
  // The new selection has its caret at 5 and its anchor at 4, on the second line. The two
  // selections together touch two lines, yet more than one selection is refused.
  send_message(view, SCI_ADDSELECTION, 5, 4);
  join_or_split_lines(view, false);
  EXPECT_EQ(get_text(view), "one\ntwo\nthree\n");
  // This selection runs from the first line into the second. Just those two are joined, with a
  // space in place of the line end, and "three" stays on its own line.
  set_sel(view, 1, 5);
  join_or_split_lines(view, false);
  EXPECT_EQ(get_text(view), "one two\nthree\n");
}

TEST_F(Editing, SplitLinesAtTheViewWidth) {
  load("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen\n");
  set_sel(view, 0, 0);
  join_or_split_lines(view, true);  // one line is enough to split
  // The document starts with two lines, counting the empty one at the end, so more than two proves
  // a split. The exact number depends on the width of the view.
  EXPECT_GT(get_line_count(view), 2u);
  set_read_only(view, true);
  const std::string before = get_text(view);
  lines_join(view);
  EXPECT_EQ(get_text(view), before);
}

TEST_F(Editing, MultiSelectAddNextAndSkip) {
  load("ab ab ab");
  send_message(view, SCI_SETMULTIPLESELECTION, 1);
  set_sel(view, 0, 2);
  multi_select_add(view, false, true, false, false);
  EXPECT_EQ(get_selections(view), 2u);
  // The words lie at 0..2, 3..5 and 6..8. The first call added 3..5 and made it the main
  // selection; skipping drops that one and takes 6..8, while 0..2 stays.
  multi_select_add(view, false, true, false, true);  // skip: the previous main one goes
  EXPECT_EQ(collect_selections(view), (std::vector<Selection>{{0, 2}, {6, 8}}));
}

TEST_F(Editing, RestoreSelections) {
  send_message(view, SCI_SETMULTIPLESELECTION, 1);
  restore_selections(view, {}, 0);
  EXPECT_EQ(send_message(view, SCI_GETSELECTIONMODE), SC_SEL_STREAM);
  load("a\xC3\xB1" "bcdefgh");
  restore_selections(view, {{0, 0}, {2, 2}, {8, 6}}, 2);  // 2 lies inside ñ: snapped back
  // The pair {8, 6} keeps its backward direction; restoring must not sort the two ends.
  EXPECT_EQ(collect_selections(view), (std::vector<Selection>{{0, 0}, {1, 1}, {8, 6}}));
  EXPECT_EQ(get_main_selection(view), 2u);
  restore_selections(view, {{0, 1}}, 5);  // no such main selection: left as it is
  // A main index out of range does not stop the restoring: the three earlier selections are still
  // replaced by the one given.
  EXPECT_EQ(get_selections(view), 1u);
}

TEST_F(Editing, ReplaceEachSelectionIsOneUndoStep) {
  load("aa bb cc");
  send_message(view, SCI_SETMULTIPLESELECTION, 1);
  restore_selections(view, {{0, 2}, {6, 8}}, 0);
  // Strings are matched to selections by index. "X" is one byte shorter than "aa", which moves the
  // second selection from 6..8 to 5..7, so fixed offsets would hit the wrong bytes for "YYY".
  replace_each_selection(view, {"X", "YYY"});
  EXPECT_EQ(get_text(view), "X bb YYY");
  send_message(view, SCI_UNDO);
  EXPECT_EQ(get_text(view), "aa bb cc");
}

TEST_F(Editing, UndoGroupJoinsChanges) {
  load("");
  {
    // The group ends when this object goes out of scope, so the block has to close before the undo
    // is sent.
    UndoGroup group(view);
    insert_text(view, "a");
    goto_pos(view, 1);
    insert_text(view, "b");
  }
  EXPECT_EQ(get_text(view), "ab");
  send_message(view, SCI_UNDO);
  EXPECT_EQ(get_text(view), "");
}

TEST_F(Editing, DeleteLineAndAsciiCharacter) {
  load("one\n\xC3\xB1two\nthree");
  delete_ascii_char_at(view, 4);  // first byte of ñ: refused
  EXPECT_EQ(get_length(view), 15u);
  delete_line(view, 1);
  EXPECT_EQ(get_text(view), "one\nthree");
  delete_line(view, 1);
  EXPECT_EQ(get_text(view), "one\n");
  delete_line(view, 5);
  delete_ascii_char_at(view, 0);
  EXPECT_EQ(get_text(view), "ne\n");
}

TEST_F(Editing, MultiSelectAddEachWordOccurrence) {
  load("cat  dog cat bird cat");
  send_message(view, SCI_SETMULTIPLESELECTION, 1);
  goto_pos(view, 1);
  // The caret is inside the first "cat" with nothing selected, so the word around it is what gets
  // searched for. All three occurrences end up selected.
  multi_select_add(view, true, true, true, false);
  EXPECT_EQ(get_selections(view), 3u);
  // Moving the caret also collapses the three selections into one empty one, which is the single
  // selection counted below.
  goto_pos(view, 4);  // between two spaces: no word, nothing happens
  multi_select_add(view, true, true, true, false);
  EXPECT_EQ(get_selections(view), 1u);
}

TEST_F(Editing, VisibleLineRangesLeaveGapsForHiddenLines) {
  load("l0\nl1\nl2\nl3\nl4\n");
  send_message(view, SCI_HIDELINES, 1, 2);
  const std::vector<Range> ranges = visible_line_ranges(view, 0);
  // However few lines the view has room for, it shows line 0 and then line 3.
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], (Range{0, 3}));
  EXPECT_EQ(ranges[1].first, 9u);
}

}  // namespace
}  // namespace pellucor
