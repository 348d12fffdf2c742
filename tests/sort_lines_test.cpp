/*
 * Checks line sorting at three levels: the order sort_line_order gives for a mode, the comparisons
 * and keys beneath it, and the edit sort_lines_command makes from a text and a selection. Tables
 * of small cases pin down single rules such as ties, signs, white space and line ends. Larger
 * generated inputs are checked against slower, plainer models: a stable sort over one comparison
 * per mode, and reference_natural for the natural order. Those generators start from a fixed seed,
 * so a failure can be repeated with the same standard library and compiler.
 */
#include "src/sort_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

using namespace pellucor;

namespace {

using Lines = std::vector<std::string>;

// Turns the order, a list of indices into the input, back into lines. The keys are views into
// `lines`, so the caller's strings must stay alive and unchanged until the sort has returned.
Lines sorted(std::string_view mode, const Lines& lines) {
  std::vector<std::string_view> keys(lines.begin(), lines.end());
  auto result = sort_line_order(mode, keys);
  EXPECT_TRUE(std::holds_alternative<LineOrder>(result)) << mode;
  // A failed EXPECT does not leave the function, and std::get would throw on the other
  // alternative, so a refused input ends here with an empty result.
  if (!std::holds_alternative<LineOrder>(result)) return {};
  Lines out;
  for (auto i : std::get<LineOrder>(result)) out.push_back(lines[i]);
  return out;
}

// Gives the index of the refused line, counted from 0 within the input, or nullopt when the sort
// succeeded.
std::optional<std::size_t> failing_index(std::string_view mode, const Lines& lines) {
  std::vector<std::string_view> keys(lines.begin(), lines.end());
  auto result = sort_line_order(mode, keys);
  if (auto* bad = std::get_if<NotANumber>(&result)) return bad->index;
  return std::nullopt;
}

struct OrderCase {
  const char* mode;
  Lines in;
  Lines out;
};

// The instances run as the suite Modes/SortOrder, apart from the plain SortOrder tests further
// down.
class SortOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(SortOrder, GivesTheOrder) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(sorted(c.mode, c.in), c.out) << c.mode;
}

