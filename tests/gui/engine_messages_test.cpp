// Editor message wrappers on a real view: clamps, guards and NUL refusal.
#include "engine/src/messages.h"

#include <string>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "host/view_bridge.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using Messages = testing::FreshView;

// SCI_GETPROPERTY is given no buffer size, so a property read here must fit in 63 bytes and its
// NUL. The zeroed buffer makes an unset property come back as an empty string.
std::string property(ViewId v, const char* key) {
  char buf[64] = {};
  send_message(v, SCI_GETPROPERTY, reinterpret_cast<uintptr_t>(key), reinterpret_cast<intptr_t>(buf));
  return buf;
}

TEST_F(Messages, ZoomIsHeldToItsRange) {
  // Each value is read back from the editor: -20 is raised to -10, 100 is lowered to 80, and both
  // limits are themselves accepted.
  const std::pair<int, int> cases[] = {{-20, -10}, {100, 80}, {5, 5}, {-10, -10}, {80, 80}};
  for (auto [given, expected] : cases) {
    set_zoom(view, given);
    EXPECT_EQ(get_zoom(view), expected) << given;
  }
  set_zoom(view, 0);
}

TEST_F(Messages, TextMarginsDivideTheClientWidth) {
  const auto width = static_cast<intptr_t>(host::view_client_width(view.index()));
  // Divisors below 3 count as 3 and those above 9 as 9. With a client width of 900, a divisor of 1
  // gives margins of 300 and a divisor of 12 gives 100. The division drops the remainder, as the
  // expected values do.
  const std::pair<uint32_t, intptr_t> cases[] = {{1, 3}, {3, 3}, {5, 5}, {9, 9}, {12, 9}};
  for (auto [divisor, used] : cases) {
    set_text_margins(view, divisor);
    EXPECT_EQ(send_message(view, SCI_GETMARGINLEFT), width / used) << divisor;
    EXPECT_EQ(send_message(view, SCI_GETMARGINRIGHT), width / used) << divisor;
  }
  send_message(view, SCI_SETMARGINLEFT, 0, 0);
  send_message(view, SCI_SETMARGINRIGHT, 0, 0);
}

TEST_F(Messages, SelectionEndsAreHeldToTheLength) {
  load("hello");
  set_sel(view, 2, 99);
  EXPECT_EQ(get_selection_range(view), (Range{2, 5}));
  // The anchor is clamped without swapping the ends: 99 becomes 5 and the caret stays before it at
  // 1, so a backward selection remains backward.
  set_sel(view, 99, 1);
  EXPECT_EQ(get_anchor(view), 5u);
  EXPECT_EQ(get_current_pos(view), 1u);
  EXPECT_EQ(line_from_position(view, 1000), 0u);
}

// Long spans are counted with the line index; the count must be the one the
// editor gives by walking, whatever the characters and wherever the ends fall.
TEST_F(Messages, CharacterCountsOverLongSpansMatchTheEditorsWalk) {
  // Each 31-byte line mixes characters of one to four bytes with a stray continuation byte and a
  // cut-off three-byte sequence, so the two counts must also agree on invalid UTF-8.
  std::string text;
  while (text.size() < 200000) text += "plain \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \x80 \xE2\x82 end\r\n";
  const std::string long_line(90000, 'x');
  // The right side is built before the append, so a copy of the mixed lines stands on both sides
  // of the 90000-byte line.
  text += "\xC3\xA9" + long_line + "\xE2\x82\xAC\n" + text;
  load(text);
  auto walked = [this](Position a, Position b) {
    return static_cast<size_t>(send_message(view, SCI_COUNTCHARACTERS, a, static_cast<intptr_t>(b)));
  };
  const Position n = text.size(), tail = text.size() / 2 + 100;
  const std::pair<Position, Position> spans[] = {
      {0, n},          {7, n - 3},       {8, n - 1},  // ends inside a two- and a four-byte character
      {1, 70000},      {30, tail},       {199990, 200000 + 90005},  // across the long line
      {200001, 200000 + 90002},  // inside the long line alone
      {0, 65535},      {n - 70000, n},
  };
  // The second round runs after six bytes, among them a line end, went in at 100000. The spans
  // keep their old numbers, which stay valid because the text only grows, but those reaching past
  // the insertion now cover other characters.
  for (int round = 0; round < 2; ++round) {
    for (auto [a, b] : spans) EXPECT_EQ(count_characters(view, a, b), walked(a, b)) << a << ".." << b << " round " << round;
    // The index follows edits.
    send_message(view, SCI_INSERTTEXT, 100000, reinterpret_cast<intptr_t>("\xE2\x82\xAC\n\xC3\xA9"));
  }
}

