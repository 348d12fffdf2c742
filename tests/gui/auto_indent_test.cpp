// Enter with auto-indent on a real view: the rules of each stored mode, the
// brace split, several carets, and one undo step for all of it.
#include "engine/src/auto_indent.h"

#include <string>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/lexer.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

class AutoIndent : public testing::FreshView {
 protected:
  void SetUp() override {
    FreshView::SetUp();
    send_message(view, SCI_SETUSETABS, 0);
    send_message(view, SCI_SETTABWIDTH, 4);
    send_message(view, SCI_SETMULTIPLESELECTION, 1);
    send_message(view, SCI_SETADDITIONALSELECTIONTYPING, 1);
  }
  // Loads the text, puts carets at the positions, presses Enter and checks
  // the result and that one Undo gives the text back.
  void enter(uint8_t mode, std::string_view language, const std::string& text, std::vector<Position> carets,
             const std::string& expected, Position expected_caret) {
    SCOPED_TRACE(text);
    load(text);
    send_message(view, SCI_SETEOLMODE, SC_EOL_LF);
    if (language == "python") {
      ASSERT_TRUE(set_lexer_by_name(view, "python"));
      colourise(view);
    }
    set_sel(view, carets[0], carets[0]);
    for (size_t i = 1; i < carets.size(); ++i) send_message(view, SCI_ADDSELECTION, carets[i], carets[i]);
    send_message(view, SCI_SETMAINSELECTION, 0);
    newline_auto_indent_all_selections(view, mode, language);
    EXPECT_EQ(get_text(view), expected);
    EXPECT_EQ(get_current_pos(view), expected_caret);
    send_editor_command(view, SCI_UNDO);
    EXPECT_EQ(get_text(view), text);
    EXPECT_FALSE(can_undo(view));
  }
};

TEST_F(AutoIndent, LanguageRulesOfModeOne) {
  enter(1, "c", "  if (x) {", {10}, "  if (x) {\n      ", 17);
  enter(1, "c", "  if (x)", {8}, "  if (x)\n      ", 15);
  enter(1, "rust", "  if (x)", {8}, "  if (x)\n  ", 11);
  enter(1, "python", "if x:", {5}, "if x:\n    ", 10);
  enter(1, "python", "# note:", {7}, "# note:\n", 8);  // that colon is no operator
}

TEST_F(AutoIndent, EnterBetweenBracesPutsTheClosingBraceOnItsOwnLine) {
  enter(1, "cpp", "  f() {}", {7}, "  f() {\n      \n  }", 14);
  load("a\r\n  f() {}");
  send_message(view, SCI_SETEOLMODE, SC_EOL_CRLF);
  set_sel(view, 10, 10);
  newline_auto_indent_all_selections(view, 1, "cpp");
  EXPECT_EQ(get_text(view), "a\r\n  f() {\r\n      \r\n  }");
}

TEST_F(AutoIndent, CopyModeOffModeAndSeveralCarets) {
  enter(2, "yaml", "  a", {3}, "  a\n  ", 6);
  enter(0, "c", "  if (x) {", {10}, "  if (x) {\n", 11);
  // Three carets, mode 2: three line breaks and their indentation, one undo step.
  enter(2, "", "  a\n  b\n  c", {3, 7, 11}, "  a\n  \n  b\n  \n  c\n  ", 6);
}

TEST_F(AutoIndent, ReadOnlyDocumentIsLeftAlone) {
  load("  a");
  set_sel(view, 3, 3);
  set_read_only(view, true);
  newline_auto_indent_all_selections(view, 2, "");
  EXPECT_EQ(get_text(view), "  a");
  set_read_only(view, false);
}

}  // namespace
}  // namespace pellucor
