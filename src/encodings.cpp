#include "src/encodings.h"

#include "src/utf8.h"

#include <uchardet.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace pellucor {

namespace {

Failure decode_failure(std::string_view name) {
  return failure_es("Secuencia no válida en " + std::string(name) + ". El original está intacto.");
}
Failure encode_failure(std::string_view name) {
  return failure_es("Hay caracteres que no se pueden conservar en " + std::string(name) + ". Convierta a UTF-8.");
}

// ---- UTF-8 -------------------------------------------------------------

// The index of the first byte from i on that is not ASCII (or n), eight
// bytes at a time.
inline std::size_t skip_ascii(const unsigned char* p, std::size_t i, std::size_t n) {
  // 32 bytes at a time while they are all ASCII, then 8 at a time to the
  // first that is not.
  while (i + 32 <= n) {
    std::uint64_t w[4];
    std::memcpy(w, p + i, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) break;
    i += 32;
  }
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    std::uint64_t high = w & 0x8080808080808080ull;
    if (high) return i + (static_cast<std::size_t>(__builtin_ctzll(high)) >> 3);
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Length of the well-formed UTF-8 sequence at p (at most `left` bytes), or 0.
inline std::size_t utf8_sequence(const unsigned char* p, std::size_t left) {
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  if (c < 0xC2) return 0;
  if (c < 0xE0) return left >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
  if (c < 0xF0) {
    if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
    if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c > 0xF4 || left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
  if (c == 0xF0 && p[1] < 0x90) return 0;  // overlong
  if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
  return 4;
}

inline char32_t utf8_code_point(const unsigned char* p, std::size_t len) {
  switch (len) {
    case 1: return p[0];
    case 2: return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3: return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
      return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
             (p[3] & 0x3F);
  }
}


// Walks a UTF-8 text: whole ASCII runs go to on_ascii, every other character
// to on_char. Returns false at the first ill-formed sequence.
template <class Ascii, class Char>
bool walk_utf8(std::string_view text, Ascii on_ascii, Char on_char) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size(), i = 0;
  while (i < n) {
    std::size_t start = i;
    i = skip_ascii(p, i, n);
    if (i > start) on_ascii(text.substr(start, i - start));
    if (i >= n) break;
    std::size_t len = utf8_sequence(p + i, n - i);
    if (len == 0) return false;
    if (!on_char(utf8_code_point(p + i, len))) return false;
    i += len;
  }
  return true;
}


// ---- UTF-8 validation with AVX2 ----------------------------------------
//
// The lookup-table method of Keiser and Lemire ("Validating UTF-8 in less
// than one instruction per byte", 2021): each byte is classified together
// with the one before it through three 16-entry tables, and the bytes that
// must be the second continuation of a 3- or 4-byte sequence are checked from
// the bytes two and three back. 32 bytes per step; runs at memory speed.
#if defined(__x86_64__)
#define PELLUCOR_AVX2 __attribute__((target("avx2")))

template <int N>
PELLUCOR_AVX2 inline __m256i previous_bytes(__m256i input, __m256i prev) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(prev, input, 0x21), 16 - N);
}

PELLUCOR_AVX2 inline __m256i high_nibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

PELLUCOR_AVX2 inline __m256i utf8_block_errors(__m256i input, __m256i prev_input) {
  constexpr char kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3,
                 kSurrogate = 1 << 4, kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6;
  constexpr char kTwoConts = static_cast<char>(1 << 7);
  constexpr char kCarry = kTooShort | kTooLong | kTwoConts;
#define PELLUCOR_TABLE(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)
  const __m256i byte_1_high = PELLUCOR_TABLE(
      kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,  // 0___ ASCII
      kTwoConts, kTwoConts, kTwoConts, kTwoConts,                                      // 10__ continuation
      kTooShort | kOverlong2,                                                          // 1100
      kTooShort,                                                                       // 1101
      kTooShort | kOverlong3 | kSurrogate,                                             // 1110
      kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);                             // 1111
  const __m256i byte_1_low = PELLUCOR_TABLE(
      kCarry | kOverlong3 | kOverlong2 | kOverlong4,  // ____0000
      kCarry | kOverlong2,                            // ____0001
      kCarry, kCarry,                                 // ____001_
      kCarry | kTooLarge,                             // ____0100
      kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000 | kSurrogate,  // ____1101
      kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000);
  const __m256i byte_2_high = PELLUCOR_TABLE(
      kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,  // 0___
      kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,           // 1000
      kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,                            // 1001
      kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,                            // 101_
      kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
      kTooShort, kTooShort, kTooShort, kTooShort);  // 11__
#undef PELLUCOR_TABLE
  __m256i prev1 = previous_bytes<1>(input, prev_input);
  __m256i special = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(byte_1_high, high_nibbles(prev1)),
                       _mm256_shuffle_epi8(byte_1_low, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
      _mm256_shuffle_epi8(byte_2_high, high_nibbles(input)));
  __m256i third = _mm256_subs_epu8(previous_bytes<2>(input, prev_input), _mm256_set1_epi8(0xE0 - 0x80));
  __m256i fourth = _mm256_subs_epu8(previous_bytes<3>(input, prev_input), _mm256_set1_epi8(0xF0 - 0x80));
  __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(must23, special);
}

