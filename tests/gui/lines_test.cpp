// The Edit-menu text transformations through the command dispatch on the
// active pane's real view: the text, the selection afterwards, one undo step,
// and a read-only document left alone.
#include "src/desktop/program/views_start.h"
#include "src/desktop/editing/lines.h"

#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "host/host.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/selection_marks.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/view_registry.h"

namespace pellucor {
namespace {

// Scintilla's SCI_UNDO, sent raw to the view so that taking a step back does not depend on the
// command dispatch under test.
constexpr uint32_t kSciUndo = 2176;

// Gives each test a fresh AppState holding one new document, with the line commands installed and
// English chosen. The tests set language, indentation mode and flags on this state, so nothing set
// there carries over to the next test.
class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    use_editor_views(testing::test_registry());
    install_line_commands();
    state = std::make_unique<AppState>();
    state->settings.spanish = false;
    new_document(*state);
  }
  // Looked up on each call, so it follows active_pane instead of holding on to one view.
  ViewId view() { return pane_view(state->active_pane); }
  // Replaces the text first, because anchor and caret are byte offsets into the new text. Tests
  // that later expect can_undo to be false rely on the load itself leaving nothing to undo.
  void load(std::string_view text, Position anchor, Position caret) {
    load_text(view(), text);
    set_sel(view(), anchor, caret);
  }

  std::unique_ptr<AppState> state;
};

TEST_F(Lines, CommandsEditTheActiveViewInOneUndoStep) {
  struct Case {
    const char* command;
    const char* language;
    std::string before;
    Position anchor, caret;
    std::string after;
    Position after_anchor, after_caret;
  };
  // Offsets count bytes. In the uppercase row the sharp s takes two bytes (8 and 9) and becomes
  // "SS", also two, so the selection still ends at 11. In the first comment row each line gains
  // the three bytes "// ": the anchor goes from 0 to 3, and the caret, behind two prefixes, from 3
  // to 9.
  const Case cases[] = {
      // A selection from inside line 2 to inside line 3 sorts those two lines
      // whole and then covers them; lines 1 and 4 stay.
      {"IDM_EDIT_SORTLINES_LEXICOGRAPHIC_ASCENDING", "normal", "z\nd\nb\na\n", 3, 5, "z\nb\nd\na\n", 2, 5},
      {"IDM_EDIT_UPPERCASE", "normal", "abc stra\xC3\x9F" "e", 4, 11, "abc STRASSE", 4, 11},
      // The selection keeps covering the same text.
      {"IDM_EDIT_BLOCK_COMMENT", "cpp", "a\nb\n", 0, 3, "// a\n// b\n", 3, 9},
      {"IDM_EDIT_BLOCK_COMMENT", "cpp", "// a\n// b\n", 0, 9, "a\nb\n", 0, 3},
      {"IDM_EDIT_TRIMTRAILING", "normal", "a  \nb\t\n", 0, 0, "a\nb\n", 0, 0},
      // The empty last line goes too, with the line end in front of it.
      {"IDM_EDIT_REMOVEEMPTYLINES", "normal", "a\n\nb\n", 0, 0, "a\nb", 0, 0},
  };
  for (const Case& c : cases) {
    // Set before the command runs, since the comment marks depend on the language: "//" is
    // expected for cpp.
    active_document(*state).language = c.language;
    load(c.before, c.anchor, c.caret);
    run_command(*state, c.command);
    EXPECT_EQ(get_text(view()), c.after) << c.command << " on " << c.before;
    // Rows with a bare caret both before and after, such as the trimming one, check the text only.
    if (c.after_anchor != c.after_caret || c.anchor != c.caret) {
      EXPECT_EQ(collect_selections(view()), (std::vector<Selection>{{c.after_anchor, c.after_caret}})) << c.command;
    }
    ASSERT_TRUE(can_undo(view())) << c.command;
    send_raw_message(view(), kSciUndo, 0, 0);
    // A command that edited in two steps would show here as a half-restored text.
    EXPECT_EQ(get_text(view()), c.before) << c.command << ": one undo step restores the text";
  }
}

