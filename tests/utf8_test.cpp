/*
 * Encodes the code points on both sides of each change in UTF-8 sequence length, and holds the
 * appending encoder, the length function and the single-character encoder to the same expected
 * bytes.
 */
#include "src/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucor {
namespace {

// The encoder at each boundary of the sequence lengths.
TEST(Utf8Encode, BoundariesOfEachLength) {
  const struct {
    char32_t c;
    std::string bytes;
  } cases[] = {
      {0x00, std::string(1, '\0')},  {0x7F, "\x7F"},         {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},           {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& k : cases) {
    // The text already there must survive, which shows that the encoder appends.
    std::string out = "x";
    append_utf8(out, k.c);
    EXPECT_EQ(out, "x" + k.bytes) << std::hex << static_cast<unsigned>(k.c);
    EXPECT_EQ(utf8_length(k.c), k.bytes.size());
    EXPECT_EQ(utf8_of(k.c), k.bytes);
    EXPECT_TRUE(is_valid_utf8(out));
  }
}

}  // namespace
}  // namespace pellucor
