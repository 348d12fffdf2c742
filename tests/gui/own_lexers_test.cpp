// Our own lexers inside the editor component: a real view styles and folds a
// document exactly as the lexer does on its own over the same text, for a
// whole pass and for the restyle that follows an edit in the middle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/lexer.h"
#include "src/markdown_languages.h"
#include "src/udl_lex.h"
#include "src/udl_objc_lexer.h"
#include "src/udl_user_lexer.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using OwnLexers = testing::FreshView;

// Both sides of each comparison get these, the view through set_property and the lone lexer in
// user_pass or objc_pass, so a change here cannot make the two differ in their settings.
const std::vector<std::pair<std::string, std::string>> kFoldProperties = {
    {"fold", "1"}, {"fold.comment", "1"}, {"fold.compact", "0"}, {"fold.preprocessor", "1"}};

// The index of an entry is the number of the keyword set it fills, so the order matters.
const std::vector<std::string> kObjcKeywords = {"if else return int", "NSString", "param return",
                                                "interface implementation end", "nonatomic"};

std::vector<int> view_styles(ViewId view) {
  std::vector<int> out;
  for (Position p = 0; p < get_length(view); ++p) out.push_back(get_style_index_at(view, p));
  return out;
}

// One entry per line. The mask keeps the level number and the blank-line and header flags, and
// drops anything stored above the low 16 bits.
std::vector<int> view_levels(ViewId view) {
  std::vector<int> out;
  for (size_t line = 0; line < get_line_count(view); ++line)
    out.push_back(static_cast<int>(send_message(view, SCI_GETFOLDLEVEL, line)) & 0xFFFF);
  return out;
}

std::vector<int> memory_styles(const MemoryLexDocument& doc) {
  std::vector<int> out;
  // Where char is signed, a style above 127 would come out negative without this cast: 200 would
  // read as -56.
  for (char s : doc.styles()) out.push_back(static_cast<unsigned char>(s));
  return out;
}

std::vector<int> memory_levels(const MemoryLexDocument& doc) {
  std::vector<int> out;
  for (int line = 0; line < doc.line_count(); ++line) out.push_back(doc.level(line) & 0xFFFF);
  return out;
}

// The whole pass of the lexer on its own over a text.
MemoryLexDocument user_pass(const UserLanguage& lang, const std::string& text) {
  UserLexer lexer;
  configure_user_lexer(lexer, lang);
  // Set after the language's own settings, the same order the Markdown test uses on the view, so a
  // key present in both ends up set from the same source.
  for (const auto& [k, v] : kFoldProperties) lexer.set_property(k, v);
  MemoryLexDocument doc(text);
  // This one call must leave both styles and fold levels in the document; objc_pass needs a
  // separate fold after lex.
  lexer.lex(doc, 0, doc.length());
  return doc;
}

MemoryLexDocument objc_pass(const std::string& text) {
  ObjcLexer lexer;
  for (size_t i = 0; i < kObjcKeywords.size(); ++i) lexer.set_keywords(static_cast<int>(i), kObjcKeywords[i]);
  for (const auto& [k, v] : kFoldProperties) lexer.set_property(k, v);
  MemoryLexDocument doc(text);
  lexer.lex(doc, 0, doc.length(), 0);
  lexer.fold(doc, 0, doc.length());
  return doc;
}

// The restyle the editor component makes after an edit: from the start of the
// line where the styled part now ends to the end of the document.
void restyle_after_edit(ViewId view) {
  // An insertion pulls the styled end back to where it was made. In the Markdown test that is 10,
  // inside the line starting at 9, so styling resumes at 9 rather than in mid-word; -1 means the
  // end of the document.
  const auto styled_end = static_cast<Position>(send_message(view, SCI_GETENDSTYLED));
  send_message(view, SCI_COLOURISE, position_from_line(view, line_from_position(view, styled_end)), -1);
}

