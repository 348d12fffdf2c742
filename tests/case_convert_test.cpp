#include "src/case_convert.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

using Kind = SelectionAfter::Kind;

TEST(TransformCase, FollowsTheWordAndSentenceRules) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"PROPERCASE_FORCE", "hello wORLD", "Hello World"},
      {"PROPERCASE_BLEND", "hello wORLD", "Hello WORLD"},
      {"PROPERCASE_FORCE", "don't stop", "Don't Stop"},
      {"PROPERCASE_BLEND", "don't stop", "Don't Stop"},
      {"PROPERCASE_FORCE", "o'neil", "O'neil"},
      {"PROPERCASE_FORCE", "\u2018quote\u2019", "\u2018Quote\u2019"},
      {"PROPERCASE_FORCE", "x2y z", "X2y Z"},
      {"SENTENCECASE_FORCE", "hello. this is what i think? yes", "Hello. This is what I think? Yes"},
      {"SENTENCECASE_FORCE", "it was i.", "It was i."},
      {"SENTENCECASE_FORCE", "so (i said) \"i 'd\"", "So (I said) \"I 'd\""},
      {"SENTENCECASE_FORCE", "1.5 is the answer", "1.5 is the answer"},
      {"SENTENCECASE_FORCE", "3rd place.", "3Rd place."},
      {"SENTENCECASE_FORCE", "one\ntwo\n\nthree", "One\ntwo\n\nThree"},
      {"SENTENCECASE_FORCE", "one\r\n\r\ntwo", "One\r\n\r\nTwo"},
      {"SENTENCECASE_FORCE", "e.g. THIS", "E.g. This"},
      {"SENTENCECASE_BLEND", "hello WORLD. again", "Hello WORLD. Again"},
      {"UPPERCASE", "straße", "STRASSE"},
      {"UPPERCASE", "\uFB01x \u0149", "FIX \u02BCN"},
      {"LOWERCASE", "ΟΔΟΣ İ", "οδοσ i\u0307"},
      {"INVERTCASE", "Hello ß", "hELLO SS"},
      {"INVERTCASE", "\u00AA\u01C5", "\u00AA\u01C6"},
      {"REDACT_SELECTION", "ab\r\ncd é", "\u2588\u2588\r\n\u2588\u2588\u2588\u2588"},
      {"NOSUCHCASE", "aBc", "aBc"},
  };
  for (const Case& c : cases) EXPECT_EQ(transform_case(c.name, c.in), c.out) << c.name << ": " << c.in;
}

TEST(TransformCase, RandomCaseOnlyChangesLetterCase) {
  const std::string in = "abcdefghijklmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string out = transform_case("RANDOMCASE", in);
  ASSERT_EQ(out.size(), in.size());
  EXPECT_EQ(transform_case("LOWERCASE", out), transform_case("LOWERCASE", in));
  EXPECT_NE(out, transform_case("LOWERCASE", in));  // 52 lower-case letters by chance: 2^-52
  EXPECT_NE(out, transform_case("UPPERCASE", in));
}

TEST(ChangeCase, ReselectsOneSelectionInItsDirection) {
  const std::string text = "say straße now";
  TextEdit forward = change_case_command(text, ViewSelection::single(4, 11), "UPPERCASE");
  EXPECT_EQ(apply_edit(text, forward), "say STRASSE now");
  EXPECT_EQ(forward.selection, (SelectionAfter{Kind::Stream, 4, 11}));
  // A longer upper case: the selection grows with the text.
  TextEdit backward = change_case_command("\uFB01ne", ViewSelection::single(5, 0), "UPPERCASE");
  EXPECT_EQ(apply_edit("\uFB01ne", backward), "FINE");
  EXPECT_EQ(backward.selection, (SelectionAfter{Kind::Stream, 4, 0}));
  // Nothing changed: no edit, nothing to select.
  TextEdit same = change_case_command("ABC", ViewSelection::single(0, 3), "UPPERCASE");
  EXPECT_FALSE(same.changes_text());
  EXPECT_EQ(same.selection.kind, Kind::Leave);
}

TEST(ChangeCase, EachSelectionConvertsItsOwnText) {
  // Two selections on one line; redaction grows each by four bytes.
  const std::string text = "ab, cd";
  const ViewSelection two{{{4, 6}, {0, 2}}, 0, false};
  TextEdit edit = change_case_command(text, two, "REDACT_SELECTION");
  EXPECT_EQ(apply_edit(text, edit), "\u2588\u2588, \u2588\u2588");
  EXPECT_EQ(edit.selection.kind, Kind::Leave);

  // A rectangle: each line's part on its own, with its own sentence start.
  const std::string lines = "xx one. two\nyy three\n";
  const ViewSelection rect{{{3, 11}, {15, 20}}, 0, true};
  EXPECT_EQ(apply_edit(lines, change_case_command(lines, rect, "SENTENCECASE_FORCE")), "xx One. Two\nyy Three\n");

  // A redaction over two lines keeps the line end and restores nothing.
  TextEdit redact = change_case_command("ab\ncd", ViewSelection::single(0, 5), "REDACT_SELECTION");
  EXPECT_EQ(apply_edit("ab\ncd", redact), "\u2588\u2588\n\u2588\u2588");
  EXPECT_EQ(redact.selection.kind, Kind::Leave);
}

TEST(ChangeCase, LeavesEmptyAndBrokenSelectionsAlone) {
  EXPECT_FALSE(change_case_command("abc", ViewSelection::single(1, 1), "UPPERCASE").changes_text());
  // A range that cuts a character in two, or holds invalid bytes.
  EXPECT_FALSE(change_case_command("\u00E9a", ViewSelection::single(1, 3), "UPPERCASE").changes_text());
  EXPECT_FALSE(change_case_command("a\xFF" "b", ViewSelection::single(0, 3), "UPPERCASE").changes_text());
}

}  // namespace
