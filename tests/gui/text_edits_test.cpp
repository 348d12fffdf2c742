// The text transformations applied to a real view: the view's selections read
// in their form, every command one undo step, the selection set as the edit
// says, read-only documents untouched.
//
// The editing layer's header (and with it the shared test fixture) names its
// selection pair `Selection` as the transformations do, so the fixture here is
// made from the shared view registry and editor messages alone.
#include "engine/src/text_edits.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/lib.h"
#include "src/case_convert.h"
#include "src/sort_lines.h"
#include "tests/gui/support/view_registry.h"

namespace pellucor {
namespace {

class TextEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_.emplace(create_document(view, false));
    attach_document(view, *doc_);
  }
  // The text as a freshly loaded document: no undo history, unmodified.
  void load(const std::string& text) {
    send_raw_message(view, SCI_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str()));
    send_editor_command(view, SCI_EMPTYUNDOBUFFER);
    set_save_point(view);
  }
  std::string_view view_text() const {
    const auto* p = reinterpret_cast<const char*>(send_editor_command(view, SCI_GETCHARACTERPOINTER));
    return {p, get_length(view)};
  }
  void select(const std::vector<Selection>& ranges) {
    send_raw_message(view, SCI_SETSELECTION, ranges[0].caret, static_cast<intptr_t>(ranges[0].anchor));
    for (size_t i = 1; i < ranges.size(); ++i)
      send_raw_message(view, SCI_ADDSELECTION, ranges[i].caret, static_cast<intptr_t>(ranges[i].anchor));
  }
  // Runs a Sort Lines command on the view as the command does.
  bool sort(std::string_view name) {
    Result<TextEdit> edit = sort_lines_command(view_text(), view_selection(view), name);
    EXPECT_TRUE(edit) << name;
    return edit && apply_text_edit(view, edit.value());
  }
  void undo_once_restores(std::string_view before) {
    send_editor_command(view, SCI_UNDO);
    EXPECT_EQ(view_text(), before);
    EXPECT_FALSE(can_undo(view));
  }

  ViewId view = testing::test_view(0);
  std::optional<DocumentHandle> doc_;
};

TEST_F(TextEdits, SortIsOneUndoStepAndSelectsTheSortedLines) {
  load("x\nd\nc\nb\ny\n");
  set_sel(view, 3, 7);  // middle of line 2 to middle of line 4
  ASSERT_TRUE(sort("LEXICOGRAPHIC_ASCENDING"));
  EXPECT_EQ(view_text(), "x\nb\nc\nd\ny\n");
  EXPECT_EQ(get_anchor(view), 2u);
  EXPECT_EQ(get_current_pos(view), 7u);
  undo_once_restores("x\nd\nc\nb\ny\n");
}

TEST_F(TextEdits, WholeDocumentKeepsItsLineEnds) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"c\r\na\r\nb\r\n", "a\r\nb\r\nc\r\n"},
      {"b\na", "a\nb"},
      {"b\ra\r", "a\rb\r"},
  };
  for (const auto& k : cases) {
    load(k.before);
    ASSERT_TRUE(sort("LEXICOGRAPHIC_ASCENDING")) << k.before;
    EXPECT_EQ(view_text(), k.after);
    undo_once_restores(k.before);
  }
}

TEST_F(TextEdits, LinesAlreadyInOrderLeaveNoUndoStep) {
  load("a\nb\nc\n");
  EXPECT_FALSE(sort("LEXICOGRAPHIC_ASCENDING"));
  EXPECT_FALSE(can_undo(view));
  EXPECT_FALSE(get_modify(view));
}

TEST_F(TextEdits, RectangleSortsByItsColumnsWhicheverWayItWasDrawn) {
  const std::string text = "1  zz\n2  aa\n3  mm\n";
  for (bool downwards : {true, false}) {
    load(text);
    if (downwards)
      set_rectangular_selection(view, 3, 17);
    else
      set_rectangular_selection(view, 17, 3);
    ASSERT_TRUE(view_selection(view).rectangular);
    ASSERT_TRUE(sort("LEXICOGRAPHIC_ASCENDING"));
    EXPECT_EQ(view_text(), "2  aa\n3  mm\n1  zz\n") << downwards;
    EXPECT_TRUE(selection_is_rectangle(view));
    undo_once_restores(text);
  }
}

TEST_F(TextEdits, ReadOnlyDocumentIsNotChanged) {
  load("b\na\n");
  set_read_only(view, true);
  EXPECT_FALSE(sort("LEXICOGRAPHIC_ASCENDING"));
  EXPECT_EQ(view_text(), "b\na\n");
  set_read_only(view, false);
}

TEST_F(TextEdits, EverySelectionConvertsInOneUndoStep) {
  load("ab straße cd");
  select({{0, 2}, {3, 10}, {11, 13}});
  const ViewSelection sel = view_selection(view);
  ASSERT_EQ(sel.ranges.size(), 3u);
  ASSERT_TRUE(apply_text_edit(view, change_case_command(view_text(), sel, "UPPERCASE")));
  EXPECT_EQ(view_text(), "AB STRASSE CD");
  undo_once_restores("ab straße cd");
}

TEST_F(TextEdits, ViewJoinAgreesWithThePureEdit) {
  // Trim-and-join of the whole document, then of lines 2 to 3.
  const std::string text = "a  \n  b\t\nc \nd\n";
  for (bool whole : {true, false}) {
    load(text);
    if (!whole) set_sel(view, 4, 11);
    const TextEdit edit = convert_blanks(view_text(), view_selection(view), "TRIMALL", 4);
    ASSERT_TRUE(edit.join.has_value());
    const std::string expected = apply_edit(text, edit);
    ASSERT_TRUE(apply_text_edit(view, edit));
    EXPECT_EQ(view_text(), expected) << whole;
    undo_once_restores(text);
  }
}

TEST_F(TextEdits, RefusesReplacementsOutsideTheDocumentWhole) {
  load("abc");
  TextEdit edit;
  edit.replacements = {{0, 1, "x"}, {2, 9, "y"}};
  EXPECT_FALSE(apply_text_edit(view, edit));
  EXPECT_EQ(view_text(), "abc");
  edit.replacements = {{2, 3, "y"}, {0, 1, "x"}};  // not ascending
  EXPECT_FALSE(apply_text_edit(view, edit));
  EXPECT_EQ(view_text(), "abc");
  EXPECT_FALSE(can_undo(view));
}

}  // namespace
}  // namespace pellucor