void expect_same(ViewId view, const MemoryLexDocument& doc, const char* what) {
  // Styles and levels are compared by index, which means nothing over different texts, so a
  // mismatch here ends the helper. The calling test still goes on.
  ASSERT_EQ(std::string(view_text(view)), doc.text()) << what;
  EXPECT_EQ(view_styles(view), memory_styles(doc)) << what;
  EXPECT_EQ(view_levels(view), memory_levels(doc)) << what;
}

TEST_F(OwnLexers, MarkdownInAViewStylesAndFoldsLikeTheLexerAlone) {
  const auto definitions = parse_markdown_definitions();
  ASSERT_FALSE(definitions.empty());
  // A reference into definitions, which has to outlive it.
  const UserLanguage& markdown = definitions.front().second;
  const UdlLexerSetup setup = user_language_lexer_setup(markdown);

  const std::string text =
      "# Title\n\nSome *emphasis* and **strong** text.\n\n```\ncode block\n```\n\n- item\n- `code` item\n";
  ASSERT_TRUE(set_lexer_by_name(view, "user"));
  for (const auto& [k, v] : setup.properties) set_property(view, k, v);
  for (size_t i = 0; i < setup.keyword_sets.size(); ++i) set_keywords(view, static_cast<int>(i), setup.keyword_sets[i]);
  for (const auto& [k, v] : kFoldProperties) set_property(view, k, v);
  load(text);
  colourise(view);
  expect_same(view, user_pass(markdown, text), "whole pass");
  // Two passes that both styled nothing would also compare equal; this rules that out.
  EXPECT_NE(view_styles(view).front(), 0) << "the heading is coloured";

  // An edit in the middle restyles from its line on.
  const std::string inserted = "*more* ";
  send_message(view, SCI_INSERTTEXT, 10, reinterpret_cast<intptr_t>(inserted.c_str()));
  // With a styled end of 0 the restyle would be another whole pass, and resuming in the middle
  // would go untested.
  ASSERT_GT(send_message(view, SCI_GETENDSTYLED), 0);
  restyle_after_edit(view);
  std::string edited = text;
  edited.insert(10, inserted);
  // The expected result is a fresh whole pass over the edited text, so the partial restyle must
  // match a full one.
  expect_same(view, user_pass(markdown, edited), "after the edit");
}

TEST_F(OwnLexers, ObjectiveCInAViewStylesAndFoldsLikeTheLexerAlone) {
  const std::string text =
      "@interface Foo : NSObject {\n  int x; // note\n}\n@property (nonatomic) NSString *name;\n@end\n"
      "/* block\n   comment */\n#if 1\nint f(void) {\n  if (x) { return @\"s\"; }\n}\n#endif\n";
  ASSERT_TRUE(set_lexer_by_name(view, "objc"));
  for (size_t i = 0; i < kObjcKeywords.size(); ++i) set_keywords(view, static_cast<int>(i), kObjcKeywords[i]);
  for (const auto& [k, v] : kFoldProperties) set_property(view, k, v);
  load(text);
  colourise(view);
  const MemoryLexDocument alone = objc_pass(text);
  expect_same(view, alone, "whole pass");
  // The header flag lies within the 16 bits memory_levels keeps. It shows that the matching levels
  // are not simply flat.
  EXPECT_TRUE(memory_levels(alone).front() & SC_FOLDLEVELHEADERFLAG) << "the interface block folds";

  // The brace is never closed and adds a line, so the restyle has to cope with changed nesting and
  // a shifted line count down to the end of the text.
  const std::string inserted = "{\n";
  // Offset 119, the start of the line after "#if 1", so the restyle begins exactly at the
  // insertion and relies on what the earlier lines left behind.
  const Position at = text.find("int f");
  send_message(view, SCI_INSERTTEXT, at, reinterpret_cast<intptr_t>(inserted.c_str()));
  ASSERT_GT(send_message(view, SCI_GETENDSTYLED), 0);
  restyle_after_edit(view);
  std::string edited = text;
  edited.insert(at, inserted);
  expect_same(view, objc_pass(edited), "after the edit");
}

}  // namespace
}  // namespace pellucor
