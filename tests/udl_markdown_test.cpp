// The preinstalled Markdown languages and the generic "User Defined" entry.
#include <gtest/gtest.h>

#include "src/markdown_languages.h"

namespace pellucor {
namespace {

// The entries are compared by position, so the order is part of the contract: light Markdown, dark
// Markdown, then the generic entry. Adding or reordering a language means changing the table and
// the index ranges of both loops.
TEST(MarkdownLanguages, Entries) {
  auto langs = builtin_markdown_languages();
  ASSERT_EQ(langs.size(), 3u);
  struct Want {
    const char* key;
    const char* command;
    std::vector<std::string> extensions;
  };
  const Want want[] = {
      {"udl:Markdown (preinstalled)", "IDM_LANG_MARKDOWN", {"md", "markdown"}},
      {"udl:Markdown (preinstalled dark mode)", "IDM_LANG_MARKDOWN_DARK", {"md", "markdown"}},
      {"udl:User Defined", "IDM_LANG_USER", {}},
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(langs[i].name, want[i].key);
    EXPECT_EQ(langs[i].command, want[i].command);
    EXPECT_EQ(langs[i].extensions, want[i].extensions);
    EXPECT_EQ(langs[i].lexer, "user");
    EXPECT_EQ(langs[i].language_id, kUserLanguageId);
    EXPECT_EQ(langs[i].keywords.size(), 15u);
  }
  // Index 2 is left out because the generic entry has no Markdown settings; its properties and
  // keyword sets are checked after the loop.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(langs[i].line, "#");
    EXPECT_EQ(langs[i].start, "<!--");
    EXPECT_EQ(langs[i].end, "-->");
    EXPECT_EQ(langs[i].properties.at("userDefine.forcePureLC"), "2");
    EXPECT_EQ(langs[i].properties.at("userDefine.isCaseIgnored"), "1");
    // The 19 in the key is a style number: a nesting attribute on the style DELIMITERS4 is
    // expected under this same key in udl_model_test.cpp.
    EXPECT_EQ(langs[i].properties.at("userDefine.nesting.19"), "65600");
    // This has to be an ASSERT, since the next lines index into the vector.
    ASSERT_EQ(langs[i].light.size(), 24u);
    EXPECT_EQ(langs[i].light[0], (StyleOverride{0, std::nullopt, std::nullopt, 0}));
    EXPECT_FALSE(langs[i].light[1].background);  // colorStyle 1: foreground only
    EXPECT_TRUE(langs[i].fonts.empty());
  }
  EXPECT_EQ(langs[0].light[1].foreground, 0x808080u);
  // The dark one's comments are light enough to read on its dark background.
  EXPECT_EQ(langs[1].light[1].foreground, 0xA8C0A8u);
  // An empty definition yields the same count of 26 in the lexer setup test, so no nesting
  // property has been added here.
  EXPECT_EQ(langs[2].properties.size(), 26u);
  for (const auto& k : langs[2].keywords) EXPECT_TRUE(k.empty());
}

TEST(MarkdownLanguages, DefinitionsReadAndRoundTrip) {
  auto defs = parse_markdown_definitions();
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_FALSE(defs[0].second.dark_mode_theme);
  EXPECT_TRUE(defs[1].second.dark_mode_theme);
  const UserLanguage& md = defs[0].second;
  EXPECT_EQ(md.keywords.size(), 28u);
  // The two-digit codes tag the parts: 00 carries "#", 03 "<!--" and 04 "-->", which are the line,
  // start and end markers expected in Entries.
  EXPECT_EQ(md.keywords.at("Comments"), "00# 01 02((EOL)) 03<!-- 04-->");
  EXPECT_EQ(md.keywords.at("Numbers, suffix1"), ".");
  EXPECT_EQ(md.styles.size(), 24u);
  EXPECT_EQ(md.prefix.at("Keywords8"), "no");
  // The writer emits a whole document and the reader returns a list, so the single record is taken
  // from the front, after the ASSERT has shown that there is a value.
  auto back = parse_user_languages(write_user_language(md));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->front(), md);
}

}  // namespace
}  // namespace pellucor
