#include "src/column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellucor {
namespace {

std::vector<std::string> items(const Column& column, uint64_t n) {
  std::vector<std::string> out;
  for (uint64_t k = 0; k < n; ++k) out.push_back(column_item_text(column, k, n));
  return out;
}

Column numbers(std::optional<uint32_t> initial, std::optional<uint32_t> increase, std::optional<uint32_t> repeat,
               Base base = Base::Decimal, Leading leading = Leading::None) {
  Column c;
  c.numeric = true;
  c.values = {initial, increase, repeat};
  c.base = base;
  c.leading = leading;
  return c;
}

TEST(ColumnItems, Sequences) {
  EXPECT_EQ(items(numbers(std::nullopt, std::nullopt, std::nullopt), 3), (std::vector<std::string>{"0", "0", "0"}));
  std::vector<std::string> zeros;
  for (int v = 8; v < 20; ++v) zeros.push_back((v < 10 ? "0" : "") + std::to_string(v));
  EXPECT_EQ(items(numbers(8, 1, 1, Base::Decimal, Leading::Zeros), 12), zeros);
  EXPECT_EQ(items(numbers(1, 1, 2), 5), (std::vector<std::string>{"1", "1", "2", "2", "3"}));
  EXPECT_EQ(items(numbers(1, 1, 0), 3), (std::vector<std::string>{"1", "2", "3"}));  // repeat 0 counts as 1
  EXPECT_EQ(items(numbers(4294967295u, 1, std::nullopt), 2), (std::vector<std::string>{"4294967295", "4294967296"}));
  // Saturation instead of wrapping.
  EXPECT_EQ(column_item_text(numbers(4294967295u, 4294967295u, 1), 4294967297ull * 2, 1),
            "18446744073709551615");
}

TEST(ColumnItems, PaddingToTheWidestItem) {
  const auto none = items(numbers(1, 1, 1), 10), spaces = items(numbers(1, 1, 1, Base::Decimal, Leading::Spaces), 10);
  EXPECT_EQ(none.front(), "1 ");
  EXPECT_EQ(none[8], "9 ");
  EXPECT_EQ(none.back(), "10");
  EXPECT_EQ(spaces.front(), " 1");
  EXPECT_EQ(spaces.back(), "10");
  EXPECT_EQ(column_item_text(numbers(5, 1, 1), 0, 0), "5");  // no items: the width of item 0
}

TEST(ColumnItems, Bases) {
  struct Case {
    uint32_t value;
    Base base;
    const char* digits;
  } cases[] = {{255, Base::Hex, "ff"}, {255, Base::HexUpper, "FF"}, {5, Base::Binary, "101"},
               {8, Base::Octal, "10"}, {0, Base::Binary, "0"},      {10, Base::Decimal, "10"}};
  for (const Case& c : cases) EXPECT_EQ(column_item_text(numbers(c.value, 0, 1, c.base), 0, 1), c.digits);
}

TEST(ColumnItems, TextModeRepeatsTheText) {
  Column c;
  c.numeric = false;
  c.text = "ab";
  EXPECT_EQ(items(c, 2), (std::vector<std::string>{"ab", "ab"}));
}

TEST(ColumnFields, ParsedInTheRadix) {
  struct Case {
    const char* text;
    unsigned radix;
    std::optional<uint32_t> value;
    bool ok;
  } cases[] = {
      {"12", 10, 12, true},   {" 12 ", 10, 12, true}, {"+12", 10, 12, true},  {"", 10, std::nullopt, true},
      {"  ", 10, std::nullopt, true}, {"-1", 10, {}, false},   {"1.5", 10, {}, false}, {"4294967296", 10, {}, false},
      {"4294967295", 10, 4294967295u, true}, {"ff", 16, 255, true}, {"FF", 16, 255, true}, {"ff", 10, {}, false},
      {"102", 2, {}, false},  {"+", 10, {}, false},   {"17", 8, 15, true},
  };
  for (const Case& c : cases) {
    auto parsed = parse_column_value(c.text, c.radix);
    ASSERT_EQ(parsed.ok(), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(*parsed, c.value) << c.text;
  }
}

}  // namespace
}  // namespace pellucor