// In the INTEGER rows a sign directly before digits belongs to the number: 2024-01-10 precedes
// 2024-01-05 because after "2024" and "-01" the comparison is -10 against -5. Equal values put the
// longer digit run first, so 007, 07, 7; a plus sign makes no difference, so 5 and +5 keep their
// input order. Ignoring case means comparing upper case, hence "_a" after "b": B is 0x42 and the
// underscore 0x5F. Blank lines rank below every number in the decimal modes.
INSTANTIATE_TEST_SUITE_P(
    Modes, SortOrder,
    testing::Values(
        // Equal keys keep their order in both directions.
        OrderCase{"LEXICO_CASE_INSENS_ASCENDING", {"b", "B", "a"}, {"a", "b", "B"}},
        OrderCase{"LEXICO_CASE_INSENS_DESCENDING", {"b", "B", "a"}, {"b", "B", "a"}},
        OrderCase{"LEXICOGRAPHIC_ASCENDING", {"apple", "Apple"}, {"Apple", "apple"}},
        OrderCase{"LEXICOGRAPHIC_ASCENDING", {"ab", "a"}, {"a", "ab"}},
        // UTF-16 order: a character above U+FFFF before U+FF01.
        OrderCase{"LEXICOGRAPHIC_ASCENDING", {"\uFF01", "\U0001F600"}, {"\U0001F600", "\uFF01"}},
        OrderCase{"LEXICOGRAPHIC_DESCENDING", {"\U0001F600", "\uFF01", "a"}, {"\uFF01", "\U0001F600", "a"}},
        // Long common prefixes go past the packed prefix.
        OrderCase{"LEXICOGRAPHIC_ASCENDING", {"abcdefghij2", "abcdefghij1", "abcdefgh"},
                  {"abcdefgh", "abcdefghij1", "abcdefghij2"}},
        // Keys of exactly eight and sixteen bytes against longer ones, a zero
        // byte against the end of a key, empty keys.
        OrderCase{"LEXICOGRAPHIC_ASCENDING", {"abcdefgh1", "abcdefgh", "abcdefghabcdefgh", "abcdefghabcdefg", ""},
                  {"", "abcdefgh", "abcdefgh1", "abcdefghabcdefg", "abcdefghabcdefgh"}},
        OrderCase{"LEXICOGRAPHIC_DESCENDING", {"abcdefgh1", "abcdefgh", "abcdefghabcdefgh", "", "abcdefghabcdefg"},
                  {"abcdefghabcdefgh", "abcdefghabcdefg", "abcdefgh1", "abcdefgh", ""}},
        OrderCase{"LEXICO_CASE_INSENS_DESCENDING", {"a", std::string("A\0", 2), "A", ""},
                  {std::string("A\0", 2), "a", "A", ""}},
        OrderCase{"LEXICO_CASE_INSENS_ASCENDING", {"Identifier_Name_2", "identifier_name_1", "IDENTIFIER_NAME_1"},
                  {"identifier_name_1", "IDENTIFIER_NAME_1", "Identifier_Name_2"}},
        // Equal folded keys longer than eight bytes: the lower case decides, then the order.
        OrderCase{"LOCALE_ASCENDING", {"ÉCOLE_NORMALE", "école_normale", "ecole_normale"},
                  {"ecole_normale", "ÉCOLE_NORMALE", "école_normale"}},
        OrderCase{"LOCALE_DESCENDING", {"ÉCOLE_NORMALE", "ecole_normale", "école_normale"},
                  {"ÉCOLE_NORMALE", "école_normale", "ecole_normale"}},
        OrderCase{"LEXICO_CASE_INSENS_ASCENDING", {"_a", "b"}, {"b", "_a"}},
        OrderCase{"LEXICO_CASE_INSENS_ASCENDING", {"ß", "SS", "ss"}, {"ß", "SS", "ss"}},
        OrderCase{"LEXICO_CASE_INSENS_ASCENDING", {"éa", "zz"}, {"zz", "éa"}},
        OrderCase{"LOCALE_ASCENDING", {"eve", "élan", "eagle"}, {"eagle", "élan", "eve"}},
        OrderCase{"LEXICOGRAPHIC_ASCENDING", {"eve", "élan", "eagle"}, {"eagle", "eve", "élan"}},
        OrderCase{"LOCALE_ASCENDING", {"é", "e"}, {"e", "é"}},
        OrderCase{"LOCALE_ASCENDING", {"E", "e"}, {"E", "e"}},
        OrderCase{"LOCALE_DESCENDING", {"e", "E", "f"}, {"f", "e", "E"}},
        // Final sigma: the lower case of a word-final capital sigma differs.
        OrderCase{"LOCALE_ASCENDING", {"οδοσ", "ΟΔΟΣ"}, {"ΟΔΟΣ", "οδοσ"}},
        OrderCase{"LENGTH_ASCENDING", {"abc", "\U0001F600", "\t", "xy"}, {"\t", "\U0001F600", "xy", "abc"}},
        OrderCase{"LENGTH_DESCENDING", {"a", "bbb", "cc", "ddd"}, {"bbb", "ddd", "cc", "a"}},
        OrderCase{"INTEGER_ASCENDING", {"x10", "x9"}, {"x9", "x10"}},
        OrderCase{"INTEGER_ASCENDING", {"-9", "-10"}, {"-10", "-9"}},
        OrderCase{"INTEGER_ASCENDING", {"7", "07", "007"}, {"007", "07", "7"}},
        OrderCase{"INTEGER_ASCENDING", {"0", "-0"}, {"-0", "0"}},
        OrderCase{"INTEGER_ASCENDING", {"+5", "5"}, {"+5", "5"}},
        OrderCase{"INTEGER_ASCENDING", {"5", "+5"}, {"5", "+5"}},
        OrderCase{"INTEGER_ASCENDING", {"a", "12", "", " 3", "-x", "1"}, {"", " 3", "-x", "1", "12", "a"}},
        OrderCase{"INTEGER_ASCENDING", {"1.10", "1.5"}, {"1.5", "1.10"}},
        OrderCase{"INTEGER_ASCENDING", {"2024-01-05", "2024-01-10"}, {"2024-01-10", "2024-01-05"}},
        OrderCase{"INTEGER_ASCENDING",
                  {"123456789012345678901234567890", "99999999999999999999999999999"},
                  {"99999999999999999999999999999", "123456789012345678901234567890"}},
        OrderCase{"INTEGER_DESCENDING", {"1", "3", "2", "3"}, {"3", "3", "2", "1"}},
        // Runs too long for the packed prefix still compare exactly.
        OrderCase{"INTEGER_ASCENDING", {"-9", "-" + std::string(300, '0') + "5", std::string(300, '9'),
                                        std::string(299, '9') + "8", "5"},
                  {"-9", "-" + std::string(300, '0') + "5", "5", std::string(299, '9') + "8", std::string(300, '9')}},
        OrderCase{"DECIMALDOT_ASCENDING", {"2", "", "10", "1.5"}, {"", "1.5", "2", "10"}},
        OrderCase{"DECIMALDOT_DESCENDING", {"2", "", "10", "1.5"}, {"10", "2", "1.5", ""}},
        OrderCase{"DECIMALDOT_ASCENDING", {" 3 ", "+.5", "5.", "1e3", "-0", "0"}, {"-0", "0", "+.5", " 3 ", "5.", "1e3"}},
        OrderCase{"DECIMALDOT_ASCENDING", {"1e-400", "-1"}, {"-1", "1e-400"}},
        OrderCase{"DECIMALCOMMA_ASCENDING", {"2", "1,5", "1.25"}, {"1.25", "1,5", "2"}},
        OrderCase{"REVERSE_ORDER", {"a", "c", "b"}, {"b", "c", "a"}},
        // A mode word outside the table sorts lexicographically.
        OrderCase{"SOMETHING_DESCENDING", {"a", "c", "b"}, {"c", "b", "a"}},
        OrderCase{"LEXICOGRAPHIC_ASCENDING", {}, {}},
        OrderCase{"REVERSE_ORDER", {"only"}, {"only"}}));

