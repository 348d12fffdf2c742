#include "src/required_literal.h"

#include <gtest/gtest.h>

#include "src/search.h"

namespace pellucor {
namespace {

TEST(RequiredLiteral, LongestCertainRunOfThePattern) {
  struct Case {
    const char* pattern;
    bool match_case;
    std::optional<std::string> literal;
  } cases[] = {
      {"needle", true, "needle"},
      {"\\bva\\w+", true, "va"},
      {"foo.*barbaz", true, "barbaz"},
      {"colou?r", true, "colo"},          // the quantified "u" is cut out
      {"ab*cdef", true, "cdef"},
      {"x{2}yz", true, "yz"},
      {"x{2,}yz", true, "yz"},
      {"[abc]+longer", true, "longer"},
      {"(?:one|two)three", true, "three"},  // alternatives inside a group are passed over
      {"(group)+tail", true, "tail"},
      {"caf\xC3\xA9+ au lait", true, " au lait"},  // a quantified character of two bytes
      {"\xC3\xA9t\xC3\xA9", true, "\xC3\xA9t\xC3\xA9"},
      {"one|two", true, std::nullopt},    // an alternative at the top
      {"(?i)needle", true, std::nullopt}, // inline options
      {"(?x)n e", true, std::nullopt},
      {"\\Qa.b\\E", true, std::nullopt},  // quoting
      {"a{x}", true, std::nullopt},       // a brace that counts nothing
      {"a]", true, std::nullopt},
      {"a?", true, std::nullopt},
      {"\\d+", true, std::nullopt},
      {"[unclosed", true, std::nullopt},
      // Without case: only letters whose case partners are all ASCII.
      {"needle", false, "needle"},
      {"missing", false, "ng"},
      {"HELLO world", false, "HELLO world"},
      {"caf\xC3\xA9", false, "caf"},
      {"kiss", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(required_literal(c.pattern, c.match_case), c.literal) << c.pattern;
}

// Whatever the literal, a search gives the same matches with the passes over
// texts and lines that lack it as without.
TEST(RequiredLiteral, SearchesFindTheSameWithAndWithoutThePass) {
  const char* patterns[] = {"needle",  "\\bva\\w+", "colou?r", "x{2}yz",        "[ab]+cd", "(?:one|two)three",
                            "NEEDLE",  "a.b\\w",    "^line",   "\xC3\xA9t\xC3\xA9", "end$", "l+ine"};
  const char* texts[] = {"",
                         "no match here",
                         "a needle in a haystack\nneedle again",
                         "value variable vast",
                         "color colour colr",
                         "xxyz xyz xxxyz",
                         "abcd bcd aacd",
                         "onethree twothree three",
                         "A NEEDLE, a Needle",
                         "line\nline two\n  line",
                         "\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89",
                         "the end\nthe end",
                         "invalid \xFF needle \xFE bytes",
                         "l\nine\r\nline\rneedle\nno\nneedle"};
  for (const char* pattern : patterns)
    for (const bool match_case : {true, false}) {
      auto matcher = compile_search_query(pattern, search_flags(SearchMode::Regex, match_case, false, false));
      ASSERT_TRUE(matcher) << pattern;
      SearchMatcher plain = *matcher;
      plain.required.reset();
      plain.ascii_required.reset();  // and the pass over lines without its ASCII run
      plain.one_line = false;
      for (const char* text : texts) {
        const std::string_view t(text);
        const auto collect = [&](const SearchMatcher& m) {
          std::vector<Match> found;
          Status s = for_each_match(m, t, 0, t.size(), [&](const Match& x, std::string_view) {
            found.push_back(x);
            return true;
          });
          return std::make_pair(s.ok(), found);
        };
        EXPECT_EQ(collect(*matcher), collect(plain)) << pattern << " in " << text;
      }
    }
}

TEST(RequiredLiteral, LongestAsciiRun) {
  const struct {
    const char* text;
    bool match_case;
    const char* run;
  } cases[] = {
      {"needle", true, "needle"},
      {"caf\xC3\xA9 au lait", true, " au lait"},
      {"\xC3\xA9t\xC3\xA9", true, "t"},
      {"License", false, "cen"},  // i and s have partners beyond ASCII
      {"License", true, "License"},
      {"kiss", false, ""},
      {"a\tb\nc", true, "a\tb"},  // control characters other than the tab are left out
      {"\x7f\x1a", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(longest_ascii_run(c.text, c.match_case), c.run) << c.text;
}

// A pattern is taken as one whose matches stay on a line only when nothing
// in it can stand for a line feed.
TEST(RequiredLiteral, MatchesThatStayOnOneLine) {
  const struct {
    const char* pattern;
    bool dot_all;
    bool one_line;
  } cases[] = {
      {"\\b[a-z]+_t\\b", false, true},
      {"foo.*bar", false, true},
      {"foo.*bar", true, false},
      {"[A-Za-z0-9_]+\\(", false, true},
      {"(?:ab|cd)(?=x)(?<!y)\\d{2,}", false, true},
      {"[[:alpha:]]+", false, true},
      {"a\\sb", false, false},
      {"a\\Wb", false, false},
      {"a\\Db", false, false},
      {"a[^b]c", false, false},
      {"a[\\x00-\\x7f]", false, false},
      {"a[ -~]", false, true},
      {"a[\\t-~]", false, false},  // an escape opening a range is not read
      {"a[\x01-z]", false, false},  // a range over the line feed
      {"[[:space:]]", false, false},
      {"a\\nb", false, false},
      {"a\nb", false, false},
      {"a\\x0ab", false, false},
      {"(a)\\1", false, false},
      {"(?s)a.b", false, false},
      {"(?i)ab", false, false},
      {"\\Gab", false, false},
      {"\\Qa\nb\\E", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matches_stay_on_one_line(c.pattern, c.dot_all), c.one_line) << c.pattern << " " << c.dot_all;
}

// A match that depends on its line alone is found the same in a run of
// lines as in the whole text: no end of line, text or word boundary that a
// run's own ends would satisfy.
TEST(RequiredLiteral, MatchesThatDependOnTheirLineAlone) {
  const struct {
    const char* pattern;
    bool alone;
  } cases[] = {
      {"\\b[a-z]+_t\\b", true},
      {"^#include", true},
      {"(?<!a )needle", true},
      {"[$]x", true},   // a dollar in a class is a character
      {"\\$x", true},
      {"return;$", false},
      {"\\Ax", false},
      {"x\\z", false},
      {"x\\Z", false},
      {"\\`x", false},
      {"x\\'", false},
      {"x\\B", false},
      {"a\\sb", false},  // not on one line
  };
  for (const auto& c : cases) EXPECT_EQ(matches_depend_on_their_line(c.pattern, false), c.alone) << c.pattern;
}

}  // namespace
}  // namespace pellucor
