#include "src/search_parallel.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "src/search.h"
#include "src/search_utf8.h"
#include "src/utf8.h"

namespace pellucor {
namespace {

// One find's outcome: the match, none, or the error's text.
std::string outcome(const MatchResult& r) {
  if (!r) return "error: " + r.text().es;
  if (!*r) return "none";
  return std::to_string((*r)->start) + "-" + std::to_string((*r)->end);
}

// A whole-text count's outcome: the number, or the error's text.
std::string counted(const Status& s, uint64_t count) {
  return s ? std::to_string(count) : "error: " + s.text().es;
}

// The count in parts is the count on one thread, for every plan.
void expect_same_count(const SearchMatcher& matcher, const std::string& text, const char* query);

// Plans that cut small texts into many parts and blocks, on one thread and
// on several, so that every position of a text is a cut for some plan.
const ParallelFindPlan kPlans[] = {
    {0, 1, 1, 2}, {0, 2, 1, 1}, {0, 3, 2, 2}, {0, 5, 2, 1}, {0, 7, 3, 3},
};
const ParallelFindPlan kOneThread{SIZE_MAX, 1, 1, 1};  // below the size: today's search

// Short texts made of the pieces that matter at a cut: CR LF and lone CR and
// LF, characters of two, three and four bytes, words the queries find, and
// (in some) bytes that are not UTF-8.
std::vector<std::string> texts() {
  const std::string valid[] = {"va",   "value", "\r\n", "\n",  "\r",        " ",   "x",         "b",
                               "ab",   "\xC3\xB1", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "needle", "Needle", "_",
                               "\xC2\x85", "vaso\r\n"};
  const std::string invalid[] = {"\xFF", "\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xC0\x80"};
  std::vector<std::string> out = {"needle", "x", "\r\n", "\xF0\x9F\x98\x80" "needle\r\n\r\n"};
  std::mt19937 rng(5);
  for (int round = 0; round < 14; ++round) {
    std::string text;
    const size_t length = 16 + rng() % 30;
    while (text.size() < length) text += valid[rng() % std::size(valid)];
    if (round % 3 == 2) {  // one or two bad sequences somewhere, an edge of the text included
      for (int k = 0; k < 1 + round % 2; ++k) {
        const std::string bad = invalid[rng() % std::size(invalid)];
        const size_t at = k == 0 && round % 2 ? text.size() : floor_char_boundary(text, rng() % text.size());
        text.insert(at, bad);
      }
    }
    out.push_back(std::move(text));
  }
  return out;
}

// Every forward find, from every character start, with and without wrap:
// the same outcome in parts as on one thread.
void expect_same_in_parts(const char* query, uint32_t flags, bool pcre2) {
  auto matcher = compile_search_query(query, flags);
  ASSERT_TRUE(matcher) << query;
  if (search_mode(flags) == SearchMode::Regex) ASSERT_EQ(matcher->pcre2 != nullptr, pcre2) << query;
  // The parts are really searched apart (the search has JIT code here).
  if (const auto& used = search_mode(flags) == SearchMode::Regex ? matcher->pcre2 : matcher->literal)
    ASSERT_TRUE(parallel_find_ready(*used, false)) << query;
  for (const std::string& text : texts()) {
    expect_same_count(*matcher, text, query);
    for (size_t pos = 0; pos <= text.size(); ++pos) {
      if (!is_char_start(text, pos)) continue;
      for (const bool wrap : {false, true}) {
        const std::string expected = outcome(find_match_from(*matcher, text, pos, false, wrap, kOneThread));
        for (const ParallelFindPlan& plan : kPlans)
          EXPECT_EQ(outcome(find_match_from(*matcher, text, pos, false, wrap, plan)), expected)
              << query << " from " << pos << " wrap " << wrap << " part " << plan.part << " block " << plan.block
              << " in " << text;
      }
    }
  }
}

void expect_same_count(const SearchMatcher& matcher, const std::string& text, const char* query) {
  // Each status is taken before its count is read: the count is set by the
  // call that gives the status.
  uint64_t one = 0;
  const Status alone = count_matches_in_range(matcher, text, 0, text.size(), one);
  const std::string expected = counted(alone, one);
  for (const ParallelFindPlan& plan : kPlans) {
    uint64_t parts = 0;
    const Status in_parts = count_all_matches(matcher, text, parts, plan);
    EXPECT_EQ(counted(in_parts, parts), expected)
        << query << " part " << plan.part << " block " << plan.block << " in " << text;
    // The same bytes checked for UTF-8 as they are counted: nothing for
    // bytes that are not, else the same count.
    uint64_t checked = 0;
    const std::optional<Status> in_utf8 = count_all_matches_in_utf8(matcher, text, checked, plan);
    EXPECT_EQ(in_utf8.has_value(), utf8_is_valid(text)) << query << " part " << plan.part << " in " << text;
    if (in_utf8) EXPECT_EQ(counted(*in_utf8, checked), expected) << query << " part " << plan.part << " in " << text;
  }
}

TEST(ParallelFind, LiteralModesGiveTheSameInParts) {
  expect_same_in_parts("needle", search_flags(SearchMode::Normal, true, false, false), false);
  expect_same_in_parts("needle", search_flags(SearchMode::Normal, false, false, false), false);
  expect_same_in_parts("va", search_flags(SearchMode::Normal, true, true, false), false);
  expect_same_in_parts("\\r\\n", search_flags(SearchMode::Extended, true, false, false), false);
  expect_same_in_parts("\xC3\xB1", search_flags(SearchMode::Normal, false, false, false), false);
  expect_same_in_parts("\xE2\x82\xAC\xF0\x9F\x98\x80", search_flags(SearchMode::Normal, true, false, false), false);
}

// Expressions PCRE2 takes: empty matches, line starts and ends between CR
// and LF, word boundaries and look-ahead (and the look-behind the form spells
// them with) next to a cut, the ends of the text, and matches running over
// a cut.
TEST(ParallelFind, ExpressionsOnPcre2GiveTheSameInParts) {
  const char* const patterns[] = {"needle", "\\bva\\w+", "x*",         "^",         "$",      "^$",    "\\r?\\n",
                                  "$\\n",   "\\r$",      "^\\n",       "\\b",       "\\B",    "\\z",   "\\Z",
                                  "\\A\\w", "b(?=\\s)",  "(?!x)\\w",   "\\w+(?=\\r)", ".\\Z", "a?",    "\xC3\xB1|\\x{1F600}",
                                  "[^x]+",  "e\\b",      "(?:ab)+"};
  for (const char* p : patterns)
    for (const bool match_case : {true, false})
      for (const bool dot_all : {false, true})
        if (!dot_all || std::string_view(p).find('.') != std::string_view::npos)
          expect_same_in_parts(p, search_flags(SearchMode::Regex, match_case, false, dot_all), true);
}

// Expressions left to Boost are searched as before.
TEST(ParallelFind, ExpressionsOnBoostGiveTheSame) {
  for (const char* p : {"(?<=a)b", "(a)\\1", "\\h+"})
    expect_same_in_parts(p, search_flags(SearchMode::Regex, true, false, false), false);
}

// The check in parts gives the whole text's answer wherever a sequence falls
// against the cuts, for every plan.
TEST(ParallelFind, CheckInPartsIsTheWholeTextsCheck) {
  auto matcher = compile_search_query("needle", search_flags(SearchMode::Regex, true, false, false));
  ASSERT_TRUE(matcher && matcher->pcre2);
  for (const std::string& text : texts())
    for (const ParallelFindPlan& plan : kPlans)
      for (const size_t from : {size_t{0}, floor_char_boundary(text, text.size() / 2), text.size()})
        EXPECT_EQ(parallel_find(*matcher->pcre2, text, from, true, plan).valid, is_valid_utf8(text))
            << text << " part " << plan.part << " from " << from;
}

// Counts whose parts see other matches than the whole text's enumeration:
// a match over the cut (the part's own count never meets the real one again,
// past the matches it keeps), a match ending on the cut followed by an empty
// one there, and empty matches all through.
TEST(ParallelCount, PartsEnteredOtherwiseCountAsTheWholeText) {
  const struct {
    const char* query;
    uint32_t flags;
    std::string text;
    ParallelFindPlan plan;
  } cases[] = {
      {"aa", search_flags(SearchMode::Normal, true, false, false), std::string(1000, 'a'), {0, 301, 64, 3}},
      {"aa", search_flags(SearchMode::Regex, true, false, false), std::string(1001, 'a'), {0, 301, 7, 2}},
      {"a*", search_flags(SearchMode::Regex, true, false, false), "aaaa\r\nbaa" + std::string(50, 'a'), {0, 4, 3, 2}},
      {"\\b|x", search_flags(SearchMode::Regex, true, false, false), "va va\r\nvaso xx", {0, 2, 1, 3}},
  };
  for (const auto& c : cases) {
    auto matcher = compile_search_query(c.query, c.flags);
    ASSERT_TRUE(matcher) << c.query;
    uint64_t one = 0, parts = 0;
    ASSERT_TRUE(count_matches_in_range(*matcher, c.text, 0, c.text.size(), one));
    ASSERT_TRUE(count_all_matches(*matcher, c.text, parts, c.plan));
    EXPECT_EQ(parts, one) << c.query;
  }
}

// Expressions whose matches stay on one line are counted only on the lines
// that hold their required run: lines without it, a run on a line cut
// between parts, a match whose run lies past the cut, lines without a line
// feed at the end, runs that are not a match, and case ignored.
TEST(ParallelCount, LinesWithoutTheRequiredRunAreLeftOut) {
  std::string headers;
  for (int i = 0; i < 300; ++i) {
    headers += "typedef unsigned long size_t; /* line " + std::to_string(i) + " */\n";
    headers += "no run on this line at all\n";
    if (i % 7 == 0) headers += "x_t_t y_ty _t __t a_t\n";
    if (i % 11 == 0) headers += std::string(90, 'q') + "uint_t";  // ends the next line too
  }
  const struct {
    const char* query;
    bool match_case;
  } queries[] = {{"\\b[a-z]+_t\\b", true}, {"[a-z]+_T", false}, {"(?<= )_t", true}, {"\\w*_t\\w*", true}};
  const std::string texts[] = {headers, headers + "tail_t", "_t", "a_t\nb_t\n\nc_t"};
  const ParallelFindPlan plans[] = {{0, 97, 13, 3}, {0, 1000, 64, 4}, {0, 4096, 4096, 2}};
  for (const auto& q : queries) {
    auto matcher = compile_search_query(q.query, search_flags(SearchMode::Regex, q.match_case, false, false));
    ASSERT_TRUE(matcher) << q.query;
    ASSERT_TRUE(matcher->one_line && matcher->ascii_required) << q.query;
    for (const std::string& text : texts)
      for (const ParallelFindPlan& plan : plans) {
        uint64_t one = 0, parts = 0;
        ASSERT_TRUE(count_matches_in_range(*matcher, text, 0, text.size(), one));
        ASSERT_TRUE(count_all_matches(*matcher, text, parts, plan));
        EXPECT_EQ(parts, one) << q.query << " part " << plan.part << " block " << plan.block;
      }
  }
}

// A text above the default size: parts of the default size, a match and a
// character over their cuts, and a bad byte found wherever it is.
TEST(ParallelFind, LargeTextWithTheDefaultPlan) {
  const ParallelFindPlan plan;
  std::string text(plan.min_size + 3 * plan.part + 100, 'a');
  const size_t cut = 3 * plan.part;
  text.replace(cut - 3, 6, "needle");
  text.replace(plan.part - 1, 3, "\xE2\x82\xAC");
  text.replace(2 * plan.part - 2, 4, "\xF0\x9F\x98\x80");
  for (const uint32_t flags :
       {search_flags(SearchMode::Regex, true, false, false), search_flags(SearchMode::Normal, true, false, false)}) {
    auto m = compile_search_query("needle", flags);
    ASSERT_TRUE(m);
    EXPECT_EQ(outcome(find_match_from(*m, text, 0, false, false)), std::to_string(cut - 3) + "-" + std::to_string(cut + 3));
    EXPECT_EQ(outcome(find_match_from(*m, text, cut - 2, false, false)), "none");
    EXPECT_EQ(outcome(find_match_from(*m, text, cut - 2, false, true)), std::to_string(cut - 3) + "-" + std::to_string(cut + 3));
    for (const size_t bad : {size_t{0}, plan.part, cut + 3, text.size() - 1}) {
      std::string broken = text;
      broken[bad] = '\xFF';
      EXPECT_EQ(outcome(find_match_from(*m, broken, 0, false, false)),
                outcome(find_match_from(*m, broken, 0, false, false, kOneThread)))
          << bad;
    }
  }
}

}  // namespace
}  // namespace pellucor