PELLUCOR_AVX2 bool is_utf8_avx2(const unsigned char* p, std::size_t n) {
  // A lead byte in the last three places still waits for its continuation.
  const __m256i incomplete_limit =
      _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                       -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1), static_cast<char>(0xE0 - 1),
                       static_cast<char>(0xC0 - 1));
  __m256i error = _mm256_setzero_si256(), prev_input = _mm256_setzero_si256(),
          prev_incomplete = _mm256_setzero_si256();
  auto step = [&](__m256i input) __attribute__((target("avx2"))) {
    if (_mm256_movemask_epi8(input) == 0) {
      error = _mm256_or_si256(error, prev_incomplete);
      prev_incomplete = _mm256_setzero_si256();
    } else {
      error = _mm256_or_si256(error, utf8_block_errors(input, prev_input));
      prev_incomplete = _mm256_subs_epu8(input, incomplete_limit);
    }
    prev_input = input;
  };
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    step(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)));
    if ((i & 4095) == 0 && !_mm256_testz_si256(error, error)) return false;
  }
  if (i < n) {
    alignas(32) unsigned char tail[32] = {};  // NUL padding is ASCII
    std::memcpy(tail, p + i, n - i);
    step(_mm256_load_si256(reinterpret_cast<const __m256i*>(tail)));
  }
  error = _mm256_or_si256(error, prev_incomplete);
  return _mm256_testz_si256(error, error);
}
#endif

// The conversions below run in two passes: the first checks the input and
// measures the output, the second fills a buffer of exactly that size. So a
// large document costs one output buffer and no regrowth, and a failure is
// found before anything is allocated.

// ---- UTF-16 ------------------------------------------------------------

template <bool Big>
inline unsigned unit_at(const unsigned char* p) {
  return Big ? (unsigned(p[0]) << 8) | p[1] : (unsigned(p[1]) << 8) | p[0];
}

// Walks UTF-16 units; on_char gets each scalar value. False at a bad unit.
// Walks UTF-16 units: runs of ASCII units go to on_ascii (pointer to the
// first unit, count), every other scalar value to on_char. False at a bad unit.
template <bool Big, class Ascii, class Char>
bool walk_utf16(const unsigned char* p, std::size_t units, Ascii on_ascii, Char on_char) {
  // Four units at a time: ASCII when no bit above the low seven is set.
  const std::uint64_t high = Big ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
  for (std::size_t i = 0; i < units;) {
    std::size_t start = i;
    for (std::uint64_t w; i + 4 <= units && (std::memcpy(&w, p + 2 * i, 8), (w & high) == 0);) i += 4;
    while (i < units && unit_at<Big>(p + 2 * i) < 0x80) ++i;
    if (i > start) on_ascii(p + 2 * start, i - start);
    if (i >= units) break;
    unsigned u = unit_at<Big>(p + 2 * i++);
    if (u < 0xD800 || u >= 0xE000) {
      on_char(u);
      continue;
    }
    if (u >= 0xDC00 || i >= units) return false;
    unsigned lo = unit_at<Big>(p + 2 * i++);
    if (lo < 0xDC00 || lo >= 0xE000) return false;
    on_char(0x10000 + ((char32_t(u) - 0xD800) << 10) + (lo - 0xDC00));
  }
  return true;
}

template <bool Big>
bool decode_utf16(std::string_view bytes, std::string& out) {
  if (bytes.size() % 2) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t units = bytes.size() / 2, length = 0;
  if (!walk_utf16<Big>(
          p, units, [&](const unsigned char*, std::size_t n) { length += n; },
          [&](char32_t c) { length += utf8_length(c); }))
    return false;
  out.resize(length);
  char* d = out.data();
  walk_utf16<Big>(
      p, units,
      [&](const unsigned char* run, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) d[k] = static_cast<char>(run[2 * k + (Big ? 1 : 0)]);
        d += n;
      },
      [&](char32_t c) { d = write_utf8(d, c); });
  return true;
}

