// The lengths of a text's longest lines, followed block by block as a file
// or a kept text comes into the editor: whatever the blocks, a line counts
// whole, CR, LF and CR LF end it, and the longest lines a window can show at
// once are the ones weighed.
#include <gtest/gtest.h>

#include <string>

#include "engine/src/lib.h"

namespace pellucor {
namespace {

// A text of `count` lines, line i (from 1) of i letters, ended in turn by
// LF, CR LF and CR; then `last` letters with no line end.
std::string lines_of_growing_length(size_t count, size_t last) {
  static const char* const ends[] = {"\n", "\r\n", "\r"};
  std::string text;
  for (size_t i = 1; i <= count; ++i) text += std::string(i, 'a') + ends[i % 3];
  return text + std::string(last, 'z');
}

TEST(LongestLines, EveryLineCountsWholeWhateverTheBlocks) {
  static_assert(kLinesShownAtOnce == 128, "the sums below weigh the 128 longest lines");
  struct Case {
    std::string text;
    size_t bytes;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\n\r\n\r", 0},
      {"ab\ncd\r\nefg\rh", 8},
      // Fewer lines than a window shows: all of them.
      {lines_of_growing_length(100, 0), 100 * 101 / 2},
      // More: the 128 longest, 73 to 200 letters.
      {lines_of_growing_length(200, 0), (73 + 200) * 128 / 2},
      // The unended last line among them, in place of the shortest.
      {lines_of_growing_length(200, 1000), 1000 + (74 + 200) * 127 / 2},
      // One line far longer than the rest.
      {std::string(5000, 'x') + "\n" + lines_of_growing_length(10, 0), 5000 + 55},
  };
  for (const Case& c : cases) {
    for (size_t block : {size_t{1}, size_t{2}, size_t{7}, c.text.size() + 1}) {
      SCOPED_TRACE(c.text.substr(0, 20) + " in blocks of " + std::to_string(block));
      LongestLines lines;
      for (size_t at = 0; at < c.text.size(); at += block) lines.add(std::string_view(c.text).substr(at, block));
      EXPECT_EQ(lines.bytes(), c.bytes);
    }
  }
}

}  // namespace
}  // namespace pellucor