TEST(SortOrder, DecimalModesFailAtTheFirstLineThatIsNoNumber) {
  struct Case {
    const char* mode;
    Lines in;
    std::optional<std::size_t> index;
  };
  // The index is that of the first refused line: in the second case "x" would fail as well, but 1
  // is reported. White space around a number is trimmed, Unicode blanks included, and a line of
  // white space alone is accepted, while a blank inside "1 000" is refused. A value too large for
  // the range, 1e400, fails too. INTEGER accepts any text, so its row expects nullopt.
  const Case cases[] = {
      {"DECIMALDOT_ASCENDING", {"1", "1,5"}, 1},
      {"DECIMALCOMMA_ASCENDING", {"1", "1.234,5", "x"}, 1},
      {"DECIMALDOT_ASCENDING", {"inf"}, 0},
      {"DECIMALDOT_ASCENDING", {"2", "nan"}, 1},
      {"DECIMALCOMMA_DESCENDING", {"1e400"}, 0},
      {"DECIMALDOT_ASCENDING", {"1 000"}, 0},
      {"DECIMALDOT_ASCENDING", {"0x10"}, 0},
      {"DECIMALDOT_ASCENDING", {"1e"}, 0},
      {"DECIMALDOT_ASCENDING", {"."}, 0},
      {"DECIMALDOT_ASCENDING", {"\u00A01.5\u3000", "\t"}, std::nullopt},
      {"INTEGER_ASCENDING", {"x", "", "1,5", "nan"}, std::nullopt},
  };
  // back() needs at least one line in each case, so an empty input cannot be added to this table
  // without changing the failure message.
  for (const Case& c : cases) EXPECT_EQ(failing_index(c.mode, c.in), c.index) << c.mode << " " << c.in.back();
}