template <bool Big>
bool encode_utf16(std::string_view text, std::string& out) {
  std::size_t units = 0;
  if (!walk_utf8(
          text, [&](std::string_view run) { units += run.size(); },
          [&](char32_t c) { return units += c >= 0x10000 ? 2 : 1, true; }))
    return false;
  out.resize(2 + units * 2);
  auto* d = reinterpret_cast<unsigned char*>(out.data());
  auto unit = [&](unsigned u) {
    d[Big ? 0 : 1] = static_cast<unsigned char>(u >> 8);
    d[Big ? 1 : 0] = static_cast<unsigned char>(u & 0xFF);
    d += 2;
  };
  unit(0xFEFF);
  walk_utf8(
      text,
      [&](std::string_view run) {
        for (char c : run) unit(static_cast<unsigned char>(c));
      },
      [&](char32_t c) {
        if (c >= 0x10000) {
          unit(0xD800 + ((c - 0x10000) >> 10));
          unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          unit(c);
        }
        return true;
      });
  return true;
}

// ---- single-byte code pages --------------------------------------------

// The UTF-8 form of each byte's character, and the reverse map from BMP
// characters to bytes (0 for none), built once per code page.
struct ByteTables {
  std::array<std::array<char, 4>, 128> utf8{};  // [0] holds the length; 0 = undecodable
  std::unique_ptr<std::array<unsigned char, 65536>> reverse;
};

const ByteTables& byte_tables(const CodePage& cp) {
  static std::mutex mutex;
  static std::vector<std::pair<std::uint16_t, std::unique_ptr<ByteTables>>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  for (auto& [number, tables] : cache)
    if (number == cp.number) return *tables;
  auto t = std::make_unique<ByteTables>();
  t->reverse = std::make_unique<std::array<unsigned char, 65536>>();
  t->reverse->fill(0);
  for (std::size_t k = 0; k < 128; ++k) {
    char32_t c = cp.table[k];
    if (c == 0xFFFD) continue;
    std::string s;
    append_utf8(s, c);
    t->utf8[k][0] = static_cast<char>(s.size());
    std::memcpy(&t->utf8[k][1], s.data(), s.size());
    if (c < 0x10000 && (*t->reverse)[c] == 0) (*t->reverse)[c] = static_cast<unsigned char>(0x80 + k);
  }
  cache.emplace_back(cp.number, std::move(t));
  return *cache.back().second;
}

// The length of the UTF-8 text of the bytes, or none when a byte has no
// character in the code page.
std::optional<std::size_t> single_byte_text_length(const ByteTables& t, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size(), length = 0;
  for (std::size_t i = 0; i < n;) {
    std::size_t start = i;
    i = skip_ascii(p, i, n);
    length += i - start;
    for (; i < n && p[i] >= 0x80; ++i) {
      std::size_t len = static_cast<std::size_t>(t.utf8[p[i] - 0x80][0]);
      if (len == 0) return std::nullopt;
      length += len;
    }
  }
  return length;
}

// Writes the UTF-8 text of the bytes at `d` and returns its end. Unless
// `exact`, a character is written as the three bytes its entry holds and the
// end moved by its length, which needs two bytes of room past the text.
template <bool exact>
char* write_single_byte(const ByteTables& t, std::string_view bytes, char* d) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t start = i;
    i = skip_ascii(p, i, n);
    std::memcpy(d, bytes.data() + start, i - start);
    d += i - start;
    for (; i < n && p[i] >= 0x80; ++i) {
      const auto& e = t.utf8[p[i] - 0x80];
      if constexpr (exact)
        for (int k = 1; k <= e[0]; ++k) d[k - 1] = e[k];
      else
        std::memcpy(d, &e[1], 3);
      d += e[0];
    }
  }
  return d;
}

// Runs job(0) … job(parts - 1), each on a thread of its own but the first,
// which runs here; a part whose thread cannot be started runs here too.
template <class Job>
void run_in_parts(unsigned parts, const Job& job) {
  std::vector<std::thread> threads;
  unsigned started = 1;
  try {
    for (; started < parts; ++started) threads.emplace_back(job, started);
  } catch (const std::system_error&) {
  }
  job(0u);
  for (unsigned k = started; k < parts; ++k) job(k);
  for (std::thread& th : threads) th.join();
}

