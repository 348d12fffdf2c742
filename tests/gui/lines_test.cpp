// The Edit-menu text transformations through the command dispatch on the
// active pane's real view: the text, the selection afterwards, one undo step,
// and a read-only document left alone.
#include "src/desktop/lines.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents.h"
#include "src/desktop/run_command.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/view_registry.h"

namespace pellucor {
namespace {

constexpr uint32_t kSciUndo = 2176;

class Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    install_document_services(testing::test_registry());
    install_line_commands();
    state = std::make_unique<AppState>();
    state->settings.spanish = false;
    new_document(*state);
  }
  ViewId view() { return pane_view(state->active_pane); }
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
    active_document(*state).language = c.language;
    load(c.before, c.anchor, c.caret);
    run_command(*state, c.command);
    EXPECT_EQ(get_text(view()), c.after) << c.command << " on " << c.before;
    if (c.after_anchor != c.after_caret || c.anchor != c.caret) {
      EXPECT_EQ(collect_selections(view()), (std::vector<Selection>{{c.after_anchor, c.after_caret}})) << c.command;
    }
    ASSERT_TRUE(can_undo(view())) << c.command;
    send_raw_message(view(), kSciUndo, 0, 0);
    EXPECT_EQ(get_text(view()), c.before) << c.command << ": one undo step restores the text";
  }
}

TEST_F(Lines, ReadOnlyDocumentIsLeftUntouched) {
  const std::string text = "b\na\n";
  for (const char* command : {"IDM_EDIT_SORTLINES_LEXICOGRAPHIC_ASCENDING", "IDM_EDIT_UPPERCASE",
                              "IDM_EDIT_BLOCK_COMMENT", "IDM_EDIT_REMOVE_ANY_DUP_LINES"}) {
    load(text, 0, 3);
    active_document(*state).read_only_request = true;
    run_command(*state, command);
    EXPECT_EQ(get_text(view()), text) << command;
    EXPECT_FALSE(can_undo(view())) << command;
    active_document(*state).read_only_request = false;
  }
}

TEST_F(Lines, DecimalSortOverAWordShowsTheLineAndChangesNothing) {
  const std::string text = "2\nx\n1\n";
  load(text, 0, 0);
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, [](QMessageBox& box) { box.accept(); });
  run_command(*state, "IDM_EDIT_SORTLINES_DECIMALDOT_ASCENDING");
  EXPECT_NE(seen.text.find("N\xC3\xBAmero no v\xC3\xA1lido en la l\xC3\xADnea 2."), std::string::npos) << seen.text;
  EXPECT_EQ(get_text(view()), text);
  EXPECT_FALSE(can_undo(view()));
}

TEST_F(Lines, OtherEditCommandsAreNotTaken) {
  EXPECT_FALSE(run_line_command(*state, "DUP_LINE"));
  EXPECT_FALSE(run_line_command(*state, "SORTLINE"));
}

}  // namespace
}  // namespace pellucor