TEST(SortOrder, RandomOrderIsAPermutationAndTakesEveryOrder) {
  const Lines two = {"a", "b"};
  std::map<Lines, int> seen;
  // With two lines there are only two possible orders. Over 400 fair draws each is expected 200
  // times with a standard deviation of 10, so the bound of 100 lies ten deviations away.
  for (int i = 0; i < 400; ++i) ++seen[sorted("RANDOMLY", two)];
  ASSERT_EQ(seen.size(), 2u);
  // Each order about half the time (far outside 100..300 only by a fault).
  for (auto& [order, count] : seen) EXPECT_GT(count, 100);

  Lines many;
  for (int i = 0; i < 1000; ++i) many.push_back(std::to_string(i));
  Lines shuffled = sorted("RANDOMLY", many);
  EXPECT_NE(shuffled, many);
  // Both sides are sorted as text before they are compared, so only the contents matter. The
  // expected side needs it as well, because as text "10" comes before "2".
  std::sort(shuffled.begin(), shuffled.end());
  Lines expected = many;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shuffled, expected);
}

TEST(SortOrder, ReversingTwiceRestoresTheBlock) {
  const Lines lines = {"3", "1", "2", "5"};
  EXPECT_EQ(sorted("REVERSE_ORDER", sorted("REVERSE_ORDER", lines)), lines);
}

// Blocks large enough to be sorted on several threads: the order must be
// exactly that of a stable sort by the plain comparison of each mode, with
// many equal keys and long shared prefixes (ties past the first eight bytes,
// differences inside and after each word of eight, keys of exactly eight and
// sixteen bytes, a zero byte against the end of a shorter key, case and
// accents that fold, numbers).
TEST(SortOrder, LargeBlocksSortLikeAStableSort) {
  std::mt19937 random(7);
  // The stem with the zero byte is given its length of 9, since building it from the pointer alone
  // would stop at the zero.
  const std::string stems[] = {"identifier_", "identifier_with_a_long_shared_stem_", "idx", "", "\xC3\xA9t\xC3\xA9_",
                               "\xEF\xBD\x81", "\xF0\x9F\x98\x80", "IDENTIFIER_", "abcdefgh", "abcdefghABCDEFGH",
                               std::string("abcdefgh\0", 9), "x10_", "x9_", "-7 ", "\xC3\x89T\xC3\x89_"};
  constexpr int kStems = sizeof(stems) / sizeof(stems[0]);
  Lines lines;
  // Fifteen stems with tails of 0 to 3 characters out of four give at most 15 * (1 + 4 + 16 + 64)
  // = 1275 different lines. Each therefore occurs about 235 times on average, which makes a lost
  // tie order visible.
  for (int i = 0; i < 300'000; ++i) {
    std::string line = stems[random() % kStems];
    const int tail = static_cast<int>(random() % 4);
    for (int k = 0; k < tail; ++k) line.push_back("aAb1"[random() % 4]);
    lines.push_back(line);
  }
  Lines numbers;
  // About two thirds of the lines are numbers from -1000.0 to 999.9; the others come from a short
  // list with blanks, both zeros and an exponent. Each one must be readable as a decimal or blank,
  // because the comparison below dereferences the key without checking it.
  for (int i = 0; i < 200'000; ++i) {
    const char* forms[] = {"", " ", "-0", "0", "1e3", "2.5", "-2.5", "+.5"};
    numbers.push_back(random() % 3 ? std::to_string(static_cast<int>(random() % 2000) - 1000) + "." +
                                         std::to_string(random() % 10)
                                   : forms[random() % 8]);
  }
  // Counts UTF-16 units from UTF-8: continuation bytes add nothing, a lead byte from 0xF0 up adds
  // 2 for the surrogate pair, and other bytes add 1. So "é" counts 1 and U+1F600 counts 2.
  const auto utf16_units = [](std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
    return n;
  };
  // The views, and the keys and upper-case texts made below, match `lines` by index. They are
  // computed once because the comparisons run millions of times, and `lines` must not change from
  // here on.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  const std::vector<LocaleKey> locale = locale_keys(views);
  std::vector<std::string> upper;
  for (const std::string& line : lines) upper.push_back(upper_case_text(line));
  const auto sign = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
  struct Mode {
    const char* name;
    const Lines* lines;
    std::function<int(std::size_t, std::size_t)> compare;
  } modes[] = {
      {"LEXICOGRAPHIC", &lines, [&](std::size_t x, std::size_t y) { return compare_utf16(lines[x], lines[y]); }},
      {"LEXICO_CASE_INSENS", &lines, [&](std::size_t x, std::size_t y) { return compare_utf16(upper[x], upper[y]); }},
      {"LOCALE", &lines,
       [&](std::size_t x, std::size_t y) {
         const int c = sign(locale[x].folded, locale[y].folded);
         return c != 0 ? c : sign(locale[x].lower, locale[y].lower);
       }},
      {"INTEGER", &lines, [&](std::size_t x, std::size_t y) { return compare_natural(lines[x], lines[y]); }},
      {"LENGTH", &lines,
       [&](std::size_t x, std::size_t y) { return sign(utf16_units(lines[x]), utf16_units(lines[y])); }},
      {"DECIMALDOT", &numbers,
       [&](std::size_t x, std::size_t y) {
         // The outer optional tells whether the line is acceptable and the inner one whether it
         // holds a number. When either side is blank, has_value is compared instead: false sorts
         // below true, so a blank goes before a number and two blanks are equal.
         const auto a = *decimal_key(numbers[x], false), b = *decimal_key(numbers[y], false);
         return a && b ? sign(*a, *b) : sign(a.has_value(), b.has_value());
       }},
  };
  for (const Mode& mode : modes) {
    for (const bool descending : {false, true}) {
      const std::string name = std::string(mode.name) + (descending ? "_DESCENDING" : "_ASCENDING");
      std::vector<std::size_t> expected(mode.lines->size());
      // Starting from 0, 1, 2 and so on makes the stable sort leave equal lines in input order.
      // Descending turns the comparison round rather than the finished order, which would also
      // reverse the ties.
      for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
      std::stable_sort(expected.begin(), expected.end(), [&](std::size_t x, std::size_t y) {
        const int c = mode.compare(x, y);
        return descending ? c > 0 : c < 0;
      });
      std::vector<std::string_view> keys(mode.lines->begin(), mode.lines->end());
      auto result = sort_line_order(name, keys);
      ASSERT_TRUE(std::holds_alternative<LineOrder>(result)) << name;
      const LineOrder& order = std::get<LineOrder>(result);
      // The lengths must agree first, because std::equal with three iterators reads as many
      // elements of `expected` as `order` has.
      ASSERT_EQ(order.size(), expected.size());
      EXPECT_TRUE(std::equal(order.begin(), order.end(), expected.begin())) << name;
    }
  }
}

