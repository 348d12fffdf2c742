/*
 * Runs the commands that remove empty or repeated lines and those that act on bookmarked lines
 * over small texts. A command is picked by its name and returns an edit instead of changing the
 * text, so the table tests pass that edit to apply_edit and compare the whole result. The plain
 * tests cover rectangular selections, read-only documents and the marks to toggle.
 */
#include "src/line_removal.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

struct Case {
  const char* name;
  std::string text;
  // Anchor and caret as byte offsets; {0, 0} selects nothing, and the command then works on the
  // whole text.
  Selection sel;
  std::string out;
};

class RemoveLines : public testing::TestWithParam<Case> {};

TEST_P(RemoveLines, GiveTheText) {
  const Case& c = GetParam();
  const TextEdit edit = remove_empty_or_duplicate_lines(c.text, ViewSelection::single(c.sel.anchor, c.sel.caret), c.name);
  EXPECT_EQ(apply_edit(c.text, edit), c.out) << c.name << " on " << c.text;
  EXPECT_EQ(edit.selection.kind, SelectionAfter::Kind::Leave);
}

// Repeats are compared exactly apart from their line ends: "a " and "A" differ from "a", but
// "a\r\na" is a repeat and the first line keeps its CR LF. A no-break space counts as text, not as
// blank. In "a\n  \nb\n" the blank line is bytes 2 to 4, its line end included: a selection ending
// at 5 covers it, one ending at 4 misses the line end, and one starting at 3 misses the first
// space. An unknown name changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveLines,
    testing::Values(
        Case{"REMOVE_CONSECUTIVE_DUP_LINES", "a\na\nb\na\na\na\n", {0, 0}, "a\nb\na\n"},
        Case{"REMOVE_CONSECUTIVE_DUP_LINES", "a\na", {0, 0}, "a"},
        Case{"REMOVE_CONSECUTIVE_DUP_LINES", "a\na\na", {0, 0}, "a\n"},
        Case{"REMOVE_CONSECUTIVE_DUP_LINES", "a\na \nA\n", {0, 0}, "a\na \nA\n"},
        Case{"REMOVE_CONSECUTIVE_DUP_LINES", "a\r\na\nb", {0, 0}, "a\r\nb"},
        // A selection ending inside a duplicate still removes that whole line.
        Case{"REMOVE_CONSECUTIVE_DUP_LINES", "x\nab\nab\ny", {2, 6}, "x\nab\ny"},
        Case{"REMOVEEMPTYLINES", "a\n\nb\n", {0, 0}, "a\nb"},
        Case{"REMOVEEMPTYLINES", "a\n\n", {0, 0}, "a\n"},
        Case{"REMOVEEMPTYLINES", "a\n\t\nb", {0, 0}, "a\n\t\nb"},
        Case{"REMOVEEMPTYLINESWITHBLANK", "a\n\t\nb", {0, 0}, "a\nb"},
        Case{"REMOVEEMPTYLINESWITHBLANK", "a\n\u00A0\nb", {0, 0}, "a\n\u00A0\nb"},
        Case{"REMOVEEMPTYLINESWITHBLANK", "\n\nx", {0, 0}, "x"},
        // With a selection, a blank line goes only when all of it is inside.
        Case{"REMOVEEMPTYLINESWITHBLANK", "a\n  \nb\n", {0, 5}, "a\nb\n"},
        Case{"REMOVEEMPTYLINESWITHBLANK", "a\n  \nb\n", {0, 4}, "a\n  \nb\n"},
        Case{"REMOVEEMPTYLINESWITHBLANK", "a\n  \nb\n", {3, 6}, "a\n  \nb\n"},
        Case{"SOMETHING", "\n\n", {0, 0}, "\n\n"}));

TEST(RemoveLines, RectangularSelectionDoesNothing) {
  // Two empty ranges, one on each line, with the last field marking them as a rectangle.
  const ViewSelection rect{{{0, 0}, {1, 1}}, 0, true};
  EXPECT_FALSE(remove_empty_or_duplicate_lines("\n\n", rect, "REMOVEEMPTYLINES").changes_text());
}