bool decode_single_byte(const CodePage& cp, std::string_view bytes, std::string& out) {
  const ByteTables& t = byte_tables(cp);
  auto measured = single_byte_text_length(t, bytes);
  if (!measured) return false;
  const std::size_t length = *measured;
  out.resize(length + 2);  // room for the whole last entry, cut below
  write_single_byte<false>(t, bytes, out.data());
  out.resize(length);
  return true;
}

bool encode_single_byte(const CodePage& cp, std::string_view text, std::string& out) {
  const ByteTables& t = byte_tables(cp);
  std::size_t length = 0;
  auto mapped = [&](char32_t c) { return c < 0x10000 && c != 0xFFFD ? (*t.reverse)[c] : 0; };
  if (!walk_utf8(
          text, [&](std::string_view run) { length += run.size(); },
          [&](char32_t c) { return mapped(c) != 0 && ++length; }))
    return false;
  out.resize(length);
  char* d = out.data();
  walk_utf8(
      text,
      [&](std::string_view run) {
        std::memcpy(d, run.data(), run.size());
        d += run.size();
      },
      [&](char32_t c) { return *d++ = static_cast<char>(mapped(c)), true; });
  return true;
}

// ---- double-byte code pages (ICU) --------------------------------------

const char* icu_name(std::uint16_t number) {
  switch (number) {
    case 932: return "windows-932";
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    case 51949: return "windows-949-2000";  // checked to be strict EUC-KR first
    default: return nullptr;
  }
}

// ICU's Windows converters differ from the WHATWG decoders in single bytes:
// Shift_JIS takes 0x80 as U+0080 (ICU refuses it), and GBK, Big5 and EUC-KR
// refuse 0x80 (GBK: the euro sign) and 0xFF as lead bytes (ICU gives U+0080
// and private-use characters). These callbacks and the scan below close the gap.
void shift_jis_to_unicode(const void*, UConverterToUnicodeArgs* args, const char* units, int32_t length,
                          UConverterCallbackReason reason, UErrorCode* error) {
  if ((reason == UCNV_ILLEGAL || reason == UCNV_UNASSIGNED) && length == 1 &&
      static_cast<unsigned char>(units[0]) == 0x80) {
    const UChar c = 0x80;
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &c, 1, 0, error);
  }
}

void shift_jis_from_unicode(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t, UChar32 code_point,
                            UConverterCallbackReason reason, UErrorCode* error) {
  if (reason == UCNV_UNASSIGNED && code_point == 0x80) {
    *error = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, "\x80", 1, 0, error);
  }
}

// Whether every lead byte is one the WHATWG decoder of GBK, Big5 or EUC-KR
// accepts.
bool whatwg_lead_bytes(std::uint16_t number, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0, n = bytes.size(); i < n;) {
    unsigned char b = p[i];
    if (b < 0x80 || (b == 0x80 && number == 936)) {
      ++i;
    } else if (b == 0x80 || b == 0xFF) {
      return false;
    } else {
      i += 2;  // lead and trail; ICU checks the trail
    }
  }
  return true;
}

struct Converter {
  UConverter* c = nullptr;
  explicit Converter(std::uint16_t number) {
    UErrorCode e = U_ZERO_ERROR;
    c = ucnv_open(icu_name(number), &e);
    if (U_FAILURE(e)) c = nullptr;
    if (!c) return;
    e = U_ZERO_ERROR;
    bool sjis = number == 932;
    ucnv_setToUCallBack(c, sjis ? shift_jis_to_unicode : UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
    ucnv_setFromUCallBack(c, sjis ? shift_jis_from_unicode : UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &e);
    ucnv_setFallback(c, false);
  }
  ~Converter() {
    if (c) ucnv_close(c);
  }
};

bool strict_euc_kr(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (p[i] < 0x80) continue;
    if (i + 1 >= bytes.size()) return false;
    if (p[i] < 0xA1 || p[i] > 0xFE || p[i + 1] < 0xA1 || p[i + 1] > 0xFE) return false;
    ++i;
  }
  return true;
}

