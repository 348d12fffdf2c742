#include "src/transforms.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

using Kind = SelectionAfter::Kind;

TEST(LineIndex, CountsLinesAsTheEditorDoes) {
  const LineIndex lines("a\r\nb\rc\n");
  ASSERT_EQ(lines.count(), 4u);
  EXPECT_EQ(lines.text(0), "a");
  EXPECT_EQ(lines.line_end(0), "\r\n");
  EXPECT_EQ(lines.line_end(1), "\r");
  EXPECT_EQ(lines.text(2), "c");
  EXPECT_EQ(lines.text(3), "");
  EXPECT_EQ(lines.line_end(3), "");
  EXPECT_EQ(lines.line_of(1), 0u);  // inside the CR LF
  EXPECT_EQ(lines.line_of(99), 3u);
  // A range ending exactly at a line start does not cover that line.
  EXPECT_EQ(lines.span(0, 3), (std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_EQ(lines.span(3, 3), (std::pair<std::size_t, std::size_t>{1, 2}));
  EXPECT_EQ(lines.span(1, 6), (std::pair<std::size_t, std::size_t>{0, 3}));
}

// Longer texts, with line ends where one block of the scan ends and the next
// begins (a CR LF cut in two, a CR alone, an LF right after a CR LF).
TEST(LineIndex, FindsEveryKindOfLineEndInLongTexts) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string text;
    Lines lines;
  };
  const std::string a15(15, 'a'), b31(31, 'b'), c16(16, 'c');
  const Case cases[] = {
      {a15 + "\r\nb", {{a15, "\r\n"}, {"b", ""}}},
      {a15 + "\r\r\nx\n", {{a15, "\r"}, {"", "\r\n"}, {"x", "\n"}, {"", ""}}},
      {b31 + "\n" + c16 + "\r", {{b31, "\n"}, {c16, "\r"}, {"", ""}}},
      {"one\ntwo\r\nthree\rfour\n\nfive\r\n\r\nsix",
       {{"one", "\n"}, {"two", "\r\n"}, {"three", "\r"}, {"four", "\n"}, {"", "\n"}, {"five", "\r\n"}, {"", "\r\n"},
        {"six", ""}}},
      {std::string(40, 'z'), {{std::string(40, 'z'), ""}}},
  };
  for (const Case& c : cases) {
    const LineIndex index(c.text);
    Lines got;
    for (std::size_t i = 0; i < index.count(); ++i)
      got.emplace_back(std::string(index.text(i)), std::string(index.line_end(i)));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(TabsAndSpaces, ConvertsToTheTabStops) {
  struct Case {
    const char* name;
    const char* in;
    std::size_t width;
    std::string out;
  };
  const Case cases[] = {
      {"TAB2SW", "a\tb", 4, "a   b"},
      {"TAB2SW", "\tx", 100, std::string(64, ' ') + "x"},
      {"TAB2SW", "\u00E9\tb", 4, "\u00E9   b"},  // a two-byte letter is one column
      {"TAB2SW", "a\tb", 0, "a b"},
      {"SW2TAB_ALL", "a   b", 4, "a\tb"},
      {"SW2TAB_ALL", "ab  c", 4, "ab\tc"},
      {"SW2TAB_ALL", "abc d", 4, "abc d"},
      {"SW2TAB_ALL", "a  \tb", 4, "a\tb"},
      {"SW2TAB_ALL", "abc  d", 4, "abc\t d"},
      {"SW2TAB_ALL", "a  b", 4, "a  b"},
      {"SW2TAB_LEADING", "        x    y", 4, "\t\tx    y"},
      {"SW2TAB_LEADING", " \t  x", 4, "\t  x"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_tabs_spaces(c.name, c.in, c.width), c.out) << c.name << " " << c.in;
}

struct BlankCase {
  const char* name;
  std::string text;
  Selection sel;
  std::string out;
  SelectionAfter after;
};

class Blanks : public testing::TestWithParam<BlankCase> {};

TEST_P(Blanks, EditsTheLines) {
  const BlankCase& c = GetParam();
  const TextEdit edit = convert_blanks(c.text, ViewSelection::single(c.sel.anchor, c.sel.caret), c.name, 4);
  EXPECT_EQ(apply_edit(c.text, edit), c.out);
  EXPECT_EQ(edit.selection, c.after);
}

const std::string kTrailing = "l1 \nl2 \nl3 \nl4 \nl5 \n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Blanks,
    testing::Values(
        // Every line, the last one without a line end included; line ends kept.
        BlankCase{"TRIMTRAILING", "a  \r\nb\t\nc ", {0, 0}, "a\r\nb\nc", {}},
        BlankCase{"TRIMTRAILING", "a\u00A0\n", {0, 0}, "a\u00A0\n", {}},
        BlankCase{"TRIMTRAILING", "  a b  ", {0, 0}, "  a b", {}},
        BlankCase{"TRIMLINEHEAD", "  a b  ", {0, 0}, "a b  ", {}},
        BlankCase{"TRIM_BOTH", "  a b  ", {0, 0}, "a b", {}},
        BlankCase{"TRIMTRAILING", "    \nx", {0, 0}, "\nx", {}},
        BlankCase{"TRIMLINEHEAD", "    \nx", {0, 0}, "\nx", {}},
        BlankCase{"TRIM_BOTH", "    \nx", {0, 0}, "\nx", {}},
        // A selection ending at the start of line 5 trims lines 1 to 4 and then
        // runs from the first line's start to line 5's start.
        BlankCase{"TRIMTRAILING", kTrailing, {1, 16}, "l1\nl2\nl3\nl4\nl5 \n", {Kind::Stream, 0, 12}},
        BlankCase{"TRIMTRAILING", "l1\nl2\n", {4, 1}, "l1\nl2\n", {Kind::Stream, 4, 1}},
        // After a conversion without selection: TAB2SW puts the caret at the
        // line start, SW2TAB at its old column.
        BlankCase{"TAB2SW", "x\n\tab", {3, 3}, "x\n    ab", {Kind::Stream, 2, 2}},
        BlankCase{"SW2TAB_ALL", "x\n    ab", {7, 7}, "x\n\tab", {Kind::Stream, 4, 4}},
        BlankCase{"SW2TAB_LEADING", "x\n    ab", {7, 7}, "x\n\tab", {Kind::Stream, 4, 4}},
        // A conversion over a selection runs to the end of its last line's text.
        BlankCase{"TAB2SW", "\ta\n\tb\nc", {1, 4}, "    a\n    b\nc", {Kind::Stream, 0, 11}},
        BlankCase{"TAB2SW", "\ta\n\tb\nc", {0, 3}, "    a\n\tb\nc", {Kind::Stream, 0, 6}},
        // TRIMALL joins the whole document, or the lines of the selection.
        BlankCase{"TRIMALL", " a \n b \n", {0, 0}, "a b ", {}},
        BlankCase{"TRIMALL", "1\n 2 \n 3 \n 4 \n5", {2, 13}, "1\n2 3 4\n5", {Kind::Stream, 2, 7}},
        BlankCase{"SOMETHING", " a ", {0, 0}, " a ", {}}));

TEST(Blanks, RectangularSelectionDoesNothing) {
  const ViewSelection rect{{{0, 1}, {3, 4}}, 0, true};
  EXPECT_FALSE(convert_blanks(" a\n b", rect, "TRIM_BOTH", 4).changes_text());
  EXPECT_FALSE(eol_to_space(rect).changes_text());
}

TEST(LineJoin, JoinsAsTheEditorDoes) {
  struct Case {
    std::string text;
    Selection range;
    std::string out;
  };
  const Case cases[] = {
      {"a\nb\nc", {0, 0}, "a b c"},
      {"a \nb", {0, 0}, "a b"},
      {"a\n\nb", {0, 0}, "a b"},
      {"a\r\nb\r\n", {0, 0}, "a b "},
      {"a\nb\nc\nd", {2, 5}, "a\nb c\nd"},
      {"\nb", {0, 0}, " b"},
  };
  for (const Case& c : cases) {
    TextEdit edit = eol_to_space(ViewSelection::single(c.range.anchor, c.range.caret));
    EXPECT_EQ(apply_edit(c.text, edit), c.out) << c.text;
  }
}

TEST(Positions, MapThroughReplacements) {
  const std::vector<Replacement> r = {{2, 4, "xyz"}, {6, 6, "++"}};
  EXPECT_EQ(map_position(r, 1), 1u);
  EXPECT_EQ(map_position(r, 2), 2u);
  EXPECT_EQ(map_position(r, 3), 2u);
  EXPECT_EQ(map_position(r, 4), 5u);
  EXPECT_EQ(map_position(r, 6), 7u);
  EXPECT_EQ(map_position(r, 7), 10u);
}

TEST(Utf8, DecodesAndFindsCharacterStarts) {
  const std::string s = "a\u00E9\U0001F600\xFF";
  EXPECT_EQ(decode_utf8(s, 1).cp, U'\u00E9');
  EXPECT_EQ(decode_utf8(s, 3).cp, U'\U0001F600');
  EXPECT_EQ(decode_utf8(s, 3).len, 4u);
  EXPECT_FALSE(decode_utf8(s, 7).valid);
  EXPECT_FALSE(decode_utf8(s, 2).valid);  // a continuation byte alone
  EXPECT_EQ(utf8_char_start(s, 5), 3u);
  EXPECT_TRUE(is_utf8_boundary(s, 3));
  EXPECT_FALSE(is_utf8_boundary(s, 2));
  std::string out;
  push_repeated_char(out, 3, U'\u2588');
  EXPECT_EQ(out, "\u2588\u2588\u2588");
}

}  // namespace
