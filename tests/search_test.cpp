#include "src/search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace pellucor {
namespace {

constexpr uint32_t kNormal = search_flags(SearchMode::Normal, false, false, false);
constexpr uint32_t kRegex = search_flags(SearchMode::Regex, true, false, false);

SearchMatcher compile(std::string_view query, uint32_t flags) {
  auto m = compile_search_query(query, flags);
  EXPECT_TRUE(m) << query << ": " << (m ? "" : m.text().es);
  return m ? *m : SearchMatcher{};
}

// Every match of the whole text, as the enumeration visits them.
std::vector<Match> all_matches(const SearchMatcher& m, std::string_view text) {
  std::vector<Match> out;
  Status s = for_each_match(m, text, 0, text.size(), [&](const Match& x, std::string_view) {
    out.push_back(x);
    return true;
  });
  EXPECT_TRUE(s);
  return out;
}

std::optional<Match> find(const SearchMatcher& m, std::string_view text, size_t pos, bool back, bool wrap) {
  auto r = find_match_from(m, text, pos, back, wrap);
  EXPECT_TRUE(r) << (r ? "" : r.text().es);
  return r ? *r : std::nullopt;
}

// A recording stand-in for the editor view, with lines split at LF.
class RecordingView : public MatchView {
 public:
  explicit RecordingView(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') starts_.push_back(i + 1);
  }
  void fill_indicator(int slot, size_t start, size_t end) override { fills.push_back({slot, start, end}); }
  void add_bookmark(size_t line) override { bookmarks.push_back(line); }
  size_t line_from_position(size_t pos) override {
    return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
  }
  size_t position_from_line(size_t line) override { return line < starts_.size() ? starts_[line] : text_.size(); }
  std::pair<size_t, size_t> word_range_at(size_t pos) override {
    auto word = [&](size_t i) { return i < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '-'); };
    size_t s = pos, e = pos;
    while (s > 0 && word(s - 1)) --s;
    while (word(e)) ++e;
    return {s, e};
  }
  struct Fill {
    int slot;
    size_t start, end;
    bool operator==(const Fill&) const = default;
  };
  std::vector<Fill> fills;
  std::vector<size_t> bookmarks;

 private:
  std::string_view text_;
  std::vector<size_t> starts_;
};

TEST(SearchFlags, WordLayout) {
  EXPECT_EQ(search_flags(SearchMode::Regex, true, true, true), 0x02010101u);
  EXPECT_EQ(search_mode(0x01000000), SearchMode::Extended);
  EXPECT_EQ(search_mode(0x07000000), SearchMode::Normal);  // unknown modes read as Normal
}

TEST(CompileSearchQuery, EmptyQueryInEveryMode) {
  for (auto mode : {SearchMode::Normal, SearchMode::Extended, SearchMode::Regex}) {
    auto r = compile_search_query("", search_flags(mode, false, false, false));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.text(), spanish_only("Escriba el texto que desea buscar."));
  }
}