bool decode_double_byte(std::uint16_t number, std::string_view bytes, std::string& out) {
  if (number == 51949 && !strict_euc_kr(bytes)) return false;
  if (number != 932 && !whatwg_lead_bytes(number, bytes)) return false;
  Converter conv(number);
  if (!conv.c) return false;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::array<UChar, 32768> buf;
  const char* src = bytes.data();
  const char* end = src + bytes.size();
  for (;;) {
    UChar* target = buf.data();
    UErrorCode e = U_ZERO_ERROR;
    ucnv_toUnicode(conv.c, &target, buf.data() + buf.size(), &src, end, nullptr, true, &e);
    std::size_t units = static_cast<std::size_t>(target - buf.data());
    if (units) {
      std::size_t at = out.size();
      out.resize(at + units * 3);
      int32_t written = 0;
      UErrorCode e2 = U_ZERO_ERROR;
      u_strToUTF8(out.data() + at, static_cast<int32_t>(units * 3), &written, buf.data(), static_cast<int32_t>(units),
                  &e2);
      if (U_FAILURE(e2)) return false;
      out.resize(at + static_cast<std::size_t>(written));
    }
    if (e == U_BUFFER_OVERFLOW_ERROR) continue;
    return U_SUCCESS(e);
  }
}

bool encode_double_byte(std::uint16_t number, std::string_view text, std::string& out) {
  Converter conv(number);
  if (!conv.c) return false;
  out.reserve(text.size());
  std::array<UChar, 16384> units;
  std::array<char, 65536> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    // A slice of whole characters, turned into UTF-16.
    std::size_t take = std::min<std::size_t>(text.size() - i, units.size() / 2);
    while (i + take < text.size() && take > 0 && (static_cast<unsigned char>(text[i + take]) & 0xC0) == 0x80) --take;
    if (take == 0) return false;  // a run of stray continuation bytes: not UTF-8
    int32_t n = 0;
    UErrorCode e = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &n, text.data() + i, static_cast<int32_t>(take), &e);
    if (U_FAILURE(e)) return false;
    i += take;
    const UChar* src = units.data();
    const UChar* end = units.data() + n;
    for (;;) {
      char* target = bytes.data();
      UErrorCode e2 = U_ZERO_ERROR;
      ucnv_fromUnicode(conv.c, &target, bytes.data() + bytes.size(), &src, end, nullptr, i >= text.size(), &e2);
      out.append(bytes.data(), static_cast<std::size_t>(target - bytes.data()));
      if (e2 == U_BUFFER_OVERFLOW_ERROR) continue;
      if (U_FAILURE(e2)) return false;
      break;
    }
  }
  return true;
}

// ---- the system's ANSI code page ----------------------------------------

std::atomic<int> ansi_override{-1};

}  // namespace

bool is_utf8_scalar(std::string_view bytes) {
  return walk_utf8(bytes, [](std::string_view) { /* runs of ASCII are scalars already */ },
                   [](char32_t) { return true; });
}

bool is_utf8(std::string_view bytes) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return is_utf8_avx2(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
#endif
  return is_utf8_scalar(bytes);
}

std::uint16_t ansi_code_page_for_locale(std::string_view locale) {
  std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
  std::string_view rest = locale.substr(lang.size());
  std::string_view country = rest.size() > 1 && rest[0] == '_' ? rest.substr(1, rest.find_first_of(".@", 1) - 1)
                                                                : std::string_view{};
  struct Entry {
    const char* lang;
    std::uint16_t cp;
  };
  static const Entry table[] = {
      {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251}, {"el", 1253},
      {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"lt", 1257}, {"lv", 1257},
      {"et", 1257}, {"vi", 1258}, {"th", 874},  {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250},
      {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"ja", 932},  {"ko", 949},
  };
  if (lang == "zh") return country == "TW" || country == "HK" || country == "MO" ? 950 : 936;
  for (const Entry& e : table)
    if (lang == e.lang) return e.cp;
  return 1252;
}

std::uint16_t ansi_code_page() {
  int forced = ansi_override.load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<std::uint16_t>(forced);
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return ansi_code_page_for_locale(v);
  }
  return 1252;
}

void set_ansi_code_page(std::optional<std::uint16_t> code_page) {
  ansi_override.store(code_page ? *code_page : -1, std::memory_order_relaxed);
}

std::string encoding_name(const Encoding& encoding) {
  switch (encoding.kind) {
    case EncodingKind::Utf8: return "UTF-8";
    case EncodingKind::Utf8Bom: return "UTF-8-BOM";
    case EncodingKind::Utf16Le: return "UTF-16 LE BOM";
    case EncodingKind::Utf16Be: return "UTF-16 BE BOM";
    case EncodingKind::Ansi: return "ANSI";
    case EncodingKind::Legacy: {
      const CodePage* cp = code_page_entry(encoding.code_page);
      return cp ? cp->label : "?";
    }
  }
  return "?";
}