TEST(Comparisons, NaturalAndUtf16) {
  EXPECT_LT(compare_natural("a1b", "a1c"), 0);
  EXPECT_EQ(compare_natural("a01", "a01"), 0);
  EXPECT_GT(compare_natural("b", "a"), 0);
  EXPECT_LT(compare_natural("x", "xy"), 0);
  // Characters compare by code point in the natural order.
  EXPECT_LT(compare_natural("\uFF01", "\U0001F600"), 0);
  // The sign is the opposite of the natural order's. In UTF-16 U+1F600 starts with the surrogate
  // 0xD83D, which is below 0xFF01, while its code point is above it.
  EXPECT_GT(compare_utf16("\uFF01", "\U0001F600"), 0);
  EXPECT_LT(compare_utf16("\uD7FF", "\U00010000"), 0);
  EXPECT_EQ(compare_utf16("same", "same"), 0);

  // Leading zeros stay in the digits, as the natural order needs their count to break ties. The
  // digits must follow at once after an optional sign; a blank in front means there is no number.
  auto n = leading_number("-0042rest");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->digits, "0042");
  EXPECT_TRUE(n->negative);
  EXPECT_EQ(n->rest, "rest");
  EXPECT_FALSE(leading_number("-x"));
  EXPECT_FALSE(leading_number("+"));
  EXPECT_FALSE(leading_number(" 1"));
}