TEST(CompileSearchQuery, ModesAndOptions) {
  struct Case {
    const char* query;
    uint32_t flags;
    std::string text;
    std::vector<Match> expected;
  };
  const uint32_t whole = search_flags(SearchMode::Normal, false, true, false);
  const uint32_t regex_whole = search_flags(SearchMode::Regex, false, true, false);
  const uint32_t extended = search_flags(SearchMode::Extended, true, false, false);
  const Case cases[] = {
      {" ", kNormal, "a b", {{1, 2}}},
      {"a.b", kNormal, "axb a.b", {{4, 7}}},                          // literal dot
      {"a.b", kRegex, "axb a.b", {{0, 3}, {4, 7}}},
      {"[1]+(x)?$^|{}#~&-\\", kNormal, "z[1]+(x)?$^|{}#~&-\\", {{1, 19}}},  // every metacharacter literal
      {"foo", whole, "foobar _foo (foo) foo", {{13, 16}, {18, 21}}},
      {"foo", regex_whole, "foobar", {{0, 3}}},                       // no effect on expressions
      {"é", kNormal, "É", {{0, 2}}},                                  // Unicode case folding
      {"é", search_flags(SearchMode::Normal, true, false, false), "É", {}},
      {"ü", whole, "aü ü", {{4, 6}}},                                 // Unicode word characters
      {"\\x41\\u00e9\\d065", extended, "xAéA", {{1, 5}}},
      {"\\x4G", extended, "\\x4G", {{0, 4}}},
      {"\\uD800", extended, "\\uD800", {{0, 6}}},
      {"\\", extended, "a\\b", {{1, 2}}},
      {"\\\\n", extended, "\\n", {{0, 2}}},
      {"\\0", extended, std::string("a\0b", 3), {{1, 2}}},
      {"a.b", search_flags(SearchMode::Regex, true, false, true), "a\nb", {{0, 3}}},
      {"a.b", kRegex, "a\nb", {}},
  };
  for (const auto& c : cases) {
    SearchMatcher m = compile(c.query, c.flags);
    EXPECT_EQ(all_matches(m, c.text), c.expected) << c.query << " in " << c.text;
  }
}

TEST(CompileSearchQuery, RegexErrorsComeFromTheEngine) {
  auto r = compile_search_query("(ab", kRegex);
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.text().es.empty());
  EXPECT_EQ(r.text().es.find("PCRE2"), std::string::npos);
}

TEST(CompileSearchQuery, LiteralsUseJit) {
  EXPECT_TRUE(compile("abc", kNormal).jit());
  EXPECT_FALSE(compile("abc", kRegex).jit());
}