TEST_F(Messages, ChangeHistoryModes) {
  // The mode is a sum of Scintilla's flags: 1 for enabled, 2 for markers, 4 for indicators. Margin
  // alone is therefore 1 + 2 = 3, and with neither display the history is off altogether, not left
  // at 1.
  const struct {
    bool margin, indicators;
    intptr_t mode;
  } cases[] = {{true, false, 3}, {true, true, 7}, {false, true, 5}, {false, false, 0}};
  for (const auto& c : cases) {
    SetUp();  // change history can be switched only on an unchanged document
    set_change_history(view, c.margin, c.indicators);
    EXPECT_EQ(send_message(view, SCI_GETCHANGEHISTORY), c.mode) << c.margin << c.indicators;
  }
}

TEST_F(Messages, ClearChangeHistoryKeepsTheCaretAndForgetsEdits) {
  set_change_history(view, true, false);
  load("one\ntwo\n");
  send_message(view, SCI_INSERTTEXT, 4, reinterpret_cast<intptr_t>("X"));
  goto_pos(view, 6);
  ASSERT_TRUE(can_undo(view));
  clear_change_history(view);
  EXPECT_FALSE(can_undo(view));
  EXPECT_EQ(get_current_pos(view), 6u);
  EXPECT_EQ(send_message(view, SCI_GETCHANGEHISTORY), 3);
  EXPECT_EQ(send_message(view, SCI_MARKERGET, 1) & 0x1E00000, 0);
}

TEST_F(Messages, IndicatorsOnlyWithinTheDocument) {
  load("abcdefgh");
  fill_indicator(view, 11, 0, 4);  // no such kind
  fill_indicator(view, 0, 3, 3);   // empty range
  // A range that runs past the end is refused whole, not shortened to 2..8; otherwise the check at
  // position 2 would find it.
  fill_indicator(view, 0, 2, 9);   // past the end
  for (int indicator = 0; indicator < 32; ++indicator)
    EXPECT_EQ(send_message(view, SCI_INDICATORALLONFOR, 2) & (1 << indicator), 0) << indicator;
  // The end is exclusive, so 8, the length itself, is still allowed and position 7 is the last one
  // filled.
  fill_indicator(view, 0, 2, 8);
  EXPECT_NE(send_message(view, SCI_INDICATORVALUEAT, 31, 7), 0);
  fill_indicator(view, 9, 0, 1);
  EXPECT_NE(send_message(view, SCI_INDICATORVALUEAT, 27, 0), 0);
  // Only kind 0, indicator 31, is cleared; kind 9 keeps its indicator 27.
  clear_indicator(view, 0);
  EXPECT_EQ(send_message(view, SCI_INDICATORVALUEAT, 31, 7), 0);
  EXPECT_NE(send_message(view, SCI_INDICATORVALUEAT, 27, 0), 0);
}

TEST_F(Messages, LinkRangeAtAPosition) {
  load("see http://x.org now");
  fill_link_indicator(view, 4, 16);
  EXPECT_EQ(indicator_range_at(view, 4), (Range{4, 16}));
  // The range is half-open: 15 is the last position inside the link, and 16 already lies outside
  // it.
  EXPECT_EQ(indicator_range_at(view, 15), (Range{4, 16}));
  EXPECT_EQ(indicator_range_at(view, 16), std::nullopt);
  EXPECT_EQ(indicator_range_at(view, 3), std::nullopt);
  EXPECT_EQ(indicator_range_at(view, 100), std::nullopt);
  clear_link_indicator_range(view, 4, 16);
  EXPECT_EQ(indicator_range_at(view, 5), std::nullopt);
}

TEST_F(Messages, TextsWithNulAreNotSent) {
  ASSERT_TRUE(host::set_view_lexer(view.index(), "cpp"));  // properties live in the lexer
  set_property(view, "fold.comment", "1");
  // The explicit lengths keep the NUL inside the strings. Passed on as C strings, these two calls
  // would be cut to the value "2" and to the key "fold.comment", and either would overwrite the
  // "1".
  set_property(view, "fold.comment", std::string("2\0x", 3));
  set_property(view, std::string("fold.comment\0", 13), "3");
  EXPECT_EQ(property(view, "fold.comment"), "1");
}

TEST_F(Messages, ClipboardCommandsByExactName) {
  load("first\nsecond\n");
  set_read_only(view, true);
  clipboard_command(view, "cut_line");
  EXPECT_EQ(get_length(view), 13u);
  set_read_only(view, false);
  set_sel(view, 0, 5);
  // Names are case-sensitive. Had "Cut" been taken as a command, the five selected bytes would be
  // gone and the length would be 8, not 13.
  clipboard_command(view, "Cut");
  clipboard_command(view, "");
  EXPECT_EQ(get_length(view), 13u);
  clipboard_command(view, "cut_line");
  EXPECT_EQ(get_text(view), "second\n");
}