// The natural comparison written out plainly from its rules, for checking
// the faster one (which skips common prefixes and sorts by packed prefixes).
int reference_natural(std::string a, std::string b) {
  // Reads a number at the start of `s`. `len` includes the sign and `digits` does not. A return of
  // false leaves `len` and `digits` unset, so they may be used only after true; a sign without
  // digits is no number.
  auto number = [](const std::string& s, std::size_t& len, bool& neg, std::string& digits) {
    std::size_t i = 0;
    neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) neg = s[0] == '-', i = 1;
    const std::size_t d = i;
    while (i < s.size() && isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == d) return false;
    digits = s.substr(d, i - d);
    len = i;
    return true;
  };
  while (!a.empty() && !b.empty()) {
    std::size_t la, lb;
    bool sa, sb;
    std::string da, db;
    const bool na = number(a, la, sa, da), nb = number(b, lb, sb, db);
    if (!na && !nb) {
      // Test strings hold ASCII and two-byte characters only.
      const std::size_t ca = static_cast<unsigned char>(a[0]) >= 0xC0 ? 2 : 1;
      const std::size_t cb = static_cast<unsigned char>(b[0]) >= 0xC0 ? 2 : 1;
      const std::string xa = a.substr(0, ca), xb = b.substr(0, cb);
      if (xa != xb) {
        // Decodes a two-byte character to its code point: 0xC3 0xA9 gives 3 << 6 | 0x29 = 0xE9.
        // Either side may be a single ASCII byte, so each is decoded by its own length.
        const unsigned pa = ca == 2 ? ((a[0] & 0x1F) << 6 | (a[1] & 0x3F)) : static_cast<unsigned char>(a[0]);
        const unsigned pb = cb == 2 ? ((b[0] & 0x1F) << 6 | (b[1] & 0x3F)) : static_cast<unsigned char>(b[0]);
        return pa < pb ? -1 : 1;
      }
      a.erase(0, ca), b.erase(0, cb);
      continue;
    }
    // A number against another character ranks as if it were the digit 0: a blank or a sign
    // without digits goes before it, a letter after it. That gives " 3", "-x", "1", "12", "a".
    if (na != nb) {
      const char other = na ? b[0] : a[0];
      const int o = static_cast<unsigned char>(other) < '0' ? -1 : 1;
      return na ? -o : o;
    }
    std::string xa = da, xb = db;
    while (!xa.empty() && xa[0] == '0') xa.erase(0, 1);
    while (!xb.empty() && xb[0] == '0') xb.erase(0, 1);
    // With leading zeros gone, the longer run is the larger value and equal lengths compare as
    // text, so runs of any length work without conversion. Zero becomes an empty run, the smallest
    // of all.
    int m = xa.size() != xb.size() ? (xa.size() < xb.size() ? -1 : 1) : (xa < xb ? -1 : xa > xb ? 1 : 0);
    // Two negative numbers reverse the result, so -10 comes before -9. With different signs the
    // negative one is first even at value zero, which puts -0 before 0.
    int c = sa == sb ? (sa ? -m : m) : (sa ? -1 : 1);
    if (c != 0) return c;
    // Equal values with different counts of leading zeros are settled here, the longer run first.
    // The sign is not counted, so "+5" and "5" go on to compare what follows the number.
    if (da.size() != db.size()) return da.size() > db.size() ? -1 : 1;
    a.erase(0, la), b.erase(0, lb);
  }
  if (a.empty() && b.empty()) return 0;
  return a.empty() ? -1 : 1;
}