std::optional<std::uint16_t> resolved_code_page(const Encoding& encoding) {
  if (encoding.kind == EncodingKind::Legacy) return encoding.code_page;
  if (encoding.kind == EncodingKind::Ansi) return ansi_code_page();
  return std::nullopt;
}

std::optional<std::string> detect_charset(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  uchardet_t detector = uchardet_new();
  if (!detector) return std::nullopt;
  std::size_t n = std::min(bytes.size(), kDetectorBytes);
  std::optional<std::string> out;
  if (uchardet_handle_data(detector, bytes.data(), n) == 0) {
    uchardet_data_end(detector);
    const char* name = uchardet_get_charset(detector);
    std::string_view v = name ? name : "";
    if (!v.empty() && v.size() <= 64 && is_utf8(v)) out = std::string(v);
  }
  uchardet_delete(detector);
  return out;
}

std::optional<std::string> CharsetAnswers::detect(std::string_view bytes) {
  const std::string_view input = bytes.substr(0, std::min(bytes.size(), kDetectorBytes));
  {
    // Inputs that differ mostly differ in their first bytes.
    std::shared_lock guard(lock_);
    for (const auto& a : answers_)
      if (a->input == input) return a->charset;
  }
  auto made = std::make_unique<const Answer>(Answer{std::string(input), detect_charset(input)});
  std::optional<std::string> charset = made->charset;
  std::lock_guard guard(lock_);
  answers_.insert(answers_.begin(), std::move(made));
  if (answers_.size() > kKept) answers_.pop_back();
  return charset;
}

namespace {

// The code page a detector's answer names, unless detection does not trust
// it.
Encoding candidate_for_code_page(std::optional<std::uint16_t> cp) {
  if (!cp || *cp == 874) return Encoding::ansi();  // a TIS-620 answer is not trusted
  if (!code_page_entry(*cp)) return Encoding::ansi();
  return Encoding::legacy(*cp);
}

// The same for the detector's name of it. The detector gives the same few
// names over and over (one folder of files in one code page): each thread
// keeps its last answer.
Encoding candidate_for_charset(std::string_view name) {
  thread_local std::string last_name;
  thread_local std::optional<Encoding> last;
  if (last && name == last_name) return *last;
  last_name.assign(name);
  last = candidate_for_code_page(code_page_for_detected_charset(name));
  return *last;
}

// What detection decides before the detector is asked, if anything: a
// byte-order mark, ASCII text, UTF-8.
std::optional<Encoding> encoding_without_detector(std::string_view bytes, bool ascii_as_utf8,
                                                  bool not_utf8 = false) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::utf8_bom();
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return Encoding::utf16_le();
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return Encoding::utf16_be();
  if (not_utf8) return std::nullopt;  // nor ASCII then
  if (!ascii_as_utf8) {
    bool ascii = walk_utf8(bytes, [](std::string_view) { /* ASCII keeps the walk going */ },
                           [](char32_t) { return false; });
    if (ascii && ansi_code_page() != 65001) return Encoding::ansi();
  }
  if (is_utf8(bytes)) return Encoding::utf8();
  return std::nullopt;
}

// The detector's name for the bytes, when it is to be asked and has one.
std::optional<std::string> detector_answer(std::string_view bytes, bool use_detector, CharsetAnswers* answers) {
  if (!use_detector) return std::nullopt;
  return answers ? answers->detect(bytes) : detect_charset(bytes);
}

}  // namespace

Encoding detect_encoding(std::string_view bytes, bool use_detector, bool ascii_as_utf8, CharsetAnswers* answers) {
  if (auto decided = encoding_without_detector(bytes, ascii_as_utf8)) return *decided;
  auto name = detector_answer(bytes, use_detector, answers);
  return name ? encoding_for_charset(*name, bytes) : Encoding::ansi();
}

