#include "src/search_utf8.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "src/utf8.h"

namespace pellucor {

#if defined(__x86_64__)
namespace {

// Sixteen bytes at a time by table look-ups on the high and low halves of
// each byte and the high half of the next (the method of Keiser and Lemire):
// every error of a lead byte, its second byte and the third and fourth
// bytes it needs shows as a set bit. Returns the length validated, a multiple
// of 16 from which the caller goes on from the last character's start, or
// npos when an error was seen.
__attribute__((target("ssse3"))) size_t valid_blocks(const unsigned char* p, size_t n) {
  constexpr uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                    kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6,
                    kTwoConts = 1 << 7;
  constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
  const __m128i byte1_high = _mm_setr_epi8(
      kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, char(kTwoConts),
      char(kTwoConts), char(kTwoConts), char(kTwoConts), kTooShort | kOverlong2, kTooShort,
      kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
  const __m128i byte1_low = _mm_setr_epi8(
      char(kCarry | kOverlong3 | kOverlong2 | kOverlong4), char(kCarry | kOverlong2), char(kCarry), char(kCarry),
      char(kCarry | kTooLarge), char(kCarry | kTooLarge | kTooLarge1000), char(kCarry | kTooLarge | kTooLarge1000),
      char(kCarry | kTooLarge | kTooLarge1000), char(kCarry | kTooLarge | kTooLarge1000),
      char(kCarry | kTooLarge | kTooLarge1000), char(kCarry | kTooLarge | kTooLarge1000),
      char(kCarry | kTooLarge | kTooLarge1000), char(kCarry | kTooLarge | kTooLarge1000),
      char(kCarry | kTooLarge | kTooLarge1000 | kSurrogate), char(kCarry | kTooLarge | kTooLarge1000),
      char(kCarry | kTooLarge | kTooLarge1000));
  const __m128i byte2_high = _mm_setr_epi8(
      kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
      char(kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4),
      char(kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge),
      char(kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge),
      char(kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge), kTooShort, kTooShort, kTooShort, kTooShort);
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  __m128i prev = _mm_setzero_si128();
  __m128i error = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i input = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i prev1 = _mm_alignr_epi8(input, prev, 15);
    const __m128i b1h = _mm_shuffle_epi8(byte1_high, _mm_and_si128(_mm_srli_epi16(prev1, 4), low_nibble));
    const __m128i b1l = _mm_shuffle_epi8(byte1_low, _mm_and_si128(prev1, low_nibble));
    const __m128i b2h = _mm_shuffle_epi8(byte2_high, _mm_and_si128(_mm_srli_epi16(input, 4), low_nibble));
    const __m128i special = _mm_and_si128(_mm_and_si128(b1h, b1l), b2h);
    const __m128i prev2 = _mm_alignr_epi8(input, prev, 14);
    const __m128i prev3 = _mm_alignr_epi8(input, prev, 13);
    const __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8(char(0xE0 - 1)));
    const __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8(char(0xF0 - 1)));
    const __m128i must23 = _mm_cmpgt_epi8(_mm_or_si128(third, fourth), _mm_setzero_si128());
    const __m128i must23_80 = _mm_and_si128(must23, _mm_set1_epi8(char(0x80)));
    error = _mm_or_si128(error, _mm_xor_si128(must23_80, special));
    prev = input;
    if ((i & 1023) == 1008 && _mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF)
      return std::string_view::npos;
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF) return std::string_view::npos;
  return i;
}

}  // namespace
#endif

bool utf8_is_valid(std::string_view text) {
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3 && text.size() >= 64) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t done = valid_blocks(p, text.size());
    if (done == std::string_view::npos) return false;
    // The blocks checked every byte against those before it; the last
    // character, which may go on past them, is checked again from its lead.
    size_t from = done - 1;
    while (from > 0 && done - from < 4 && is_continuation_byte(p[from])) --from;
    return is_valid_utf8(text.substr(from));
  }
#endif
  return is_valid_utf8(text);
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
