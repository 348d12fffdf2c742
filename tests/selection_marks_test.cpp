// The Begin/End Select marks follow the insertions and deletions before them.
#include "src/desktop/window/selection_marks.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

TEST(SelectionMarks, MoveOnlyForChangesBeforeTheByteAheadOfTheMark) {
  struct Case {
    uint64_t mark;
    int64_t position, length;
    bool insertion;
    uint64_t after;
  } cases[] = {
      {100, 10, 5, true, 105},   // an insertion before the mark
      {100, 99, 5, true, 100},   // at the byte just ahead of the mark
      {100, 100, 5, true, 100},  // at the mark
      {100, 0, 150, false, 0},   // a deletion past the start stops at 0
      {100, 10, 20, false, 80},
      {500, 499, 101, false, 500},
      {0, 0, 5, true, 0},
      {100, -1, 5, true, 100},   // no position
      {100, 10, 0, true, 100},   // nothing changed
      {UINT64_MAX - 2, 0, 10, true, UINT64_MAX},
  };
  for (const Case& c : cases) {
    selection_mark(0) = SelectionMark{c.mark, false};
    shift_selection_mark(0, c.position, c.length, c.insertion);
    ASSERT_TRUE(selection_mark(0).has_value());
    EXPECT_EQ(selection_mark(0)->position, c.after) << c.mark << " " << c.position << " " << c.length;
  }
  selection_mark(0).reset();
  shift_selection_mark(0, 0, 5, true);  // no mark: nothing to move
  EXPECT_FALSE(selection_mark(0).has_value());
  shift_selection_mark(2, 0, 5, true);  // not a pane
  EXPECT_FALSE(selection_mark(2).has_value());
}

}  // namespace
}  // namespace pellucor