// The selection 0 to 3 touches both lines, so sorting, uppercasing and commenting would each have
// something to change if the flag were ignored.
TEST_F(Lines, ReadOnlyDocumentIsLeftUntouched) {
  const std::string text = "b\na\n";
  for (const char* command : {"IDM_EDIT_SORTLINES_LEXICOGRAPHIC_ASCENDING", "IDM_EDIT_UPPERCASE",
                              "IDM_EDIT_BLOCK_COMMENT", "IDM_EDIT_REMOVE_ANY_DUP_LINES"}) {
    load(text, 0, 3);
    active_document(*state).read_only_request = true;
    run_command(*state, command);
    EXPECT_EQ(get_text(view()), text) << command;
    EXPECT_FALSE(can_undo(view())) << command;
    // Cleared before the next turn, whose load needs a document that can be written.
    active_document(*state).read_only_request = false;
  }
}

TEST_F(Lines, DecimalSortOverAWordShowsTheLineAndChangesNothing) {
  const std::string text = "2\nx\n1\n";
  for (const auto& [spanish, told] : {std::pair<bool, std::string>{true, "N\xC3\xBAmero no v\xC3\xA1lido en la l\xC3\xADnea 2."},
                                      std::pair<bool, std::string>{false, "N\xC3\xBAmero no v\xC3\xA1lido en la l\xC3\xADnea 2."}}) {
    state->settings.spanish = spanish;
    load(text, 0, 0);
    testing_support::SeenBox seen;
    // Arranged before the command, because the box is modal and has to be answered while
    // run_command is still running.
    testing_support::answer_next_box(seen, [](QMessageBox& box) { box.accept(); });
    run_command(*state, "IDM_EDIT_SORTLINES_DECIMALDOT_ASCENDING");
    EXPECT_NE(seen.text.find(told), std::string::npos) << seen.text;
    EXPECT_EQ(get_text(view()), text);
    EXPECT_FALSE(can_undo(view()));
  }
}

// Called directly, since the returned false is what tells a caller that the name belongs to
// another handler.
TEST_F(Lines, OtherEditCommandsAreNotTaken) {
  EXPECT_FALSE(run_line_command(*state, "DUP_LINE"));
  EXPECT_FALSE(run_line_command(*state, "SORTLINE"));
}

// Line numbers count from 0. Copied lines keep their own line ends, so marks 0 and 2 of "a\nb\nc"
// give "a\nc", with no end after the last. Pasting replaces the content of each marked line and
// keeps its "\r\n".
TEST_F(Lines, BookmarkedLinesMoveThroughTheClipboardInOneUndoStep) {
  struct Case {
    const char* command;
    std::string before;
    std::vector<size_t> marks;
    std::string clipboard_before, after, clipboard_after;
    std::vector<size_t> marks_after;
  };
  const Case cases[] = {
      {"IDM_SEARCH_COPYMARKEDLINES", "a\nb\nc", {0, 2}, "old", "a\nb\nc", "a\nc", {0, 2}},
      {"IDM_SEARCH_COPYMARKEDLINES", "a\nb\n", {}, "old", "a\nb\n", "old", {}},  // no bookmark: clipboard kept
      {"IDM_SEARCH_CUTMARKEDLINES", "a\nb\nc\n", {1}, "old", "a\nc\n", "b\n", {}},
      {"IDM_SEARCH_PASTEMARKEDLINES", "a\r\nb\r\nc\r\n", {0, 1, 2}, "x", "x\r\nx\r\nx\r\n", "x", {0, 1, 2}},
      {"IDM_SEARCH_PASTEMARKEDLINES", "a\nb\n", {0}, "", "a\nb\n", "", {0}},  // empty clipboard: nothing
      {"IDM_SEARCH_DELETEMARKEDLINES", "a\nb\nc", {2}, "old", "a\nb\n", "old", {}},
      {"IDM_SEARCH_DELETEUNMARKEDLINES", "a\nb\nc", {0}, "old", "a\n", "old", {0}},
  };
  for (const Case& c : cases) {
    load(c.before, 0, 0);
    // Added after the load, which must also drop the previous row's bookmarks: the second row
    // expects none right after a row that ended with two.
    for (size_t line : c.marks) add_bookmark(view(), line);
    host::set_clipboard_text(c.clipboard_before.c_str());
    run_command(*state, c.command);
    EXPECT_EQ(get_text(view()), c.after) << c.command << " on " << c.before;
    const char* clipboard = host::clipboard_text();
    // A null clipboard counts as empty text, which the row with the empty clipboard may meet.
    EXPECT_EQ(clipboard ? std::string(clipboard) : std::string(), c.clipboard_after) << c.command;
    EXPECT_EQ(collect_marked_lines(view()), c.marks_after) << c.command;
    // Rows that leave the text alone made no step, so there is nothing of theirs to undo.
    if (c.after != c.before) {
      send_raw_message(view(), kSciUndo, 0, 0);
      EXPECT_EQ(get_text(view()), c.before) << c.command << ": one undo step restores the text";
    }
  }
}

