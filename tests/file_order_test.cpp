/*
 * Checks how names and tabs are ordered: a natural comparison that reads digit runs as numbers,
 * and the sorts chosen by a key and a direction joined with an underscore. The comparison runs
 * through a table of pairs, each tried in both argument orders. The sort tests turn small
 * documents into sort fields, sort them stably with the tab comparison and read back the names, so
 * the key and the tie rules show in one list.
 */
#include "src/file_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pellucor {
namespace {

TEST(NaturalCompare, OrdersByTheTableOfCases) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // Leading zeros outrank the text after the number: a07z comes before a7a although z follows a.
  // Long digit runs do not follow their exact value: 2147483647 and 2147483648 tie, and
  // 100000000000 comes before 99999999999.
  const Case cases[] = {
      {"file9", "file10", -1},
      {"File2", "file10", -1},
      {"abc", "ABC", 0},
      {"a007", "a07", -1},
      {"a07", "a7", -1},
      {"a07z", "a7a", -1},
      {"a", "a0", -1},
      {"a0", "aa", -1},
      {"a_b", "aB", -1},
      {"[", "a", -1},
      {"`", "a", -1},
      {"e", "\xC3\xA9", -1},                    // e < é
      {"\xC3\x89", "\xC3\xA9", -1},             // É and é differ
      {"\xF0\x9F\x98\x80", "\xED\x9F\xBF", 1},  // U+1F600 (high surrogate) after U+D7FF
      {"\xF0\x9F\x98\x80", "\xEE\x80\x80", -1}, // and before U+E000
      {"x2147483647", "x2147483648", 0},
      {"x100000000000", "x99999999999", -1},
      {"", "", 0},
      {"", "a", -1},
      {"new 2", "new 10", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(natural_compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(natural_compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(NaturalCompare, MalformedBytesDoNotStopTheWalk) {
  // The literals are split because a hex escape takes in all hex digits that follow, so the 1
  // would become part of the escape.
  EXPECT_EQ(natural_compare("a\xFF" "1", "a\xFF" "2"), -1);
  EXPECT_EQ(natural_compare("\xE2\x82", "\xE2\x82"), 0);
}

struct Doc {
  std::string name, lang, path;
  std::optional<int64_t> written;
  uint64_t length = 0;
  TabSortFields fields() const { return {name, lang, path, written, length}; }
};

// Takes the documents by value, so each call starts from the same input order. The order must be
// one that tab_sort_order accepts, because its result is dereferenced directly.
std::vector<std::string> sorted_names(std::vector<Doc> docs, const char* order) {
  auto o = *tab_sort_order(order);
  std::stable_sort(docs.begin(), docs.end(),
                   [&](const Doc& a, const Doc& b) { return tab_sorts_before(a.fields(), b.fields(), o); });
  std::vector<std::string> names;
  for (const Doc& d : docs) names.push_back(d.name);
  return names;
}

TEST(TabSort, KeysTieBreaksAndDirections) {
  std::vector<Doc> docs = {
      {"b.txt", "normal", "/x/b.txt", 300, 5},
      {"new 10", "normal", "new 10", std::nullopt, 50},
      {"A.md", "udl:Markdown", "/x/A.md", 100, 1},
      {"new 2", "cpp", "new 2", std::nullopt, 7},
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(sorted_names(docs, "FN_ASC"), (V{"A.md", "b.txt", "new 2", "new 10"}));
  EXPECT_EQ(sorted_names(docs, "FN_DSC"), (V{"new 10", "new 2", "b.txt", "A.md"}));
  // Path: untitled documents by their names; "/" sorts before letters.
  EXPECT_EQ(sorted_names(docs, "FP_ASC"), (V{"A.md", "b.txt", "new 2", "new 10"}));
  // Type: user-defined languages first, then ties by path.
  EXPECT_EQ(sorted_names(docs, "FT_ASC"), (V{"A.md", "new 2", "b.txt", "new 10"}));
  EXPECT_EQ(sorted_names(docs, "FS_ASC"), (V{"A.md", "b.txt", "new 2", "new 10"}));
  // Dates: documents without a stamp first ascending, last descending.
  EXPECT_EQ(sorted_names(docs, "FD_ASC"), (V{"new 2", "new 10", "A.md", "b.txt"}));
  // The two documents without a stamp tie on the date, and the tie turns with the direction: new 2
  // leads ascending, new 10 descending.
  EXPECT_EQ(sorted_names(docs, "FD_DSC"), (V{"b.txt", "A.md", "new 10", "new 2"}));
}

TEST(TabSort, EqualPathTextsKeepTheirOrderAndNamesWithoutUnderscoreAreNoSort) {
  std::vector<Doc> docs = {{"one", "normal", "same"}, {"two", "normal", "same"}, {"three", "normal", "same"}};
  using V = std::vector<std::string>;
  EXPECT_EQ(sorted_names(docs, "FP_ASC"), (V{"one", "two", "three"}));
  // Equal documents must compare false in both directions; simply negating the ascending result
  // would claim each sorts before the other.
  EXPECT_EQ(sorted_names(docs, "FP_DSC"), (V{"one", "two", "three"}));
  EXPECT_FALSE(tab_sort_order("FNASC"));
  // Only the first underscore splits the text; later ones stay in the direction.
  auto o = *tab_sort_order("FN_ASC_X");
  EXPECT_EQ(o.key, "FN");
  EXPECT_EQ(o.direction, "ASC_X");
}

}  // namespace
}  // namespace pellucor
