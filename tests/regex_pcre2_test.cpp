#include "src/regex_pcre2.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <boost/regex/icu.hpp>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/search.h"
#include "src/search_utf8.h"

namespace pellucor {
namespace {

// One search's result: the whole match and every group as byte offsets,
// (-1, -1) for a group that took no part; none when nothing matched.
using Groups = std::vector<std::pair<long, long>>;

std::vector<size_t> char_starts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i <= text.size(); ++i)
    if (is_char_start(text, i)) starts.push_back(i);
  return starts;
}

// The engine of the regular-expression bridge, called as the bridge calls it:
// the whole text the subject, searched from `start` with what lies before it
// visible.
std::vector<std::optional<Groups>> boost_results(const std::string& pattern, bool match_case, bool dot_all,
                                                 std::string_view text, bool& compiled) {
  using It = boost::u8_to_u32_iterator<const char*, UChar32>;
  std::vector<std::optional<Groups>> out;
  boost::u32regex re;
  try {
    re = boost::make_u32regex(pattern.data(), pattern.data() + pattern.size(),
                              match_case ? boost::regex_constants::perl
                                         : boost::regex_constants::perl | boost::regex_constants::icase);
  } catch (const std::exception&) {
    compiled = false;
    return out;
  }
  compiled = true;
  const char* b = text.data();
  for (size_t start : char_starts(text)) {
    auto flags = dot_all ? boost::match_default : boost::match_not_dot_newline;
    if (start > 0) flags |= boost::match_prev_avail;
    boost::match_results<It> m;
    if (!boost::regex_search(It(b + start), It(b + text.size()), m, re, flags, It(b))) {
      out.emplace_back();
      continue;
    }
    Groups g;
    for (size_t k = 0; k < m.size(); ++k)
      g.emplace_back(m[k].matched ? m[k].first.base() - b : -1, m[k].matched ? m[k].second.base() - b : -1);
    out.emplace_back(std::move(g));
  }
  return out;
}