TEST(ExpandExtendedEscapes, Table) {
  struct Case {
    const char* in;
    std::string out;
  };
  const Case cases[] = {
      {"a\\nb\\rc\\td", "a\nb\rc\td"},
      {"\\b01000001", "A"},
      {"\\b0100000", "\\b0100000"},         // too few binary digits at the end
      {"\\b01000002", "\\b01000002"},       // not of the base
      {"\\o101\\o777", "A\xC7\xBF"},        // octal up to 511
      {"\\d999", "\xCF\xA7"},               // decimal up to 999
      {"\\xE9", "\xC3\xA9"},                // a character, not the byte E9
      {"\\xe9\\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"\\uDFFF", "\\uDFFF"},               // surrogates are no characters
      {"\\q", "\\q"},
      {"\\X41", "\\X41"},                   // letters are lower case only
      {"\\\xC3\xA9", "\\\xC3\xA9"},         // a backslash keeps a multi-byte character
      {"end\\", "end\\"},
      {"\\x4\\x41", "\\x4A"},               // digits after a failed escape are read again
  };
  for (const auto& c : cases) EXPECT_EQ(expand_extended_escapes(c.in), c.out) << c.in;
}

TEST(NextCharPosition, StepsCharactersAndCrLf) {
  const std::string text = "a\r\n\xC3\xB1\r";
  EXPECT_EQ(next_char_position(text, 0), 1u);
  EXPECT_EQ(next_char_position(text, 1), 3u);  // CR LF is one
  EXPECT_EQ(next_char_position(text, 3), 5u);
  EXPECT_EQ(next_char_position(text, 4), std::nullopt);  // inside a character
  EXPECT_EQ(next_char_position(text, 5), 6u);
  EXPECT_EQ(next_char_position(text, 6), std::nullopt);
}

TEST(FindMatchFrom, ForwardBackwardAndWrap) {
  struct Case {
    const char* query;
    uint32_t flags;
    const char* text;
    size_t pos;
    bool back, wrap;
    std::optional<Match> expected;
  };
  const Case cases[] = {
      {"abc", kNormal, "xabc", 1, false, false, Match{1, 4}},  // from a match's start: that match
      {"aa", kNormal, "aaaa", 1, false, false, Match{1, 3}},
      {"abc", kNormal, "abcabc", 6, true, false, Match{3, 6}},
      {"abc", kNormal, "abcabc", 5, true, false, Match{0, 3}},
      {"aa", kNormal, "aaaa", 4, true, false, Match{2, 4}},     // overlapping matches are visited
      {"abc", kNormal, "abcab", 5, false, true, Match{0, 3}},
      {"abc", kNormal, "abcab", 5, false, false, std::nullopt},
      {"abc", kNormal, "xxabc", 1, true, true, Match{2, 5}},    // backward wrap from the end
      {"abc", kNormal, "xxabc", 1, true, false, std::nullopt},
      {"a\\z", kRegex, "ab\nab", 4, true, false, Match{3, 4}},  // regex text cut at the position
      {"a\\z", kRegex, "ab\nab", 5, true, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SearchMatcher m = compile(c.query, c.flags);
    EXPECT_EQ(find(m, c.text, c.pos, c.back, c.wrap), c.expected) << c.query << " " << c.text << " @" << c.pos;
  }
}

TEST(FindMatchFrom, InvalidPositions) {
  SearchMatcher m = compile("a", kNormal);
  const std::string text = "\xC3\xB1";
  auto inside = find_match_from(m, text, 1, false, false);
  ASSERT_FALSE(inside);
  EXPECT_EQ(inside.text(), spanish_only("Posición fuera del texto UTF-8."));
  EXPECT_FALSE(find_match_from(m, text, 3, false, false));
  auto after = find_match_after_empty(m, text, 1, false, false);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.text(), spanish_only("Posición inválida."));
}

TEST(FindMatchAfterEmpty, MovesPastTheEmptyMatch) {
  SearchMatcher m = compile("$", kRegex);
  const std::string text = "a\r\nb";
  // The empty match at the CR: forward skips both bytes of the line end.
  auto fwd = find_match_after_empty(m, text, 1, false, false);
  ASSERT_TRUE(fwd);
  EXPECT_EQ(*fwd, (Match{4, 4}));
  // Backward from after the CR LF steps over both bytes.
  auto back = find_match_after_empty(m, text, 3, true, false);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (Match{1, 1}));
  // At the ends: wrap or nothing.
  auto end_nowrap = find_match_after_empty(m, text, 4, false, false);
  ASSERT_TRUE(end_nowrap);
  EXPECT_EQ(*end_nowrap, std::nullopt);
  auto end_wrap = find_match_after_empty(m, text, 4, false, true);
  ASSERT_TRUE(end_wrap);
  EXPECT_EQ(*end_wrap, (Match{1, 1}));
  auto start_wrap = find_match_after_empty(m, text, 0, true, true);
  ASSERT_TRUE(start_wrap);
  EXPECT_EQ(*start_wrap, (Match{4, 4}));
}

TEST(Enumeration, EmptyMatchRules) {
  struct Case {
    const char* query;
    const char* text;
    std::vector<Match> expected;
  };
  const Case cases[] = {
      {"a*", "aab", {{0, 2}, {3, 3}}},              // the empty match at 2 follows the first
      {"x*", "ab", {{0, 0}, {1, 1}, {2, 2}}},
      {"x*", "xab", {{0, 1}, {2, 2}, {3, 3}}},
      {"$", "a\r\nb", {{1, 1}, {4, 4}}},            // CR LF steps as one
      {"", "", {}},
  };
  for (const auto& c : cases) {
    if (!*c.query) continue;
    EXPECT_EQ(all_matches(compile(c.query, kRegex), c.text), c.expected) << c.query << " in " << c.text;
  }
}

