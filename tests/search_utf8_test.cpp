#include "src/search_utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "src/utf8.h"

namespace pellucor {
namespace {

// The fast check gives the strict decoder's answer wherever a sequence falls
// against its 16-byte blocks, at the end of the text included.
TEST(Utf8IsValid, SameAnswerAsTheDecoderAtEveryOffset) {
  const std::string pieces[] = {
      "\xC3\xB1", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF", "\xED\x9F\xBF",
      "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",  // overlong
      "\xED\xA0\x80", "\xED\xBF\xBF",                                                             // surrogates
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xFE",             // too large
      "\x80", "\xBF\xBF", "\xC3\xB1\x80", "\xE2\x82\xAC\x80",                                     // stray
      "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xC3" "a", "\xE2\x82" "a", "\xF0\x9F\x98" "a",         // cut short
      "\xC3\xC3\xB1", "\xE2\xF0\x9F\x98\x80",
  };
  for (const std::string& piece : pieces)
    for (size_t at = 0; at <= 80; ++at)
      for (const size_t tail : {size_t{0}, size_t{1}, size_t{17}}) {
        const std::string text = std::string(at, 'a') + piece + std::string(tail, 'b');
        EXPECT_EQ(utf8_is_valid(text), is_valid_utf8(text)) << at << " " << tail << " " << text.size();
      }
}

TEST(Utf8IsValid, SameAnswerAsTheDecoderOnRandomText) {
  std::mt19937 rng(11);
  const std::string parts[] = {"a", "b ", "\xC3\xB1", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xC3",
                               "\xE0\x80", "\xED\xA0", "\xF4\x90", "\xFF"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t length = 60 + rng() % 200;
    const bool clean = round % 2 == 0;  // half the texts valid but for one part at most
    while (text.size() < length) {
      const size_t k = clean ? rng() % 5 : rng() % std::size(parts);
      text += parts[(clean && rng() % 50 == 0) ? 5 + rng() % 6 : k];
    }
    EXPECT_EQ(utf8_is_valid(text), is_valid_utf8(text)) << round;
  }
}

// A text large enough to be checked in parts: characters that straddle the
// cuts are read whole, and a fault anywhere, at a cut included, is found.
TEST(Utf8IsValid, LargeTextsCheckedInParts) {
  std::string text(kUtf8ParallelCheckSize + 4096, 'a');
  const size_t quarter = text.size() / 4;
  for (size_t k = 1; k < 4; ++k) text.replace(quarter * k - 1, 3, "\xE2\x82\xAC");  // a euro sign over each cut
  EXPECT_TRUE(utf8_is_valid(text));
  const size_t places[] = {0, quarter - 1, quarter, quarter + 1, 2 * quarter + 5, 3 * quarter, text.size() - 1};
  for (size_t at : places) {
    std::string broken = text;
    broken[at] = '\xFF';
    EXPECT_FALSE(utf8_is_valid(broken)) << at;
  }
  std::string cut_short = text;  // a lead at the end of a part with its continuations gone
  cut_short.replace(quarter - 1, 3, "\xE2" "aa");
  EXPECT_FALSE(utf8_is_valid(cut_short));
  std::string stray = text;  // four continuation bytes at a cut
  stray.replace(quarter - 1, 4, "\x80\x80\x80\x80");
  EXPECT_FALSE(utf8_is_valid(stray));
}

}  // namespace
}  // namespace pellucor