std::vector<std::optional<Groups>> pcre2_results(const std::string& form, std::string_view text) {
  std::vector<std::optional<Groups>> out;
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Compiled as the search compiles it.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(form.data()), form.size(),
                                   PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT, &error, &offset,
                                   nullptr);
  EXPECT_NE(code, nullptr) << "PCRE2 refused its form at " << offset;
  if (!code) return out;
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  const auto* s = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
  for (size_t start : char_starts(text)) {
    const int rc = pcre2_match(code, s, text.size(), start, 0, data, nullptr);
    if (rc < 0) {
      EXPECT_EQ(rc, PCRE2_ERROR_NOMATCH);
      out.emplace_back();
      continue;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
    Groups g;
    for (uint32_t k = 0; k < pcre2_get_ovector_count(data); ++k) {
      const bool set = ov[2 * k] != PCRE2_UNSET;
      g.emplace_back(set ? static_cast<long>(ov[2 * k]) : -1, set ? static_cast<long>(ov[2 * k + 1]) : -1);
    }
    // Groups past the last one that took part count as unset in both.
    out.emplace_back(std::move(g));
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return out;
}

// Texts with what tells the engines' rules apart: CR LF and the other line
// separators (their images beyond the first plane too), characters whose
// upper and lower cases are not one to one, words and digits of other
// scripts, combining marks, NUL, characters beyond the BMP.
const char* const kTexts[] = {
    "",
    "axb a.b a\nb ab\nab aab",
    "foo foobar _foo (foo)",
    "ab-cd xab x*y (a)|b",
    "line one\r\nline two\rthree\n\nfour\r\n",
    "a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d\fe\xF0\x92\x80\xA8" "f\xF0\x90\x82\x85" "g\r",
    "Kk\xE2\x84\xAA sS\xC5\xBF \xC3\x9F\xE1\xBA\x9E \xCE\xA3\xCF\x83\xCF\x82 \xC4\xB0i\xC4\xB1I "
    "\xC7\x84\xC7\x85\xC7\x86 \xC3\x80\xC3\xA0\xC3\x89\xC3\xA9 \xCE\xA9\xCF\x89\xE2\x84\xA6",
    "\xD9\xA3" "4 x_y1 \xC3\xB1" "and\xC3\xBA \xED\x95\x9C\xEA\xB5\xAD \xE6\x97\xA5 \xF0\x9F\x98\x80 "
    "e\xCC\x81 \xEF\xBD\x81\xEF\xBD\x82 \xE2\x80\xBF\xEF\xBC\xBF \xC2\xA0\xE3\x80\x80\t",
    std::string_view("nul\0a\0", 6).data(),
    "value variable vast va\nVALUE Vast",
    "b\ncd\nef\nab aaa\xC3\xB1" "ab \\ $^.[]#",
};

std::string text_at(size_t i) {
  if (i == 8) return std::string("nul\0a\0", 6);
  return kTexts[i];
}

// The form for every code point, and the form for each text's own
// characters on that text, find what the bridge finds.
void expect_same(const std::string& pattern, bool required) {
  for (const bool match_case : {true, false})
    for (const bool dot_all : {false, true}) {
      const auto form = pcre2_form(pattern, match_case, dot_all);
      if (required) EXPECT_TRUE(form) << "refused: " << pattern << " case " << match_case << " dot " << dot_all;
      if (!form) continue;
      for (size_t t = 0; t < std::size(kTexts); ++t) {
        const std::string text = text_at(t);
        bool compiled = false;
        const auto expected = boost_results(pattern, match_case, dot_all, text, compiled);
        ASSERT_TRUE(compiled) << pattern;
        EXPECT_EQ(pcre2_results(*form, text), expected)
            << pattern << " case " << match_case << " dot " << dot_all << " in text " << t;
        const auto alphabet = text_alphabet(text, 1000);
        ASSERT_TRUE(alphabet) << "text " << t;
        const auto own = pcre2_form(pattern, match_case, dot_all, *alphabet);
        ASSERT_TRUE(own) << "refused for the text's characters: " << pattern;
        EXPECT_EQ(pcre2_results(*own, text), expected)
            << pattern << " case " << match_case << " dot " << dot_all << " in text " << t << ", its characters";
      }
    }
}

// A text's characters beyond ASCII, each once and in order; none past the
// limit or where the text is not UTF-8.
TEST(Pcre2Form, TextAlphabets) {
  const struct {
    std::string text;
    size_t limit;
    std::optional<std::u32string> others;
  } cases[] = {
      {"", 8, U""},
      {"plain ASCII, even \x7F\x01", 8, U""},
      {"\xE2\x82\xAC a \xC3\xB1 b \xC3\xB1\xF0\x9F\x98\x80 \xE2\x82\xAC", 8, U"\u00F1\u20AC\U0001F600"},
      {"more than eight ASCII bytes before \xC3\xA9", 8, U"\u00E9"},
      {"\xC3\xA1\xC3\xA9\xC3\xAD", 2, std::nullopt},
      {"\xC3\xA1\xC3\xA9\xC3\xAD", 3, U"\u00E1\u00E9\u00ED"},
      {"cut \xC3", 8, std::nullopt},
      {"stray \x80 byte", 8, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found = text_alphabet(c.text, c.limit);
    ASSERT_EQ(found.has_value(), c.others.has_value()) << c.text;
    if (found) EXPECT_EQ(std::u32string(found->others.begin(), found->others.end()), *c.others) << c.text;
  }
}

// The expressions of the search, bridge and prefilter tests: where the form
// is given, it finds what the bridge finds, from every position.
TEST(Pcre2Form, ThePatternsOfTheSearchTablesMatchAlike) {
  const char* const patterns[] = {
      "a.b", "foo", "a\\z", "$", "a$", "a*", "b\\ncd\\nef\\n", "b\\ncd\\nef\\n|ab", "(\\w+)-(\\w+)", "x*", "a|ab",
      "(b)", "b", "abc", "x", "e", "zzz", "ab", "a", "^t\\w+|\\w+\xC3\xBA", "b|$", "\xC3\xB1+", "\xC3\x89", "^b",
      "(?<=a)b", "\\bb", "^", "\\x{1F600}", "b(?=\\xF1)", "\\z", "(a)|b", "needle", "\\bva\\w+", "foo.*barbaz",
      "colou?r", "ab*cdef", "x{2}yz", "x{2,}yz", "[abc]+longer", "(?:one|two)three", "(group)+tail",
      "caf\xC3\xA9+ au lait", "\xC3\xA9t\xC3\xA9", "one|two", "(?i)needle", "\\Qa.b\\E", "a?", "\\d+", "missing",
      "HELLO world", "caf\xC3\xA9", "kiss", "[ab]+cd", "NEEDLE", "a.b\\w", "^line", "end$", "l+ine",
  };
  for (const char* p : patterns) expect_same(p, false);
}

// Items whose definitions differ between the libraries, each in the form
// spelled out for PCRE2.
TEST(Pcre2Form, ItemsThatDifferBetweenTheLibrariesMatchAlike) {
  const char* const patterns[] = {
      // classes and word boundaries by the engine's character types
      "\\bva\\w+", "\\w+", "\\W+", "\\d+", "\\D", "\\s+", "\\S+", "\\b", "\\B", "\\b\\w", "\\w\\b", "x\\B",
      "[[:alpha:]]+", "[[:upper:]]", "[[:lower:]]+", "[[:punct:]]", "[[:space:]]", "[[:digit:][:alpha:]]+",
      "[[:word:]]+", "[[:xdigit:]]", "[[:blank:]]", "[[:cntrl:]]", "[[:graph:]]+", "[[:print:]]+",
      "[^a-z]+", "[A-Z]+", "[a-zA-Z0-9_]+", "[\\w-]+", "[^\\W\\d]+", "[\\W\\D]", "[\\s\\S]", "[^\\s]+",
      "[\\x{100}-\\x{17F}]+", "[-a]", "[a-]", "[^-]", "[a-z-]+", "[.]", "[$^]+", "[\\]\\[\\\\]",
      // case: lower-case forms, not case folding
      "k", "K", "s+", "\xC3\x9F", "\xCF\x83", "\xCE\xA3", "\xCF\x82", "i", "\xC4\xB0", "\xC7\x85", "\xC3\xA9",
      "\\x{212A}", "\xE2\x84\xA6", "[k-s]+", "[\xCE\xA3]",
      // line ends, separators, dot
      ".", ".+", "a.b", "^", "$", "^\\w*$", "^$", "\r\n", "\\r?\\n", "\\r\\n|\\n|\\r", "$\\n", "\\r$", "^\\n",
      "\\Aab", "\\A", "\\z", "\\Z", "b\\Z", ".\\Z",
      // escapes
      "\\x41", "\\x414", "\\x{1F600}", "\\x{12028}", "\\.", "\\(\\w+\\)", "#", " +", "\\t", "\\e", "\\a|\\f", "\\$\\^",
      "\\[\\]\\\\", "\\x00",
      // groups, alternatives, repeats, empty matches
      "(a|ab)(c|bcd)?", "(\\w)(\\w)?", "a*?", "a+?b", "a{2}", "a{1,2}", "a{2,}?", "(?:ab)+", "(?>a+)b", "a++",
      "\\w+(?=\\s)", "(?!a)\\w", "(\\w)(?=(\\w))", "(x*)y", "(|a)b", "(a|)b", "((a)|b)+", "(a)?(b)?", "x?",
      "(?:a|b)*?c",
  };
  for (const char* p : patterns) expect_same(p, true);
}

// A word boundary before an item that always takes a word character first,
// or after one that only takes word characters, is written otherwise for
// PCRE2; where the item may take something else, nothing, or is a group, it
// stays as it is: the same matches either way.
TEST(Pcre2Form, WordBoundariesBeforeWordCharactersMatchAlike) {
  const char* const patterns[] = {
      "\\b[a-z]+_t\\b", "\\bk", "\\bK", "\\bs+", "\\b[a-z]*x", "\\b[a-z]?b", "\\b\\w+", "\\b\\d", "\\b_",
      "\\b-", "\\b[a-z-]+", "\\b\xC3\xA9", "\\b[[:alpha:]]{2}", "\\b[[:alpha:]]{0,2}", "\\b(?:ab|-)",
      "\\b(\\bx|-)", "\\b\\b[a-z]", "x\\b[a-z]+", "a|\\b|b", "(\\b)v", "\\b\\W", "\\b\\x{212A}", "\\bva|\\bx",
      // after an item
      "t\\b", "k\\b", "K\\b", "[a-z]+\\b", "[a-z]*\\b", "[a-z]?\\b", "\\w+\\b", "\\w{0,2}\\b", "-\\b",
      "[a-z-]+\\b", "\\xC3\\xA9\\b", "\xC3\xA9\\b", "(?:ab)\\b", "x\\b\\b", "x\\b[a-z]", "x\\b-", "^\\b", "a|b\\b",
      "\\x{212A}\\b", "s+?\\b", "(a\\b)", "\\d\\b", "_\\b", "\\W\\b",
  };
  for (const char* p : patterns) expect_same(p, true);
  // The form of the first no longer tries the boundary's two ways at every
  // place, for every code point and for a text's own characters.
  const auto alphabet = text_alphabet("size_t \xC3\xB1u_t", 8);
  ASSERT_TRUE(alphabet);
  for (const auto& form :
       {pcre2_form("\\b[a-z]+_t\\b", true, false), pcre2_form("\\b[a-z]+_t\\b", true, false, *alphabet)}) {
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->starts_with("(?<!")) << form->substr(0, 40);
    EXPECT_EQ(form->find("(?<="), std::string::npos) << "the boundary after \"_t\" is one lookahead";
  }
}

// A class's form takes exactly the code points the engine's traits take, at
// every code point (unassigned and private-use ones included).
TEST(Pcre2Form, ClassesTakeWhatTheEngineTakesAtEveryCodePoint) {
  const boost::icu_regex_traits traits;
  const char* const names[] = {"word", "digit", "alpha", "upper", "lower", "punct", "space", "xdigit", "blank",
                               "cntrl", "graph", "print", "alnum"};
  for (const char* name : names) {
    const std::string pattern = std::string("[[:") + name + ":]]";
    const auto form = pcre2_form(pattern, true, false);
    ASSERT_TRUE(form) << pattern;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(form->data()), form->size(),
                                     PCRE2_UTF | PCRE2_ANCHORED, &error, &offset, nullptr);
    ASSERT_NE(code, nullptr) << pattern;
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const std::vector<UChar32> chars(name, name + std::strlen(name));
    const auto mask = traits.lookup_classname(chars.data(), chars.data() + chars.size());
    size_t differ = 0;
    for (UChar32 c = 0; c < 0x110000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      char utf8[4];
      int length = 0;
      UBool bad = false;
      U8_APPEND(utf8, length, 4, c, bad);
      const bool taken = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(utf8), length, 0, 0, data, nullptr) > 0;
      if (taken != traits.isctype(c, mask) && differ++ < 5)
        ADD_FAILURE() << pattern << " at U+" << std::hex << c << (taken ? " taken" : " left");
    }
    EXPECT_EQ(differ, 0u) << pattern;
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
}