TEST(RangeOperations, CountsInsideTheRange) {
  struct Case {
    const char* query;
    uint32_t flags;
    const char* text;
    size_t start, end;
    uint64_t expected;
  };
  const Case cases[] = {
      {"abc", kNormal, "abcabc", 0, 5, 1},   // a literal match straddling the end stops the count
      {"abc", kNormal, "abcabc", 1, 6, 1},
      {"a$", kRegex, "aab", 0, 2, 1},        // the range end is the end of the text
      {"a*", kRegex, "aab", 0, 3, 2},
      {"a", kNormal, "aaa", 1, 1, 0},        // an empty range visits nothing
  };
  for (const auto& c : cases) {
    uint64_t counter = 10;  // counters accumulate
    ASSERT_TRUE(count_matches_in_range(compile(c.query, c.flags), c.text, c.start, c.end, counter));
    EXPECT_EQ(counter, 10 + c.expected) << c.query << " in " << c.text;
  }
}

TEST(RangeOperations, BadRanges) {
  SearchMatcher m = compile("a", kNormal);
  const std::string text = "a\xC3\xB1";
  uint64_t counter = 0;
  for (auto [s, e] : {std::pair<size_t, size_t>{0, 4}, {2, 1}, {2, 3}, {0, 2}}) {
    Status st = count_matches_in_range(m, text, s, e, counter);
    ASSERT_FALSE(st) << s << "-" << e;
    EXPECT_EQ(st.text(), spanish_only("Intervalo fuera del texto UTF-8."));
  }
  EXPECT_TRUE(count_matches_in_range(m, text, 3, 3, counter));
}

TEST(ViewOperations, MarkBookmarksTheLinesAMatchCovers) {
  const std::string text = "ab\ncd\nef\ngh";
  RecordingView view(text);
  SearchMatcher m = compile("b\\ncd\\nef\\n", kRegex);
  uint64_t counter = 0;
  std::optional<size_t> last;
  ASSERT_TRUE(mark_matches_in_range(m, text, 0, text.size(), counter, view, true, last));
  EXPECT_EQ(counter, 1u);
  EXPECT_EQ(view.fills, (std::vector<RecordingView::Fill>{{kSlotMark, 1, 9}}));
  EXPECT_EQ(view.bookmarks, (std::vector<size_t>{0, 1, 2}));  // not the fourth line it ends at
  EXPECT_EQ(last, 2u);
  // A later match starting on the last bookmarked line skips that line.
  view.bookmarks.clear();
  SearchMatcher e = compile("e", kNormal);
  ASSERT_TRUE(mark_matches_in_range(e, text, 0, text.size(), counter, view, true, last));
  EXPECT_TRUE(view.bookmarks.empty());
}

TEST(ViewOperations, HighlightsAndFindBarCount) {
  const std::string text = "ab-cd ab";
  RecordingView view(text);
  SearchMatcher m = compile("ab", kNormal);
  // With the editor's own word characters (here "-" too) "ab" in "ab-cd" is
  // no whole word.
  ASSERT_TRUE(highlight_all_matches(m, text, 0, true, view));
  EXPECT_EQ(view.fills, (std::vector<RecordingView::Fill>{{kSlotSmartHighlight, 6, 8}}));
  view.fills.clear();
  ASSERT_TRUE(highlight_all_matches(m, std::string_view(text).substr(3), 3, false, view));
  EXPECT_EQ(view.fills, (std::vector<RecordingView::Fill>{{kSlotSmartHighlight, 6, 8}}));  // offset applied
  view.fills.clear();
  uint64_t counter = 0, index = 0;
  bool cut = true;
  ASSERT_TRUE(count_find_bar_matches(m, text, counter, Match{6, 8}, index, true, view, 100, cut));
  EXPECT_EQ(counter, 2u);
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(cut);
  EXPECT_EQ(view.fills.size(), 2u);
  EXPECT_EQ(view.fills[0].slot, kSlotFindBar);
  // A budget of exactly the matches is not cut; one less stops before the last.
  for (uint64_t budget : {2u, 1u}) {
    view.fills.clear();
    counter = index = 0;
    ASSERT_TRUE(count_find_bar_matches(m, text, counter, Match{6, 8}, index, true, view, budget, cut));
    EXPECT_EQ(counter, budget);
    EXPECT_EQ(cut, budget == 1);
    EXPECT_EQ(index, budget == 2 ? 2u : 0u);
    EXPECT_EQ(view.fills.size(), budget);
  }
}

