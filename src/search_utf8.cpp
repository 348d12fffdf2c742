#include "src/search_utf8.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "src/utf8.h"

namespace pellucor {

#if defined(__x86_64__)
namespace {

// Thirty-two bytes at a time, by the method of Keiser and Lemire: table
// look-ups on the high and low halves of each byte and the high half of the
// next show every error of a lead byte and the byte after it as a set bit; a
// third or fourth byte must be a continuation exactly where the lead three or
// four bytes before asks for one. Returns the length checked, a multiple of
// 32 from which the caller goes on at the last character's start, or npos
// when an error was seen.
constexpr uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                  kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6,
                  kTwoConts = 1 << 7;
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;
constexpr uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
alignas(16) constexpr uint8_t kByte1High[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts, kTwoConts,
    kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
alignas(16) constexpr uint8_t kByte1Low[16] = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
    kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge};
alignas(16) constexpr uint8_t kByte2High[16] = {
    kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
    kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
    kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort, kTooShort};

__attribute__((target("avx2"))) size_t valid_blocks(const unsigned char* p, size_t n) {
  const __m256i byte1_high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte1High)));
  const __m256i byte1_low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte1Low)));
  const __m256i byte2_high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(kByte2High)));
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  __m256i prev = _mm256_setzero_si256();
  __m256i error = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    // The bytes before each lane: the previous block's upper lane for the
    // lower one, this block's lower lane for the upper one.
    const __m256i before = _mm256_permute2x128_si256(prev, input, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(input, before, 15);
    const __m256i b1h = _mm256_shuffle_epi8(byte1_high, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), low_nibble));
    const __m256i b1l = _mm256_shuffle_epi8(byte1_low, _mm256_and_si256(prev1, low_nibble));
    const __m256i b2h = _mm256_shuffle_epi8(byte2_high, _mm256_and_si256(_mm256_srli_epi16(input, 4), low_nibble));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
    const __m256i third = _mm256_subs_epu8(_mm256_alignr_epi8(input, before, 14), _mm256_set1_epi8(char(0xE0 - 1)));
    const __m256i fourth = _mm256_subs_epu8(_mm256_alignr_epi8(input, before, 13), _mm256_set1_epi8(char(0xF0 - 1)));
    const __m256i must23 = _mm256_cmpgt_epi8(_mm256_or_si256(third, fourth), _mm256_setzero_si256());
    error = _mm256_or_si256(error,
                            _mm256_xor_si256(_mm256_and_si256(must23, _mm256_set1_epi8(char(0x80))), special));
    prev = input;
    if ((i & 1023) == 992 && !_mm256_testz_si256(error, error)) return std::string_view::npos;
  }
  return _mm256_testz_si256(error, error) ? i : std::string_view::npos;
}

}  // namespace
#endif

namespace {

bool valid_in_one_pass(std::string_view text) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2 && text.size() >= 64) {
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

}  // namespace

bool utf8_is_valid(std::string_view text) {
  // A large text is cut at character starts into parts checked side by side.
  // A cut moved past continuation bytes leaves whatever they belong to in
  // the part before, so a sequence broken there fails in one part or the
  // other, as it fails in the whole.
  if (text.size() < kUtf8ParallelCheckSize) return valid_in_one_pass(text);
  const size_t parts = 4;
  std::vector<size_t> cuts{0};
  for (size_t k = 1; k < parts; ++k) {
    size_t at = text.size() / parts * k;
    for (int step = 0; step < 3 && is_continuation_byte(static_cast<unsigned char>(text[at])); ++step) ++at;
    cuts.push_back(at);
  }
  cuts.push_back(text.size());
  std::atomic<bool> valid{true};
  const auto check = [&](size_t k) {
    if (!valid_in_one_pass(text.substr(cuts[k], cuts[k + 1] - cuts[k]))) valid = false;
  };
  std::vector<std::thread> helpers;
  size_t k = 1;
  try {
    for (; k < parts; ++k) helpers.emplace_back(check, k);
  } catch (const std::system_error&) {
    // No more threads: this one checks the rest.
  }
  check(0);
  for (size_t rest = k; rest < parts; ++rest) check(rest);
  for (auto& t : helpers) t.join();
  return valid;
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