// Constructs whose meaning is not known to be the same are refused, so the
// search stays on Boost for them.
TEST(Pcre2Form, RefusesWhatItCannotShowEqual) {
  const char* const patterns[] = {
      "(a)\\1",          // back reference
      "(?<=a)b",         // look-behind
      "(?<!a)b",
      "(?i)ab",          // inline options
      "(?s).", "(?x)a b", "a(?m)$",
      "\\p{L}", "\\P{Lu}",  // Unicode properties
      "\\Qa.b\\E",       // quoting
      "(a*)*", "(a?)+", "(?:)+", "(\\b)*",  // repeats of what may match nothing
      "\\b+", "^*",      // repeated assertions
      "\\h", "\\v", "\\R", "\\X", "\\K", "\\G", "\\N", "\\l", "\\u", "\\cA", "\\0", "\\g1", "\\k<n>",
      "\\<a", "a\\>", "\\`a", "a\\'",
      "[[.a.]]", "[[=a=]]", "[[:^alpha:]]", "[[:Letter:]]", "[]a]", "[a-\\w]", "[\\w-z]", "[a-c-e]", "[\\b]",
      "(?<n>a)", "(?|a)", "(*ACCEPT)", "(?(1)a|b)", "(?#c)", "(?R)",
      "a{,3}", "a**", "a{2}{3}", "a{x}", "{", "}", "]", "*a", "a{70000}",
      "\\x4", "\\x{110000}", "(a", "a)",
  };
  for (const char* p : patterns)
    for (const bool match_case : {true, false}) EXPECT_FALSE(pcre2_form(p, match_case, false)) << p;
}