TEST(CollectHits, DocumentAndFile) {
  SearchGroup group = new_search_group("x", kNormal, false, true, false);
  std::string text;
  for (int i = 1; i <= 12; ++i) text += i == 3 ? "a x b\n" : "line\n";
  ResultFile doc;
  doc.display = "doc";
  ASSERT_TRUE(collect_document_hits(compile("x", kNormal), text, group, doc));
  ASSERT_EQ(group.files.size(), 1u);
  EXPECT_EQ(group.files[0].width, 2u);  // 12 lines (13 counting the empty last)
  EXPECT_EQ(group.files[0].hits[0].line, 3u);
  EXPECT_EQ(group.hits, 1u);
  EXPECT_EQ(group.files_searched, 1u);
  // No hits: searched, not appended.
  ASSERT_TRUE(collect_file_hits(compile("zzz", kNormal), text, group, doc, 0, text.size()));
  EXPECT_EQ(group.files.size(), 1u);
  EXPECT_EQ(group.files_searched, 2u);
  // A bad range fails and counts nothing.
  EXPECT_FALSE(collect_file_hits(compile("x", kNormal), text, group, doc, 0, text.size() + 1));
  EXPECT_EQ(group.files_searched, 2u);
  // Once the limit mark is set nothing more is searched.
  group.limit_reached = true;
  ASSERT_TRUE(collect_document_hits(compile("x", kNormal), text, group, doc));
  EXPECT_EQ(group.files_searched, 2u);
}

// A file known to be UTF-8 is searched for a literal with case that is all
// ASCII by its bytes; the hits are those a document's search finds.
TEST(CollectHits, ALiteralThatIsAnAsciiRunFindsWhatTheDocumentSearchFinds) {
  struct Case {
    const char* query;
    std::string text;
  };
  const Case cases[] = {
      {"aa", "aaa aaaa\na"},           // overlapping places: leftmost, then after each match
      {"abc", "ab"},                     // a text shorter than the literal
      {"end", "the end"},                // at the very end
      {"x", "\xC3\xB1x\xE2\x82\xAC" "x\xF0\x9F\x98\x80x"},  // between characters of several bytes
      {"ret", "return ret\r\nRET ret"},  // case kept
      {"a b", "a  b a b\n\ta b"},
  };
  for (const Case& c : cases)
    for (const bool extended : {false, true}) {
      const uint32_t flags = search_flags(extended ? SearchMode::Extended : SearchMode::Normal, true, false, false);
      const SearchMatcher m = compile(c.query, flags);
      EXPECT_TRUE(m.literal_is_run) << c.query;
      SearchGroup as_document = new_search_group(c.query, flags, false, false, false);
      SearchGroup as_file = as_document;
      ResultFile f;
      f.display = "f";
      ASSERT_TRUE(collect_document_hits(m, c.text, as_document, f));
      ASSERT_TRUE(collect_file_hits(m, c.text, as_file, f, 0, c.text.size(), nullptr, nullptr, true));
      EXPECT_EQ(as_file.files, as_document.files) << c.query;
      EXPECT_EQ(as_file.hits, as_document.hits) << c.query;
    }
  // Without case, with whole words, or with characters beyond ASCII, the
  // literal is not looked for as bytes.
  EXPECT_FALSE(compile("aa", kNormal).literal_is_run);
  EXPECT_FALSE(compile("aa", search_flags(SearchMode::Normal, true, true, false)).literal_is_run);
  EXPECT_FALSE(compile("a\xC3\xB1", search_flags(SearchMode::Normal, true, false, false)).literal_is_run);
}