struct MarkCase {
  const char* name;
  std::string text;
  // Line numbers from 0.
  std::vector<std::size_t> marked;
  std::string out;
  // What the command hands to the clipboard; nullopt means it hands over nothing, which is not the
  // same as an empty text.
  std::optional<std::string> clipboard;
};

class BookmarkedLines : public testing::TestWithParam<MarkCase> {};

TEST_P(BookmarkedLines, GiveTheTextAndClipboard) {
  const MarkCase& c = GetParam();
  // The "x" is the clipboard text on offer, which only the paste row uses; false means the
  // document can be written.
  const BookmarkOutcome r = bookmarked_lines_command(c.text, c.marked, c.name, false, std::string("x"));
  EXPECT_EQ(apply_edit(c.text, r.edit), c.out) << c.name;
  EXPECT_EQ(r.clipboard, c.clipboard) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookmarkedLines,
    testing::Values(
        MarkCase{"COPYMARKEDLINES", "a\nb\nc", {0, 2}, "a\nb\nc", std::string("a\nc")},
        MarkCase{"COPYMARKEDLINES", "a\nb\nc", {}, "a\nb\nc", std::nullopt},
        MarkCase{"CUTMARKEDLINES", "a\r\nb\nc\n", {1}, "a\r\nc\n", std::string("b\n")},
        MarkCase{"DELETEMARKEDLINES", "a\nb", {1}, "a\n", std::nullopt},
        MarkCase{"DELETEMARKEDLINES", "a\nb\nc\nd", {1, 2}, "a\nd", std::nullopt},
        MarkCase{"DELETEUNMARKEDLINES", "a\nb\nc", {0}, "a\n", std::nullopt},
        MarkCase{"PASTEMARKEDLINES", "a\nb\nc\n", {0, 1, 2}, "x\nx\nx\n", std::nullopt},
        // Marks on lines past the end are ignored.
        MarkCase{"DELETEMARKEDLINES", "a\nb", {7}, "a\nb", std::nullopt}));

TEST(BookmarkedLines, ReadOnlyDocumentsOnlyCopyAndInvert) {
  const BookmarkOutcome cut = bookmarked_lines_command("a\nb", {0}, "CUTMARKEDLINES", true, std::nullopt);
  EXPECT_EQ(cut.clipboard, std::string("a\n"));
  EXPECT_FALSE(cut.edit.changes_text());
  // The lines stay, so their marks must stay too.
  EXPECT_TRUE(cut.toggle_marks.empty());
  EXPECT_FALSE(bookmarked_lines_command("a\nb", {0}, "DELETEUNMARKEDLINES", true, std::nullopt).edit.changes_text());

  const BookmarkOutcome inverse = bookmarked_lines_command("a\nb\n", {1}, "INVERSEMARKS", true, std::nullopt);
  // The list holds lines to flip, not the new marks. The text has three lines, the last one empty;
  // flipping all three turns the mark on 1 into marks on 0 and 2.
  EXPECT_EQ(inverse.toggle_marks, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_FALSE(inverse.edit.changes_text());
}

TEST(BookmarkedLines, DeletionUnmarksTheLinesAndPasteNeedsText) {
  const BookmarkOutcome del = bookmarked_lines_command("a\nb\nc", {2, 0}, "DELETEMARKEDLINES", false, std::nullopt);
  // The marks went in as {2, 0} and come back sorted, numbered as in the text before the deletion.
  EXPECT_EQ(del.toggle_marks, (std::vector<std::size_t>{0, 2}));
  for (const auto& clip : {std::optional<std::string>{}, std::optional<std::string>{""}})
    EXPECT_FALSE(bookmarked_lines_command("a", {0}, "PASTEMARKEDLINES", false, clip).edit.changes_text());
}

}  // namespace