TEST(Comparisons, NaturalOrderAgreesWithItsRules) {
  std::mt19937 random(7);
  // Signs, zeros and digits are frequent so that numbers form and touch each other. The one
  // character outside ASCII has two bytes, the longest that reference_natural can decode.
  const std::vector<std::string> pieces = {"a", "b", "-", "+", "0", "1", "9", " ", "\u00E9", "00", "x", "!"};
  auto make = [&] {
    std::string s;
    const int n = static_cast<int>(random() % 7);
    for (int i = 0; i < n; ++i) s += pieces[random() % pieces.size()];
    return s;
  };
  Lines lines;
  for (int i = 0; i < 3000; ++i) lines.push_back(make());
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const int want = reference_natural(lines[i], lines[i + 1]);
    const int got = compare_natural(lines[i], lines[i + 1]);
    // compare_natural may return any positive or negative value, so its result is reduced to -1, 0
    // or 1 before it is compared with the model's.
    ASSERT_EQ((got > 0) - (got < 0), want) << "'" << lines[i] << "' vs '" << lines[i + 1] << "'";
  }
  for (const char* mode : {"INTEGER_ASCENDING", "INTEGER_DESCENDING"}) {
    // Neighbours in the sorted output are checked with the model, and multiplying by -1 turns the
    // same condition round for the descending mode.
    const Lines out = sorted(mode, lines);
    const int sign = std::string_view(mode).ends_with("DESCENDING") ? -1 : 1;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
      ASSERT_LE(sign * reference_natural(out[i], out[i + 1]), 0) << mode << ": '" << out[i] << "' then '" << out[i + 1] << "'";
  }
}

TEST(Comparisons, LocaleKeysFoldMarksAndCase) {
  auto keys = locale_keys({"Élan", "ÅNGSTRÖM", "ΟΔΟΣ"});
  EXPECT_EQ(keys[0], (LocaleKey{"elan", "élan"}));
  EXPECT_EQ(keys[1], (LocaleKey{"angstrom", "ångström"}));
  // The last capital sigma becomes the final form ς, not σ, so lower case depends on the position
  // within a word. In the next check upper case makes the text longer, as ß becomes SS and the
  // ligature becomes FI.
  EXPECT_EQ(keys[2].lower, "οδος");
  EXPECT_EQ(upper_case_text("straße ﬁ"), "STRASSE FI");
}

// ---- the Sort Lines command -------------------------------------------

struct CommandCase {
  const char* name;
  std::string text;
  ViewSelection sel;
  std::string out;
  SelectionAfter after;
};

using Kind = SelectionAfter::Kind;

class SortCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(SortCommand, EditsTheBlock) {
  const CommandCase& c = GetParam();
  auto edit = sort_lines_command(c.text, c.sel, c.name);
  ASSERT_TRUE(edit.ok());
  EXPECT_EQ(apply_edit(c.text, *edit), c.out);
  EXPECT_EQ(edit->selection, c.after);
}

const std::string kFiveLines = "e\nd\nc\nb\na\n";

