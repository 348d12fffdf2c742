/*
 * Pins the automatic indentation rules down by example: the language table and its defaults, the
 * text patterns, and the action chosen for a new line. The cases go through indent_after, which
 * builds a NewLineContext from plain strings and hands it to auto_indent_action, so no editor is
 * needed.
 */
#include "src/indentation.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

TEST(IndentationTable, HoldsTheRowsInOrder) {
  const auto& table = indentation_table();
  ASSERT_EQ(table.size(), 95u);
  EXPECT_EQ(table.front().name, "normal");
  EXPECT_EQ(table.front().label, "Normal text");
  EXPECT_EQ(table[25].label, "EscapeSequence (ANSI)");
  EXPECT_EQ(table.back().name, "searchResult");
  EXPECT_EQ(table.back().label, "Internal Search");
  // The rows with a non-zero packed value are the two that default_indents returns, so changing
  // one side means changing the other.
  for (const auto& row : table) {
    const bool own = row.name == "python" || row.name == "yaml";
    EXPECT_EQ(row.packed, own ? 132 : 0) << row.name;
    EXPECT_FALSE(row.backspace) << row.name;
  }
  const auto defaults = default_indents();
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults.at("python"), (Indent{4, true, false}));
  EXPECT_EQ(defaults.at("yaml"), (Indent{4, true, false}));
}

TEST(Patterns, RecogniseControlStatementsAndBlockOpeners) {
  struct Case {
    const char* line;
    bool one_line;
  };
  const Case statements[] = {
      {"if (x)", true},       {"  } else if (a == b)  ", true}, {"for(;;)", true},    {"WHILE (1)", true},
      {"else", true},         {"call_something_else();", true}, {"x = 1;", false},    {"if x", false},
      {"int iffy = 0;", false},
  };
  // Letter case is ignored, "if" needs its parentheses, and "else" counts even inside
  // call_something_else.
  for (const Case& c : statements) EXPECT_EQ(matches_one_line_statement(c.line), c.one_line) << c.line;

  // The result is the zero-based offset of the colon, here 4, and a comment may follow it. In "d =
  // {1: 2}:" the colon at 6 has text after it, so the one at 10 is returned.
  EXPECT_EQ(colon_block_colon("if x:  # note"), 4u);
  EXPECT_EQ(colon_block_colon("def f(a):"), 8u);
  EXPECT_EQ(colon_block_colon("d = {1: 2}:"), 10u);
  EXPECT_FALSE(colon_block_colon("if x: pass"));
}

TEST(BraceLanguages, AreTheEighteenNames) {
  for (const char* name : {"c", "cpp", "javascript.js", "json5", "powershell", "typescript", "objc", "rust"})
    EXPECT_TRUE(is_brace_language(name)) << name;
  // Names are compared whole and by case: "C" and "javascript.jsx" do not pass for "c" and
  // "javascript.js".
  for (const char* name : {"python", "C", "javascript.jsx", "", "yaml"}) EXPECT_FALSE(is_brace_language(name)) << name;
}

// Line c - 1 and line c - 2 of a document, the caret's next byte, and the
// style of every byte of line c - 1 (for Python's colon).
IndentAction indent_after(std::uint8_t mode, std::string_view language, std::string_view previous,
                          std::optional<std::string_view> before = std::nullopt, char at_caret = 0,
                          int colon_style = kPythonOperatorStyle, std::size_t u = 4) {
  NewLineContext c;
  c.language = language;
  c.previous_line = previous;
  c.line_before = before;
  // The indentation is given apart from the text and not measured from it: "if x:" has no leading
  // spaces, yet counts as indented by 4 unless u says otherwise.
  c.previous_indent = u;
  c.tab_width = 4;
  c.at_caret = at_caret;
  c.style_in_previous = [colon_style](std::size_t) { return colon_style; };
  return auto_indent_action(mode, c);
}

TEST(AutoIndent, AppliesTheLanguageRules) {
  using A = IndentAction;
  // Brace languages.
  EXPECT_EQ(indent_after(1, "c", "    if (x) {"), (A{8, false, 0}));
  EXPECT_EQ(indent_after(1, "c", "    if (x) {", std::nullopt, '}'), (A{8, true, 4}));
  EXPECT_EQ(indent_after(1, "c", "    if (x) { "), (A{8, false, 0}));  // the pattern, not the brace
  EXPECT_EQ(indent_after(1, "c", "    x = {1, "), (A{4, false, 0}));
  EXPECT_EQ(indent_after(1, "c", "    int a;", std::nullopt, '{'), (A{4, false, 0}));
  EXPECT_EQ(indent_after(1, "c", "    if (x)"), (A{8, false, 0}));
  // The statement under a braceless "if" is over, so the new line drops one tab width: 8 - 4 = 4.
  EXPECT_EQ(indent_after(1, "c", "        y();", "    if (x)", 0, 10, 8), (A{4, false, 0}));
  EXPECT_EQ(indent_after(1, "c", "  y();", "if (x)", 0, 10, 2), (A{0, false, 0}));  // w > u
  EXPECT_EQ(indent_after(1, "c", "    call_something_else();"), (A{8, false, 0}));
  // Rust is a brace language too, but a bare "if (x)" adds no level there.
  EXPECT_EQ(indent_after(1, "rust", "    if (x)"), (A{4, false, 0}));
  EXPECT_EQ(indent_after(1, "json", "    if (x)"), (A{4, false, 0}));
  EXPECT_EQ(indent_after(1, "c", "x;", std::nullopt, 0, 10, 0), (A{}));
  // Python's colon rule needs the colon styled as an operator.
  EXPECT_EQ(indent_after(1, "python", "if x:  # why"), (A{8, false, 0}));
  EXPECT_EQ(indent_after(1, "python", "if x: pass"), (A{4, false, 0}));
  EXPECT_EQ(indent_after(1, "python", "# note:", std::nullopt, 0, 1), (A{4, false, 0}));
  // Other languages, the basic mode and mode 0.
  EXPECT_EQ(indent_after(1, "yaml", "key: {"), (A{4, false, 0}));
  EXPECT_EQ(indent_after(2, "c", "    if (x) {"), (A{4, false, 0}));
  EXPECT_EQ(indent_after(2, "python", "if x:"), (A{4, false, 0}));
  EXPECT_EQ(indent_after(0, "c", "    if (x) {"), (A{}));
  // An empty previous line gives the empty action, although u is still 4 here.
  EXPECT_EQ(indent_after(1, "c", ""), (A{}));
}

TEST(AutoIndent, FindsTheUnmatchedOpenBrace) {
  // The search runs backwards over the long line and must pass the balanced "{ }" to reach offset
  // 4.
  std::string text = "f() {\n" + std::string(20000, 'x') + "\n{ }\n";
  EXPECT_EQ(find_unmatched_open_brace(text, text.size()), 4u);
  EXPECT_EQ(find_unmatched_open_brace("{ {} } }", 8), std::nullopt);
  // The brace at the start position itself is not looked at; a position past the end, as below,
  // counts as the end.
  EXPECT_EQ(find_unmatched_open_brace("a { b", 2), std::nullopt);
  EXPECT_EQ(find_unmatched_open_brace("a { b", 99), 2u);
}

}  // namespace