TEST_F(Lines, InvertingBookmarksTwiceChangesNothingAndReadOnlyOnlyCopies) {
  load("a\nb\nc", 0, 0);
  add_bookmark(view(), 1);
  run_command(*state, "IDM_SEARCH_INVERSEMARKS");
  EXPECT_EQ(collect_marked_lines(view()), (std::vector<size_t>{0, 2}));
  run_command(*state, "IDM_SEARCH_INVERSEMARKS");
  EXPECT_EQ(collect_marked_lines(view()), (std::vector<size_t>{1}));
  // Bookmarks are not part of the undo history: two inversions leave no step behind.
  EXPECT_FALSE(can_undo(view()));

  // A cut on a read-only view copies and removes nothing.
  set_read_only(view(), true);
  // A known old value, so that finding "b\n" afterwards proves the cut still copied.
  host::set_clipboard_text("old");
  run_command(*state, "IDM_SEARCH_CUTMARKEDLINES");
  EXPECT_EQ(get_text(view()), "a\nb\nc");
  EXPECT_EQ(std::string(host::clipboard_text()), "b\n");
  run_command(*state, "IDM_SEARCH_INVERSEMARKS");  // works on a read-only view too
  EXPECT_EQ(collect_marked_lines(view()), (std::vector<size_t>{0, 2}));
  set_read_only(view(), false);
  EXPECT_FALSE(run_bookmark_command(*state, "MARKALLEXT1"));
}

TEST_F(Lines, EnterIndentsTheNewLineByTheStoredModeAndLanguage) {
  // None of the starting texts contains a line end, so the expected "\n" comes from the view's
  // line-end mode. Basic repeats the four spaces of the line above, advanced adds one tab width
  // after an opening brace, and none starts at the margin.
  struct Case {
    uint8_t mode;
    const char* language;
    std::string before;
    std::string after;
  } cases[] = {
      {kIndentBasic, "normal", "    a", "    a\n    "},
      {kIndentAdvanced, "cpp", "if (x) {", "if (x) {\n" + std::string(get_tab_width(pane_view(0)), ' ')},
      {kIndentNone, "normal", "    a", "    a\n"},
  };
  for (const Case& c : cases) {
    active_document(*state).language = c.language;
    // With tabs off the indentation is made of spaces, as the expected texts spell it.
    send_message(view(), 2124 /* SCI_SETUSETABS */, 0);
    send_message(view(), 2031 /* SCI_SETEOLMODE */, 2);
    load(c.before, static_cast<Position>(c.before.size()), static_cast<Position>(c.before.size()));
    // Sent again after the load, so that LF (2) is in force whatever mode the load leaves.
    send_message(view(), 2031 /* SCI_SETEOLMODE */, 2);
    state->settings.auto_indent.mode = c.mode;
    run_command(*state, "SCI_NEWLINE");
    EXPECT_EQ(get_text(view()), c.after) << int(c.mode) << " " << c.language;
  }
  // While a macro records, Enter is the plain line break.
  state->settings.auto_indent.mode = kIndentBasic;
  // Basic mode would give "  a\n  " here; while recording, the two spaces are not repeated.
  state->macro.recording = true;
  load("  a", 3, 3);
  send_message(view(), 2031 /* SCI_SETEOLMODE */, 2);
  run_command(*state, "SCI_NEWLINE");
  EXPECT_EQ(get_text(view()), "  a\n");
  state->macro.recording = false;
}