// A caret alone sorts the whole text, and outside LOCALE the expected selection is then the
// default one. In the LOCALE row with a caret, byte 1 lies one byte into "zz"; that line moves to
// byte 6, so the caret ends at 7. Removing duplicates keeps the first copy of a line and compares
// exactly, so "a" and "a " both stay. A line end at the close of the text does not begin another
// line to sort.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortCommand,
    testing::Values(
        CommandCase{"LEXICOGRAPHIC_ASCENDING", "c\na\nb\n", ViewSelection::single(2, 2), "a\nb\nc\n", {}},
        CommandCase{"LEXICOGRAPHIC_ASCENDING", "b\na", ViewSelection::single(0, 0), "a\nb", {}},
        CommandCase{"LEXICOGRAPHIC_ASCENDING", "b\r\na\rc\n", ViewSelection::single(0, 0), "a\r\nb\rc\n", {}},
        // From the middle of line 2 to the middle of line 4: lines 2 to 4 whole.
        CommandCase{"LEXICOGRAPHIC_ASCENDING", kFiveLines, ViewSelection::single(3, 7), "e\nb\nc\nd\na\n",
                    {Kind::Stream, 2, 7}},
        // Ending exactly at the start of line 5: lines 2 to 4.
        CommandCase{"LEXICOGRAPHIC_ASCENDING", kFiveLines, ViewSelection::single(2, 8), "e\nb\nc\nd\na\n",
                    {Kind::Stream, 2, 7}},
        // Already in order: nothing written; the selection covers the lines.
        CommandCase{"LEXICOGRAPHIC_DESCENDING", kFiveLines, ViewSelection::single(3, 7), kFiveLines,
                    {Kind::Stream, 2, 7}},
        // LOCALE writes the block and selects it to its end, keeping the direction.
        CommandCase{"LOCALE_ASCENDING", kFiveLines, ViewSelection::single(7, 3), "e\nb\nc\nd\na\n",
                    {Kind::Stream, 8, 2}},
        // LOCALE with a caret alone: the caret follows its line.
        CommandCase{"LOCALE_ASCENDING", "zz\nab\nmm\n", ViewSelection::single(1, 1), "ab\nmm\nzz\n",
                    {Kind::Stream, 7, 7}},
        // Line ends stay with the places: CR LF, a last line without one, empty lines.
        CommandCase{"LEXICOGRAPHIC_ASCENDING", "b\r\nc\r\na", ViewSelection::single(0, 0), "a\r\nb\r\nc", {}},
        CommandCase{"LEXICOGRAPHIC_DESCENDING", "b\n\na\n\n", ViewSelection::single(0, 0), "b\na\n\n\n", {}},
        // Equal keys keep their order, descending too.
        CommandCase{"LEXICO_CASE_INSENS_DESCENDING", "a\nB\nb\nA", ViewSelection::single(0, 0), "B\nb\na\nA", {}},
        CommandCase{"REMOVE_ANY_DUP_LINES", "a\nb\na\nc\nb\n", ViewSelection::single(0, 0), "a\nb\nc\n", {}},
        CommandCase{"REMOVE_ANY_DUP_LINES", "a\nb\na", ViewSelection::single(0, 0), "a\nb", {}},
        CommandCase{"REMOVE_ANY_DUP_LINES", "a\na \n", ViewSelection::single(0, 0), "a\na \n", {}},
        // Fewer than two lines, or two stream selections: nothing.
        CommandCase{"LEXICOGRAPHIC_ASCENDING", "b\n", ViewSelection::single(0, 0), "b\n", {}},
        CommandCase{"LEXICOGRAPHIC_ASCENDING", "b\na\n", ViewSelection{{{0, 0}, {2, 2}}, 0, false}, "b\na\n", {}}));

TEST(SortCommand, RectangleSortsByItsColumnsWhicheverWayItWasDrawn) {
  // Columns 4 to 6 (bytes 3..6) of three lines; the short line has an empty key.
  const std::string text = "aaaZZZ1\nbb\ncccAAA3\n";
  // The lines start at bytes 0, 8 and 11, so 3..6 is ZZZ and 14..17 is AAA. "bb" ends at byte 10
  // before the rectangle begins, which leaves the empty range 10..10 and the smallest key.
  const ViewSelection down{{{3, 6}, {10, 10}, {14, 17}}, 0, true};
  const ViewSelection up{{{17, 14}, {10, 10}, {6, 3}}, 0, true};
  for (const ViewSelection& sel : {down, up}) {
    auto edit = sort_lines_command(text, sel, "LEXICOGRAPHIC_ASCENDING");
    ASSERT_TRUE(edit.ok());
    EXPECT_EQ(apply_edit(text, *edit), "bb\ncccAAA3\naaaZZZ1\n");
    EXPECT_EQ(edit->selection.kind, Kind::Rectangle);
    // The corners keep their byte positions and drawing direction although other lines now lie
    // beneath them: 3 and 17 when drawn downwards, 17 and 3 when drawn upwards.
    EXPECT_EQ(edit->selection.anchor, sel.ranges.front().anchor);
    EXPECT_EQ(edit->selection.caret, sel.ranges.back().caret);
  }
}

TEST(SortCommand, DecimalFailureNamesTheDocumentLine) {
  std::string text;
  for (int i = 1; i < 10; ++i) text += "l\n";
  text += "2\nx\n1\n";
  const std::size_t line10 = 18;
  auto edit = sort_lines_command(text, ViewSelection::single(line10, text.size()), "DECIMALDOT_ASCENDING");
  ASSERT_FALSE(edit.ok());
  EXPECT_EQ(edit.text(), spanish_only("Número no válido en la línea 11."));
}

}  // namespace