// The search uses the form where there is one: the same results either way
// (replacements formatted by the engine), including the engine's error on
// text that is not UTF-8.
TEST(Pcre2Form, SearchesGiveTheSameWithAndWithoutIt) {
  const char* const patterns[] = {"\\bva\\w+", "^\\w*$", "x*", "(?:a|b)*?c", "\\r?\\n", "[[:upper:]]",
                                  "(\\w)(?=(\\w))"};
  const std::string texts[] = {text_at(4), text_at(6), text_at(9), "invalid \xFF va bytes"};
  for (const char* pattern : patterns)
    for (const bool match_case : {true, false}) {
      auto matcher = compile_search_query(pattern, search_flags(SearchMode::Regex, match_case, false, false));
      ASSERT_TRUE(matcher) << pattern;
      EXPECT_TRUE(matcher->pcre2) << pattern;
      SearchMatcher boost_only = *matcher;
      boost_only.pcre2.reset();
      for (const std::string& text : texts) {
        const auto collect = [&](const SearchMatcher& m) {
          std::vector<Match> found;
          Status s = for_each_match(m, text, 0, text.size(), [&](const Match& x, std::string_view) {
            found.push_back(x);
            return true;
          });
          auto back = find_match_from(m, text, text.size(), true, false);
          auto replaced = replace_all_in_text(m, text, "<$2$1|$&>");
          return std::make_tuple(s.ok() ? std::string() : s.error().text.es, found,
                                 back ? back->value_or(Match{9999, 9999}) : Match{7777, 7777},
                                 replaced ? replaced->text + std::to_string(replaced->count) : replaced.text().es);
        };
        EXPECT_EQ(collect(*matcher), collect(boost_only)) << pattern << " in " << text;
      }
    }
}

}  // namespace
}  // namespace pellucor