bool decode_detected(std::string_view bytes, bool use_detector, bool ascii_as_utf8, CharsetAnswers* answers,
                     std::string& out, bool not_utf8) {
  const auto decoded_as = [&](const Encoding& encoding) {
    auto text = decode_text(encoding, bytes);
    if (!text) return false;
    out = std::move(*text);
    return true;
  };
  if (auto decided = encoding_without_detector(bytes, ascii_as_utf8, not_utf8)) return decoded_as(*decided);
  auto name = detector_answer(bytes, use_detector, answers);
  if (!name) return decoded_as(Encoding::ansi());
  // A single-byte code page is checked by decoding in it: where a byte has
  // no character there, detection falls back on the ANSI code page.
  const Encoding legacy = candidate_for_charset(*name);
  if (legacy.kind == EncodingKind::Legacy)
    if (const CodePage* entry = code_page_entry(legacy.code_page); entry && !entry->double_byte())
      return decode_single_byte(*entry, bytes, out) || decoded_as(Encoding::ansi());
  return decoded_as(encoding_for_charset(*name, bytes));
}

Encoding detection_candidate(std::string_view bytes, bool use_detector) {
  if (!use_detector) return Encoding::ansi();
  auto name = detect_charset(bytes);
  return name ? candidate_for_charset(*name) : Encoding::ansi();
}

std::optional<std::size_t> single_byte_text_size(std::uint16_t code_page, std::string_view bytes) {
  const CodePage* entry = code_page_entry(code_page);
  if (!entry || entry->double_byte()) return std::nullopt;
  return single_byte_text_length(byte_tables(*entry), bytes);
}

bool decode_single_byte_into(std::uint16_t code_page, std::string_view bytes, std::string& out) {
  const CodePage* entry = code_page_entry(code_page);
  return entry && !entry->double_byte() && decode_single_byte(*entry, bytes, out);
}

std::optional<DecodedBytes> decode_single_byte_in_parts(std::uint16_t code_page, std::string_view bytes,
                                                        unsigned parts) {
  const CodePage* entry = code_page_entry(code_page);
  if (!entry || entry->double_byte()) return std::nullopt;
  const ByteTables& t = byte_tables(*entry);  // made here, read by every part
  parts = static_cast<unsigned>(std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(1, bytes.size())));
  std::vector<std::string_view> piece(parts);
  for (unsigned k = 0; k < parts; ++k) {
    const std::size_t from = bytes.size() * k / parts, to = bytes.size() * (k + 1) / parts;
    piece[k] = bytes.substr(from, to - from);
  }
  std::vector<std::optional<std::size_t>> length(parts);
  run_in_parts(parts, [&](unsigned k) { length[k] = single_byte_text_length(t, piece[k]); });
  std::vector<std::size_t> at(parts + 1, 0);
  for (unsigned k = 0; k < parts; ++k) {
    if (!length[k]) return std::nullopt;
    at[k + 1] = at[k] + *length[k];
  }
  DecodedBytes out;
  out.size = at[parts];
  out.data.reset(new char[out.size + 2]);
  // Each part ends exactly where the next one starts: the last is the only
  // one with room past its end.
  run_in_parts(parts, [&](unsigned k) {
    char* d = out.data.get() + at[k];
    if (k + 1 == parts)
      write_single_byte<false>(t, piece[k], d);
    else
      write_single_byte<true>(t, piece[k], d);
  });
  return out;
}

std::optional<std::uint16_t> single_byte_code_page(const Encoding& encoding) {
  auto cp = resolved_code_page(encoding);
  if (!cp || *cp == 65001) return std::nullopt;
  const CodePage* entry = code_page_entry(*cp);
  if (!entry || entry->double_byte()) return std::nullopt;
  return cp;
}

namespace {

enum class ReadBack { Fails, Same, Differs };

// How the bytes fare in a double-byte code page: they do not decode, or the
// text encodes to the same bytes again, or to others.
ReadBack double_byte_read_back(std::uint16_t code_page, std::string_view bytes) {
  const Encoding legacy = Encoding::legacy(code_page);
  auto text = decode_text(legacy, bytes);
  if (!text) return ReadBack::Fails;
  auto again = encode_text(legacy, *text);
  return again && *again == bytes ? ReadBack::Same : ReadBack::Differs;
}

}  // namespace

bool detected_code_page_loses_bytes(std::string_view bytes) {
  auto name = detect_charset(bytes);
  if (!name) return false;
  auto cp = code_page_for_detected_charset(*name);
  return cp && is_double_byte_code_page(*cp) && double_byte_read_back(*cp, bytes) == ReadBack::Differs;
}

bool detected_encoding_decodes(std::string_view bytes) {
  const CodePage* ansi = code_page_entry(ansi_code_page());
  return ansi && !ansi->double_byte() && single_byte_text_length(byte_tables(*ansi), bytes).has_value();
}

