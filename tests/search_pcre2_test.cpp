#include "src/search_pcre2.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "src/regex_pcre2.h"

namespace pellucor {
namespace {

// A lazy repeat keeps a way back at every character: over a block comment
// of many kilobytes (the comment expression of the C++ function list, in its
// PCRE2 form) it outgrows PCRE2's own JIT stack, and the search must still
// find the comment, on any thread, with and without an offset limit.
TEST(Pcre2Find, LongLazyRepeatIsFound) {
  const auto form = pcre2_form("/\\*.*?\\*/|//.*?$", false, true);
  ASSERT_TRUE(form);
  auto pattern = compile_pcre2(*form, PCRE2_UTF | PCRE2_USE_OFFSET_LIMIT);
  ASSERT_TRUE(pattern);
  ASSERT_TRUE((*pattern)->jit);
  const std::string text = "int x;\n/*" + std::string(200000, 'c') + "*/\nint y;";
  const auto check = [&] {
    size_t s = 0, e = 0;
    EXPECT_EQ(pcre2_find(**pattern, text, 0, s, e), 1);
    EXPECT_EQ(s, 7u);
    EXPECT_EQ(e, text.size() - 7);
    s = e = 0;
    EXPECT_EQ(pcre2_find_until(**pattern, text, 0, 7, s, e), 1);
    EXPECT_EQ(e, text.size() - 7);
  };
  check();
  std::thread other(check);
  other.join();
}

}  // namespace
}  // namespace pellucor
