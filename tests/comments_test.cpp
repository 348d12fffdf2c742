#include "src/comments.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

using Kind = SelectionAfter::Kind;

const CommentMarkers kC{"//", "/*", "*/"};
const CommentMarkers kXml{"", "<!--", "-->"};

struct Case {
  const char* name;
  CommentMarkers markers;
  std::string text;
  Selection sel;
  std::string out;
};

class Comments : public testing::TestWithParam<Case> {};

TEST_P(Comments, GiveTheText) {
  const Case& c = GetParam();
  const TextEdit edit =
      comment_lines_command(c.text, ViewSelection::single(c.sel.anchor, c.sel.caret), c.name, c.markers);
  EXPECT_EQ(apply_edit(c.text, edit), c.out) << c.name << " on " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Comments,
    testing::Values(
        Case{"BLOCK_COMMENT", kC, "a\n\n    b", {0, 8}, "// a\n\n    // b"},
        Case{"BLOCK_COMMENT", kC, "// a\n\n    // b", {0, 14}, "a\n\n    b"},
        Case{"BLOCK_COMMENT", kC, "// a\nb", {0, 6}, "a\n// b"},
        Case{"BLOCK_COMMENT", kC, "x\ny", {3, 3}, "x\n// y"},  // the caret's line only
        Case{"BLOCK_COMMENT_SET", kC, "// a", {0, 0}, "// // a"},
        Case{"BLOCK_UNCOMMENT", kC, "// // a", {0, 0}, "// a"},
        Case{"BLOCK_UNCOMMENT", kC, "//a", {0, 0}, "a"},
        Case{"BLOCK_UNCOMMENT", kC, "  //", {0, 0}, "  "},
        Case{"BLOCK_UNCOMMENT", kC, "// ", {0, 0}, ""},
        Case{"BLOCK_UNCOMMENT", kC, "a\n// b", {0, 6}, "a\nb"},
        // A selection ending at a line start leaves that line alone.
        Case{"BLOCK_COMMENT", kC, "a\nb\n", {0, 2}, "// a\nb\n"},
        Case{"STREAM_COMMENT", kC, "    x = 1;", {2, 2}, "    /* x = 1; */"},
        Case{"STREAM_COMMENT", kC, "    ", {1, 1}, "    /*  */"},
        Case{"STREAM_UNCOMMENT", kC, "a /* b */ c", {5, 5}, "a b c"},
        Case{"STREAM_UNCOMMENT", kC, "a /*b*/ c", {0, 2}, "a b c"},  // touching at one end counts
        Case{"STREAM_UNCOMMENT", kC, "/* a */ b /* c */", {11, 11}, "/* a */ b c"},
        Case{"STREAM_UNCOMMENT", kC, "/**/x", {0, 0}, "x"},
        // No comment touches the caret: the line fallback finds no line comment.
        Case{"BLOCK_UNCOMMENT", kC, "a /* b */ c", {11, 11}, "a /* b */ c"},
        // No line comment in the lines: the stream comment goes.
        Case{"BLOCK_UNCOMMENT", kC, "/* x */", {3, 4}, "x"},
        // Stream markers serve line by line when there is no line marker.
        Case{"BLOCK_COMMENT", kXml, "line\n\n  two", {0, 11}, "<!-- line -->\n\n  <!-- two -->"},
        Case{"BLOCK_COMMENT", kXml, "<!-- line -->", {0, 0}, "line"},
        Case{"BLOCK_COMMENT", kXml, "<!---->", {0, 0}, ""},
        Case{"STREAM_COMMENT", CommentMarkers{"#", "", ""}, "a", {0, 0}, "# a"},
        Case{"BLOCK_COMMENT", CommentMarkers{}, "a", {0, 1}, "a"}));

TEST(Comments, SelectionKeepsCoveringTheSameText) {
  // Block comment around a selection: the inner text stays selected.
  TextEdit stream = comment_lines_command("a b c", ViewSelection::single(2, 3), "STREAM_COMMENT", kC);
  EXPECT_EQ(apply_edit("a b c", stream), "a /* b */ c");
  EXPECT_EQ(stream.selection, (SelectionAfter{Kind::Stream, 5, 6}));
  TextEdit back = comment_lines_command("a b c", ViewSelection::single(3, 2), "STREAM_COMMENT", kC);
  EXPECT_EQ(back.selection, (SelectionAfter{Kind::Stream, 6, 5}));

  // Over several lines, from inside the first line's body to inside the last.
  const std::string text = "  ab\n  cd\n";
  TextEdit lines = comment_lines_command(text, ViewSelection::single(3, 8), "BLOCK_COMMENT", kC);
  const std::string out = apply_edit(text, lines);
  EXPECT_EQ(out, "  // ab\n  // cd\n");
  EXPECT_EQ(out.substr(lines.selection.anchor, lines.selection.caret - lines.selection.anchor), "b\n  // c");

  TextEdit undone = comment_lines_command(out, ViewSelection::single(lines.selection.caret, lines.selection.anchor),
                                          "BLOCK_COMMENT", kC);
  EXPECT_EQ(apply_edit(out, undone), text);
  EXPECT_EQ(undone.selection, (SelectionAfter{Kind::Stream, 8, 3}));

  // Stream uncomment moves the selection with the removals.
  TextEdit uncommented = comment_lines_command("a /* bc */ d", ViewSelection::single(5, 7), "STREAM_UNCOMMENT", kC);
  EXPECT_EQ(apply_edit("a /* bc */ d", uncommented), "a bc d");
  EXPECT_EQ(uncommented.selection, (SelectionAfter{Kind::Stream, 2, 4}));
}

TEST(Comments, StreamUncommentNeedsBothMarkers) {
  EXPECT_FALSE(stream_uncomment("/* a */", ViewSelection::single(0, 0), "/*", ""));
  EXPECT_FALSE(stream_uncomment("/* a", ViewSelection::single(0, 0), "/*", "*/"));
}

}  // namespace