TEST(FindByteInRange, WidensToTheCharacter) {
  const std::string text = "a\xC3\xB1z";
  EXPECT_EQ(find_byte_in_range(text, 2, 128, 255, false, false), (ByteHit{1, 3, 2}));
  EXPECT_EQ(find_byte_in_range(text, 0, 128, 255, false, false), (ByteHit{1, 3, 1}));
  EXPECT_EQ(find_byte_in_range(text, 4, 128, 255, true, false), (ByteHit{1, 3, 2}));
  EXPECT_EQ(find_byte_in_range(text, 3, 'a', 'a', false, true), (ByteHit{0, 1, 0}));  // wrapped
  EXPECT_EQ(find_byte_in_range(text, 3, 'a', 'a', false, false), std::nullopt);
  EXPECT_EQ(find_byte_in_range(text, 1, 'z', 'z', true, true), (ByteHit{3, 4, 3}));
  EXPECT_EQ(find_byte_in_range(text, 5, 0, 255, false, true), std::nullopt);
}

TEST(Replace, EachModesSyntax) {
  struct Case {
    const char* query;
    uint32_t flags;
    const char* replacement;
    const char* text;
    const char* expected;
    uint64_t count;
  };
  const uint32_t extended = search_flags(SearchMode::Extended, true, false, false);
  const Case cases[] = {
      {"x", kNormal, "$1\\t", "axb", "a$1\\tb", 1},
      {"x", extended, "\\t", "axb", "a\tb", 1},
      {"x", extended, "\\q", "axb", "a\\qb", 1},
      {"(\\w+)-(\\w+)", kRegex, "$2+$1", "ab-cd", "cd+ab", 1},
      {"x*", kRegex, "-", "ab", "-a-b-", 3},
      {"x*", kRegex, "-", "xab", "-a-b-", 3},
      {"zz", kNormal, "y", "abc", "abc", 0},
      {"a", kNormal, "b", "", "", 0},
  };
  for (const auto& c : cases) {
    auto r = replace_all_in_text(compile(c.query, c.flags), c.text, c.replacement);
    ASSERT_TRUE(r) << c.query;
    EXPECT_EQ(r->text, c.expected) << c.query << " in " << c.text;
    EXPECT_EQ(r->count, c.count) << c.query << " in " << c.text;
  }
}

TEST(Replace, CollectedEntries) {
  auto entries = collect_replacements(compile("x*", kRegex), "xab", 0, 3, "-");
  ASSERT_TRUE(entries);
  EXPECT_EQ(*entries, (std::vector<ReplacementEntry>{{0, 1, "-"}, {2, 2, "-"}, {3, 3, "-"}}));
  // A selection ending inside a literal match does not count it.
  auto cut = collect_replacements(compile("abc", kNormal), "abcabc", 0, 4, "z");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 1u);
  auto empty = collect_replacements(compile("a", kNormal), "", 0, 0, "z");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(Replace, ReplacementForTheSelectedMatch) {
  SearchMatcher alt = compile("a|ab", kRegex);
  auto r = replacement_for_match(alt, "ab", 0, 2, "z");
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, std::nullopt);  // the match found from the selection is "a"
  auto hit = replacement_for_match(compile("(b)", kRegex), "ab", 1, 2, "[$1]");
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, "[b]");
  auto ext = replacement_for_match(compile("b", search_flags(SearchMode::Extended, true, false, false)), "ab", 1, 2,
                                   "\\x41");
  ASSERT_TRUE(ext);
  EXPECT_EQ(*ext, "A");
  auto bad = replacement_for_match(compile("b", kNormal), "\xC3\xB1", 1, 2, "z");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.text().es, "Posición fuera del texto UTF-8.");
  auto none = replacement_for_match(compile("b", kNormal), "", 0, 0, "z");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);
}