TEST_F(Messages, ScrollViewSaturates) {
  std::string wide(3000, 'x');
  load(wide);
  set_x_offset(view, 50);
  scroll_view(view, -1000, 0);
  EXPECT_EQ(get_x_offset(view), 0u);
  // The editor holds the offset to its scroll width; a huge step must reach that
  // limit, not wrap around.
  send_message(view, SCI_SETXOFFSET, 2147483647);
  const size_t limit = get_x_offset(view);
  // From 50, adding INT64_MAX would overflow a signed 64-bit sum, so the step has to saturate
  // before it reaches the editor.
  set_x_offset(view, 50);
  scroll_view(view, INT64_MAX, 0);
  EXPECT_EQ(get_x_offset(view), limit);
  EXPECT_GT(limit, 50u);
  scroll_view(view, INT64_MIN, 0);
  EXPECT_EQ(get_x_offset(view), 0u);
}

TEST_F(Messages, LineSelectionRangeOutsideARectangle) {
  load("abcdef\nabcdef\nabcdef\nabcdef\n");
  set_rectangular_selection(view, 1, 10);  // lines 0 and 1, columns 1 to 3
  EXPECT_TRUE(selection_is_rectangle(view));
  EXPECT_EQ(line_selection_range(view, 0), (Range{1, 3}));
  EXPECT_EQ(line_selection_range(view, 3), std::nullopt);
  EXPECT_EQ(line_selection_range(view, 99), std::nullopt);
  EXPECT_EQ(rectangular_selection_ends(view), (std::pair<Position, Position>{1, 10}));
}

TEST_F(Messages, ReadOnlyGuardOnLineEndConversion) {
  load("a\nb\n");
  set_read_only(view, true);
  // The mode must stay LF along with the text. A changed mode over unchanged text would make later
  // line ends differ from those already there.
  convert_eols(view, SC_EOL_CRLF);
  EXPECT_EQ(get_length(view), 4u);
  EXPECT_EQ(get_eol_mode(view), SC_EOL_LF);
  set_read_only(view, false);
  convert_eols(view, SC_EOL_CRLF);
  EXPECT_EQ(get_text(view), "a\r\nb\r\n");
  EXPECT_EQ(get_eol_mode(view), SC_EOL_CRLF);
}

TEST_F(Messages, FormFeedSearch) {
  load("page one");
  EXPECT_FALSE(contains_form_feed(view));
  load("page one\fpage two");
  EXPECT_TRUE(contains_form_feed(view));
}

TEST_F(Messages, BraceGuideOnlyAcrossLines) {
  load("{\n    x\n  }\n(a)");
  update_brace_guide(view, std::pair<Position, Position>{0, 10});
  EXPECT_EQ(send_message(view, SCI_GETHIGHLIGHTGUIDE), 0);  // columns 0 and 2: the smaller
  // Columns 2 and 5 give a guide of 2. Being nonzero, it lets the same-line pair below show that
  // it clears the guide.
  load("  {\n    x\n    }\n(a)");
  update_brace_guide(view, std::pair<Position, Position>{2, 15});
  EXPECT_EQ(send_message(view, SCI_GETHIGHLIGHTGUIDE), 2);
  update_brace_guide(view, std::pair<Position, Position>{17, 19});  // same line
  EXPECT_EQ(send_message(view, SCI_GETHIGHLIGHTGUIDE), 0);
  update_brace_guide(view, std::nullopt);
  EXPECT_EQ(send_message(view, SCI_GETHIGHLIGHTGUIDE), 0);
}

TEST_F(Messages, PeekViewAndTechnology) {
  configure_peek_view(view);
  EXPECT_EQ(send_message(view, SCI_GETMODEVENTMASK), 0);
  EXPECT_EQ(send_message(view, SCI_GETVSCROLLBAR), 0);
  EXPECT_EQ(send_message(view, SCI_GETHSCROLLBAR), 0);
  EXPECT_EQ(send_message(view, SCI_GETCARETSTYLE), CARETSTYLE_INVISIBLE);
  EXPECT_EQ(get_zoom(view), -10);
  set_technology(view, 7);
  // The value is compared with what the editor reports after a direct 4, so the check holds
  // whether or not the platform accepts that technology.
  const intptr_t held = send_message(view, SCI_GETTECHNOLOGY);
  send_message(view, SCI_SETTECHNOLOGY, 4);
  EXPECT_EQ(held, send_message(view, SCI_GETTECHNOLOGY));  // 7 goes out as 4
  set_technology(view, 0);
  set_zoom(view, 0);
}

TEST_F(Messages, KindsMapToTheirIndicators) {
  // The position in this table is the kind, and the numbers follow no order: kind 0 is 31 and kind
  // 9 is 27. Kind 11 is the first without an indicator.
  const int expected[] = {31, 25, 24, 23, 22, 21, 29, 30, 28, 27, 26};
  for (uint32_t kind = 0; kind < 11; ++kind) EXPECT_EQ(indicator_for_kind(kind), expected[kind]);
  EXPECT_EQ(indicator_for_kind(11), std::nullopt);
  // The outer bytes change places, turning RRGGBB into the BBGGRR order Scintilla uses for
  // colours.
  EXPECT_EQ(swap_rgb(0xE8E8FF), 0xFFE8E8u);
}

}  // namespace
}  // namespace pellucor
