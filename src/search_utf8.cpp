#include "src/search_utf8.h"

#include <cstring>

namespace pellucor {
namespace {

// Length of the valid sequence at text[i], or 0 when it is malformed.
size_t valid_sequence_length(const unsigned char* p, size_t remaining) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  if (c < 0xC2) return 0;  // continuation byte or overlong two-byte lead
  if (c < 0xE0) return remaining >= 2 && is_continuation_byte(p[1]) ? 2 : 0;
  if (c < 0xF0) {
    if (remaining < 3 || !is_continuation_byte(p[1]) || !is_continuation_byte(p[2])) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
    if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c < 0xF5) {
    if (remaining < 4 || !is_continuation_byte(p[1]) || !is_continuation_byte(p[2]) ||
        !is_continuation_byte(p[3]))
      return 0;
    if (c == 0xF0 && p[1] < 0x90) return 0;   // overlong
    if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

bool utf8_is_valid(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const size_t len = valid_sequence_length(p + i, n - i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

size_t floor_char_boundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  while (pos > 0 && is_continuation_byte(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

size_t next_char_boundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && is_continuation_byte(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

}  // namespace pellucor