Encoding encoding_for_charset(std::string_view name, std::string_view bytes) {
  const Encoding legacy = candidate_for_charset(name);
  if (legacy.kind != EncodingKind::Legacy) return legacy;
  const CodePage* entry = code_page_entry(legacy.code_page);
  // A single-byte code page only needs every byte to have a character.
  if (!entry->double_byte())
    return single_byte_text_length(byte_tables(*entry), bytes).has_value() ? legacy : Encoding::ansi();
  // A double-byte one must also give the same bytes back: the loader refuses
  // a file whose text would be written otherwise than it was read.
  return double_byte_read_back(legacy.code_page, bytes) == ReadBack::Same ? legacy : Encoding::ansi();
}

Result<std::string> decode_text(const Encoding& encoding, std::string&& bytes) {
  if (encoding.kind == EncodingKind::Utf8 || (encoding.kind == EncodingKind::Ansi && ansi_code_page() == 65001)) {
    if (!is_utf8(bytes)) return decode_failure("UTF-8");
    return std::move(bytes);
  }
  if (encoding.kind == EncodingKind::Utf8Bom) {
    std::size_t mark = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    if (!is_utf8(std::string_view(bytes).substr(mark))) return decode_failure("UTF-8-BOM");
    bytes.erase(0, mark);
    return std::move(bytes);
  }
  return decode_text(encoding, std::string_view(bytes));
}

Result<std::string> decode_text(const Encoding& encoding, std::string_view bytes) {
  std::string out;
  switch (encoding.kind) {
    case EncodingKind::Utf8:
    case EncodingKind::Utf8Bom:
      return decode_text(encoding, std::string(bytes));
    case EncodingKind::Utf16Le:
      if (bytes.substr(0, 2) == "\xFF\xFE") bytes.remove_prefix(2);
      if (!decode_utf16<false>(bytes, out)) return decode_failure("UTF-16 LE BOM");
      return out;
    case EncodingKind::Utf16Be:
      if (bytes.substr(0, 2) == "\xFE\xFF") bytes.remove_prefix(2);
      if (!decode_utf16<true>(bytes, out)) return decode_failure("UTF-16 BE BOM");
      return out;
    case EncodingKind::Ansi: {
      std::uint16_t cp = ansi_code_page();
      return decode_text(cp == 65001 ? Encoding::utf8() : Encoding::legacy(cp), bytes);
    }
    case EncodingKind::Legacy: {
      const CodePage* cp = code_page_entry(encoding.code_page);
      std::string name = encoding_name(encoding);
      if (!cp) return decode_failure(name);
      bool ok = cp->double_byte() ? is_double_byte_code_page(cp->number) && decode_double_byte(cp->number, bytes, out)
                                  : decode_single_byte(*cp, bytes, out);
      if (!ok) return decode_failure(name);
      return out;
    }
  }
  return decode_failure("?");
}

Result<std::string> encode_text(const Encoding& encoding, std::string_view text) {
  std::string out;
  switch (encoding.kind) {
    case EncodingKind::Utf8:
      return std::string(text);
    case EncodingKind::Utf8Bom:
      out.reserve(text.size() + 3);
      out.append("\xEF\xBB\xBF").append(text);
      return out;
    case EncodingKind::Utf16Le:
      if (!encode_utf16<false>(text, out)) return encode_failure("UTF-16 LE BOM");
      return out;
    case EncodingKind::Utf16Be:
      if (!encode_utf16<true>(text, out)) return encode_failure("UTF-16 BE BOM");
      return out;
    case EncodingKind::Ansi: {
      std::uint16_t cp = ansi_code_page();
      return encode_text(cp == 65001 ? Encoding::utf8() : Encoding::legacy(cp), text);
    }
    case EncodingKind::Legacy: {
      const CodePage* cp = code_page_entry(encoding.code_page);
      std::string name = encoding_name(encoding);
      if (!cp) return encode_failure(name);
      if (!cp->double_byte()) {
        if (!encode_single_byte(*cp, text, out)) return encode_failure(name);
        return out;
      }
      if (!is_double_byte_code_page(cp->number) || !encode_double_byte(cp->number, text, out))
        return encode_failure(name);
      // Only conversions that read back to the same text are written.
      auto back = decode_text(encoding, std::string_view(out));
      if (!back || *back != text) return encode_failure(name);
      return out;
    }
  }
  return encode_failure("?");
}

}  // namespace pellucor
