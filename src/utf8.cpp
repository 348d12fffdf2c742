/*
 * Checks, repairs and decodes UTF-8 held in memory, keeping no state between calls. The repairing
 * copy and the decoder step through the text with one shared helper, so they split malformed input
 * at the same places. The validity check spells out the same byte ranges a second time, so a
 * change to one set must be made to the other. The search for a cut character reads at most the
 * last four bytes.
 */
#include "src/utf8.h"

#include <cstdint>
#include <cstring>

namespace pellucor {
namespace {

// Length of the well-formed sequence starting at s[i], or 0 with `bad` set to the
// number of bytes of the maximal ill-formed subpart to replace.
size_t sequence_length(std::string_view s, size_t i, size_t& bad) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  bad = 1;
  if (c < 0x80) return 1;
  size_t need;
  // These bounds apply to the second byte alone: they shut out overlong forms after E0 and F0,
  // surrogates after ED and values above U+10FFFF after F4.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    unsigned char t = b(i + k);
    unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (t < l || t > h) {
      // The offending byte is not counted, since it may begin a character itself: E2 41 gives bad
      // = 1, and 41 is then read as a letter.
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

std::size_t whole_characters_end(std::string_view bytes) {
  size_t at = bytes.size();
  for (size_t back = 0; back < 4 && at > 0; ++back) {
    const auto c = static_cast<unsigned char>(bytes[at - 1]);
    if ((c & 0xC0) != 0x80) {
      const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      // For 61 E2 82 the lead byte E2 is met with back = 1: two of its three bytes are there, so
      // the result is 1, the offset of E2.
      return back + 1 < length ? at - 1 : bytes.size();
    }
    --at;
  }
  // With no lead byte in reach, further bytes could not complete a character, so nothing is held
  // back.
  return bytes.size();
}

bool is_valid_utf8(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end) {
    // Eight ASCII bytes at a time.
    while (end - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p >= end) break;
    unsigned char b = *p;
    if (b < 0x80) { ++p; continue; }
    size_t left = static_cast<size_t>(end - p);
    if (b >= 0xC2 && b <= 0xDF) {
      if (left < 2 || (p[1] & 0xC0) != 0x80) return false;
      p += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
      if (b == 0xE0 && p[1] < 0xA0) return false;   // overlong
      if (b == 0xED && p[1] >= 0xA0) return false;  // surrogate
      p += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      if (left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return false;
      if (b == 0xF0 && p[1] < 0x90) return false;   // overlong
      if (b == 0xF4 && p[1] >= 0x90) return false;  // above U+10FFFF
      p += 4;
    } else {
      return false;
    }
  }
  return true;
}

std::string sanitize_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t bad;
    size_t n = sequence_length(s, i, bad);
    if (n == 0) {
      out.append("\xEF\xBF\xBD");
      i += bad;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::u32string utf8_code_points(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t bad;
    size_t n = sequence_length(s, i, bad);
    if (n == 0) {
      out.push_back(U'\uFFFD');
      i += bad;
      continue;
    }
    const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    char32_t c = n == 1 ? b(0) : n == 2 ? (b(0) & 0x1F) : n == 3 ? (b(0) & 0x0F) : (b(0) & 0x07);
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (b(k) & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

}  // namespace pellucor