TEST_F(Lines, ATypedClosingBraceTakesTheIndentationOfItsOpeningLine) {
  active_document(*state).language = "cpp";
  state->settings.auto_indent.mode = kIndentAdvanced;
  const std::string before = "  if (x) {\n      y();\n      }";
  load(before, static_cast<Position>(before.size()), static_cast<Position>(before.size()));
  // Called with the brace already in the text and the caret behind it, as after real typing. The
  // six spaces before it shrink to the two of the "if" line.
  typed_character(*state, state->active_pane, '}');
  EXPECT_EQ(get_text(view()), "  if (x) {\n      y();\n  }");
  // Not in a language without braces, nor in the basic mode.
  for (auto [language, mode] : {std::pair<const char*, uint8_t>{"python", kIndentAdvanced}, {"cpp", kIndentBasic}}) {
    active_document(*state).language = language;
    state->settings.auto_indent.mode = mode;
    load(before, static_cast<Position>(before.size()), static_cast<Position>(before.size()));
    typed_character(*state, state->active_pane, '}');
    EXPECT_EQ(get_text(view()), before) << language;
  }
}

// The first call sets a mark at the caret, the second selects from the mark to the caret and
// clears it.
TEST_F(Lines, BeginEndSelectSelectsFromTheMarkInTheCommandsMode) {
  load(std::string(600, 'x'), 100, 100);
  run_command(*state, "IDM_EDIT_BEGINENDSELECT");
  ASSERT_TRUE(selection_mark(state->active_pane).has_value());
  // Only the mark is told of the insertion; the text stays as it is. Five bytes put in at 10,
  // before the mark, move it from 100 to 105.
  shift_selection_mark(state->active_pane, 10, 5, true);  // as the window reports an insertion
  set_sel(view(), 300, 300);
  // The mark must survive this refused call, because the next one completes the selection from it.
  run_command(*state, "IDM_EDIT_BEGINENDSELECT_COLUMNMODE");  // the other mode: nothing happens
  EXPECT_TRUE(get_selection_empty(view()));
  run_command(*state, "IDM_EDIT_BEGINENDSELECT");
  EXPECT_EQ(get_selection_range(view()), (Range{105, 300}));
  EXPECT_FALSE(selection_mark(state->active_pane).has_value());

  // Column mode gives a rectangle; a mark beyond the text is held to its end.
  load("abc\nabc\nabc", 1, 1);
  run_command(*state, "IDM_EDIT_BEGINENDSELECT_COLUMNMODE");
  // The mark at 1 is column 1 of the first line and offset 10 is column 2 of the third, which
  // starts at 8. The rectangle is one column wide over three lines.
  set_sel(view(), 10, 10);
  run_command(*state, "IDM_EDIT_BEGINENDSELECT_COLUMNMODE");
  EXPECT_TRUE(selection_is_rectangle(view()));
  EXPECT_EQ(get_selections(view()), 3u);  // one piece on each of the three lines
}

}  // namespace
}  // namespace pellucor
