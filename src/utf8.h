// UTF-8 checks, repair and encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pellucor {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Where the bytes stop being whole characters: the start of a sequence cut
// by the end of a block (to be finished by the next block), else the size.
std::size_t whole_characters_end(std::string_view bytes);

// Copies the bytes, replacing each ill-formed sequence by U+FFFD (one per maximal
// ill-formed subpart, as the Unicode standard recommends).
std::string sanitize_utf8(std::string_view bytes);

// The code points of the text, each ill-formed sequence read as U+FFFD (as
// sanitize_utf8 replaces it).
std::u32string utf8_code_points(std::string_view bytes);

// Length of the UTF-8 form of a code point (at most U+10FFFF).
inline std::size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes the UTF-8 form of a code point (at most U+10FFFF) at d and returns the
// end; d must have room for utf8_length(c) bytes.
inline char* write_utf8(char* d, char32_t c) {
  if (c < 0x80) {
    *d++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *d++ = static_cast<char>(0xC0 | (c >> 6));
    *d++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *d++ = static_cast<char>(0xE0 | (c >> 12));
    *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *d++ = static_cast<char>(0xF0 | (c >> 18));
    *d++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *d++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *d++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return d;
}

// Appends the UTF-8 form of a code point (at most U+10FFFF).
inline void append_utf8(std::string& out, char32_t c) {
  char buffer[4];
  out.append(buffer, write_utf8(buffer, c));
}

// The UTF-8 form of one code point.
inline std::string utf8_of(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

}  // namespace pellucor
