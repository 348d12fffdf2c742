#include "src/regex_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "src/search_regex.h"

namespace pellucor {
namespace {

struct Found {
  int32_t rc;
  size_t start = 0;
  size_t end = 0;
  std::string replacement;
};

Found find_in(const char* pattern, std::string_view text, size_t start, bool match_case = true, bool dot_all = false,
              const char* format = nullptr) {
  BridgeRegex* re = regex_compile(pattern, std::strlen(pattern), match_case, dot_all);
  EXPECT_NE(re, nullptr) << pattern << ": " << regex_last_error();
  if (!re) return Found{-2, 0, 0, {}};
  BridgeRegexMatcher* m = regex_matcher_new(re, text.data(), text.size(), format, format ? std::strlen(format) : 0);
  Found f{0, 0, 0, {}};
  const char* rep = nullptr;
  size_t rep_len = 0;
  f.rc = regex_find(m, start, &f.start, &f.end, &rep, &rep_len);
  if (rep) f.replacement.assign(rep, rep_len);
  regex_matcher_free(m);
  regex_free(re);
  return f;
}

TEST(RegexBridge, MatchesAsByteOffsets) {
  struct Case {
    const char* pattern;
    std::string text;
    size_t start;
    bool match_case;
    bool dot_all;
    int32_t rc;
    size_t s, e;
  };
  const Case cases[] = {
      {"abc", "xxABC", 0, false, false, 1, 2, 5},        // case-insensitive
      {"abc", "xxABC", 0, true, false, 0, 0, 0},
      {"ñ+", "añññb", 0, false, false, 1, 1, 7},        // code points, byte offsets
      {"É", "aé", 0, false, false, 1, 1, 3},            // Unicode case folding
      {"a.b", "a\nb", 0, true, false, 0, 0, 0},         // dot stays off line breaks
      {"a.b", "a\nb", 0, true, true, 1, 0, 3},
      {"^b", "ab", 1, true, false, 0, 0, 0},            // start is not a line start
      {"^b", "a\nb", 2, true, false, 1, 2, 3},          // the line break before it is seen
      {"(?<=a)b", "ab", 1, true, false, 1, 1, 2},       // look-behind sees before start
      {"\\bb", "ab", 1, true, false, 0, 0, 0},          // so does a word boundary
      {"x", "", 0, true, false, 0, 0, 0},               // empty text
      {"^", "", 0, true, false, 1, 0, 0},
      {"\\x{1F600}", "a\xF0\x9F\x98\x80", 0, true, false, 1, 1, 5},  // beyond the BMP
  };
  for (const auto& c : cases) {
    Found f = find_in(c.pattern, c.text, c.start, c.match_case, c.dot_all);
    EXPECT_EQ(f.rc, c.rc) << c.pattern << " in " << c.text;
    if (f.rc == 1) {
      EXPECT_EQ(f.start, c.s) << c.pattern;
      EXPECT_EQ(f.end, c.e) << c.pattern;
    }
  }
}

TEST(RegexBridge, FormatsReplacements) {
  EXPECT_EQ(find_in("(\\w+)-(\\w+)", "ab-cd", 0, true, false, "$2+$1").replacement, "cd+ab");
  EXPECT_EQ(find_in("x", "x", 0, true, false, "[$0]").replacement, "[x]");
  EXPECT_EQ(find_in("(a)|b", "b", 0, true, false, "(?1one:two)").replacement, "two");  // conditional
  EXPECT_EQ(find_in("é", "é", 0, true, false, "\\U$0").replacement, "É");            // case conversion
  EXPECT_EQ(find_in("x", "x", 0, true, false, nullptr).replacement, "");
}

// A search bounded by an end sees that end as the end of the text, as a
// matcher over the text cut there would.
TEST(RegexBridge, SearchUpToAnEnd) {
  struct Case {
    const char* pattern;
    size_t start, end;
    int32_t rc;
    size_t s, e;
  };
  const std::string text = "aab\xC3\xB1" "ab";  // a a b ñ a b
  const Case cases[] = {
      {"a$", 0, 2, 1, 1, 2},      // "$" at the end given
      {"b(?=\\xF1)", 0, 3, 0, 0, 0},  // look-ahead stops there
      {"b", 3, 7, 1, 6, 7},
      {"ab", 0, 7, 1, 1, 3},
      {"\\z", 0, 5, 1, 5, 5},
      {"a", 0, 4, -1, 0, 0},      // an end inside a character
      {"a", 3, 2, -1, 0, 0},      // start after the end
      {"a", 0, 8, -1, 0, 0},      // beyond the text
  };
  for (const auto& c : cases) {
    BridgeRegex* re = regex_compile(c.pattern, std::strlen(c.pattern), 1, 0);
    ASSERT_NE(re, nullptr) << c.pattern;
    BridgeRegexMatcher* m = regex_matcher_new(re, text.data(), text.size(), nullptr, 0);
    ASSERT_NE(m, nullptr);
    size_t s = 0, e = 0;
    EXPECT_EQ(regex_find_until(m, c.start, c.end, &s, &e, nullptr, nullptr), c.rc) << c.pattern << " " << c.end;
    if (c.rc == 1) EXPECT_EQ(std::make_pair(s, e), std::make_pair(c.s, c.e)) << c.pattern << " " << c.end;
    regex_matcher_free(m);
    regex_free(re);
  }
}

TEST(RegexBridge, ErrorsArePerThreadAndSticky) {
  EXPECT_EQ(regex_compile("(a", 2, 1, 0), nullptr);
  const std::string message = regex_last_error();
  EXPECT_FALSE(message.empty());
  EXPECT_NE(message, "Boost.Regex");  // the engine's own text
  BridgeRegex* ok = regex_compile("a", 1, 1, 0);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(std::string(regex_last_error()), message);  // success does not clear it
  regex_free(ok);
  std::string other;
  std::thread([&] { other = regex_last_error(); }).join();
  EXPECT_EQ(other, "");
}

TEST(RegexBridge, RefusesInvalidUtf8) {
  EXPECT_EQ(regex_compile("a\xC3", 2, 1, 0), nullptr);
  BridgeRegex* re = regex_compile("a", 1, 1, 0);
  ASSERT_NE(re, nullptr);
  const char text[] = "a\xC3";  // a truncated sequence at the end
  EXPECT_EQ(regex_matcher_new(re, text, 2, nullptr, 0), nullptr);
  EXPECT_FALSE(std::string(regex_last_error()).empty());
  regex_free(re);
  regex_free(nullptr);
  regex_matcher_free(nullptr);
}

// The typed layer.

TEST(RegexWrapper, PositionsMustStartCharacters) {
  auto handle = compile_regex("b|$", true, false);
  ASSERT_TRUE(handle);
  const std::string text = "a\xC3\xB1" "b";  // a, ñ, b
  auto matcher = new_regex_matcher(*handle, text);
  ASSERT_TRUE(matcher);
  for (size_t pos : {0u, 1u, 3u, 4u}) EXPECT_TRUE(next_regex_match(*matcher, pos)) << pos;
  for (size_t pos : {2u, 5u}) {
    auto r = next_regex_match(*matcher, pos);
    ASSERT_FALSE(r) << pos;
    EXPECT_EQ(r.text().es, "Posición fuera del texto UTF-8");
  }
}

TEST(RegexWrapper, StepsAndShares) {
  auto handle = compile_regex("x", false, false);
  ASSERT_TRUE(handle);
  RegexHandle copy = *handle;
  EXPECT_EQ(copy.use_count(), 2);
  const std::string text = "aXbx";
  auto matcher = new_regex_matcher(copy, text, std::string_view("<$0>"));
  ASSERT_TRUE(matcher);
  auto first = next_regex_match(*matcher, 0);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(**first, (RegexMatch{1, 2, "<X>"}));
  auto second = next_regex_match(*matcher, 2);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ(**second, (RegexMatch{3, 4, "<x>"}));
  auto none = next_regex_match(*matcher, 4);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

// A fault of the pattern in our words, in both languages, with where the
// engine stopped in it.
TEST(RegexWrapper, CompileErrorsAreToldInOurWordsAndPlaced) {
  struct Case {
    const char* pattern;
    const char* es;
    const char* en;
  };
  const Case cases[] = {
      {"[a", "Falta el corchete ] que cierra (al final de la expresión).",
       "Missing the closing ] bracket (at the end of the expression)."},
      {"(a", "Paréntesis sin pareja (al final de la expresión).",
       "Unmatched parenthesis (at the end of the expression)."},
      {"ñ)", "Paréntesis sin pareja (carácter 2 de la expresión).", "Unmatched parenthesis (character 2 of the expression)."},
      {"*a", "Repetición sin nada que repetir (carácter 1 de la expresión).",
       "A repeat with nothing to repeat (character 1 of the expression)."},
  };
  for (const Case& c : cases) {
    auto r = compile_regex(c.pattern, true, false);
    ASSERT_FALSE(r) << c.pattern;
    EXPECT_EQ(r.text().es, c.es) << c.pattern;
    EXPECT_EQ(r.text().en, c.en) << c.pattern;
  }
}

TEST(RegexWrapper, InvalidReplacementIsRefused) {
  auto handle = compile_regex("x", true, false);
  ASSERT_TRUE(handle);
  const std::string text = "x";
  // A format that produces a lone surrogate is not valid UTF-8.
  auto matcher = new_regex_matcher(*handle, text, std::string_view("\\x{D800}"));
  ASSERT_TRUE(matcher);
  auto r = next_regex_match(*matcher, 0);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.text().es, "Sustitución inválida");
  // A code point beyond Unicode fails inside the engine, with its text.
  auto beyond = new_regex_matcher(*handle, text, std::string_view("\\x{110000}"));
  ASSERT_TRUE(beyond);
  auto e = next_regex_match(*beyond, 0);
  ASSERT_FALSE(e);
  EXPECT_FALSE(e.text().es.empty());
}

}  // namespace
}  // namespace pellucor