TEST(InvalidUtf8Text, LiteralSearchStillWorks) {
  // Documents can hold bytes that are not UTF-8; literal searches go on.
  const std::string text = "a\xFF" "b\xC3";
  EXPECT_EQ(all_matches(compile("b", kNormal), text), (std::vector<Match>{{2, 3}}));
  auto r = find_match_from(compile("b", kRegex), text, 0, false, false);
  EXPECT_FALSE(r);  // the expression engine refuses such text with a message
}

// The searches of find in files run under its cancel flag, which makes a
// long PCRE2 search try its starting places a window at a time, the first
// window 16 KiB. With the flag down every match is the one the search
// without the flag finds: matches a few bytes either side of the first
// window's end, that end inside a character of two bytes or between CR and
// LF, in both modes and under anchors and boundaries.
TEST(SearchCancel, AFlagThatStaysDownChangesNoMatch) {
  // Each match follows the end of the one before (where the next search
  // starts) by the window and a few bytes more or less.
  std::string text;
  for (int d = -3; d <= 3; ++d) {
    for (const bool line_end : {false, true}) {
      const size_t gap = size_t{16} << 10;
      std::string filler;
      while (filler.size() + 2 < gap + d - (line_end ? 2 : 0)) filler += "\u00F1";
      while (filler.size() < gap + d - (line_end ? 2 : 0)) filler += "a";
      if (line_end) filler += "\r\n";
      text += filler + "foo-";
    }
  }
  struct Case {
    const char* query;
    uint32_t flags;
  };
  const Case cases[] = {
      {"foo", kNormal}, {"foo", kRegex}, {"\\bfoo-", kRegex}, {"^foo", kRegex}, {"[a\\n]foo", kRegex},
      {"\u00F1foo|\\nfoo|afoo", kRegex},
  };
  std::atomic<bool> cancel{false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const SearchMatcher m = compile(c.query, c.flags);
    if (c.flags == kRegex) EXPECT_NE(m.pcre2, nullptr);
    const std::vector<Match> plain = all_matches(m, text);
    std::vector<Match> windowed;
    {
      const SearchCancelScope scope(&cancel);
      windowed = all_matches(m, text);
    }
    EXPECT_FALSE(plain.empty());
    EXPECT_TRUE(windowed == plain) << windowed.size() << " matches, " << plain.size() << " without the flag";
  }
}

// Raised while a long match attempt runs, the flag stops the search inside
// the engine, PCRE2 or Boost.Regex: it fails as cancelled where it would have
// given its answer (no match, or past the engine's limits) seconds later.
TEST(SearchCancel, ARaisedFlagStopsALongSearchInEitherEngine) {
  struct Case {
    const char* engine;
    const char* query;
    bool on_pcre2;
  };
  const Case cases[] = {
      {"PCRE2", "(\\w+\\s*){1,4}[QX]{3}\\d", true},
      {"Boost.Regex", "(\\w+\\s*){1,4}([QX])\\2\\2\\d", false},  // a back reference
  };
  // Each line a long word that the expression splits in many ways at each
  // of its places, never matching.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += std::string(60, 'a') + "-\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    const SearchMatcher m = compile(c.query, kRegex);
    EXPECT_EQ(m.pcre2 != nullptr, c.on_pcre2);
    std::atomic<bool> cancel{false};
    std::thread raise([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cancel = true;
    });
    SearchGroup group = new_search_group(c.query, kRegex, false, true, false);
    ResultFile file;
    file.display = "slow.txt";
    const Status searched = collect_file_hits(m, text, group, file, 0, text.size(), nullptr, &cancel, true);
    raise.join();
    EXPECT_FALSE(searched);
    if (!searched) {
      EXPECT_EQ(searched.error().text.es, "B\u00FAsqueda cancelada.");
      EXPECT_EQ(searched.error().text.en, "Search cancelled.");
    }
    EXPECT_EQ(group.hits, 0u);
    // Outside the flag's scope the thread searches as before.
    EXPECT_TRUE(all_matches(compile("aaa-", kRegex), text.substr(0, 620)).size() == 10u);
  }
}

}  // namespace
}  // namespace pellucor
