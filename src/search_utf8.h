// UTF-8 positions for searching: validity, character starts and steps.
//
// Search positions are byte offsets into UTF-8 text. A position is a
// character start when it is 0, the length, or the offset of a byte that is
// not a continuation byte (80-BF).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellucor {

inline bool is_continuation_byte(unsigned char c) { return (c & 0xC0) == 0x80; }

// True when `pos` is 0, the length, or the offset of a byte that starts a
// character; false beyond the length.
inline bool is_char_start(std::string_view text, size_t pos) {
  if (pos == 0 || pos == text.size()) return true;
  if (pos > text.size()) return false;
  return !is_continuation_byte(static_cast<unsigned char>(text[pos]));
}

// Byte length of the (possibly malformed) character whose lead byte is `c`:
// 1 for ASCII, stray continuation bytes and invalid lead bytes.
inline size_t utf8_lead_length(unsigned char c) {
  if (c < 0xC0) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  if (c < 0xF8) return 4;
  return 1;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// The same answer as is_valid_utf8 (src/utf8.h), 32 bytes at a time where
// the processor has AVX2, and from kUtf8ParallelCheckSize bytes on in four
// parts on as many threads: every file searched and every regex subject
// goes through it (but a forward find over a large text, which checks the
// text as it searches it: src/search_parallel.h).
constexpr size_t kUtf8ParallelCheckSize = size_t{16} << 20;
bool utf8_is_valid(std::string_view text);

// The first character start at or after `at` (the length at most) that is
// not the LF of a CR LF. Cutting a text there keeps every continuation byte
// with what comes before it, so the text is valid UTF-8 exactly when both
// sides are: in a valid text a byte that is not a continuation byte always
// begins a character. And no search starts between CR and LF unless the
// caller's does, even where PCRE2 would step over CR LF as one character.
inline size_t search_cut_at(std::string_view text, size_t at) {
  const auto inside = [&](size_t p) {
    return is_continuation_byte(static_cast<unsigned char>(text[p])) || (text[p] == '\n' && text[p - 1] == '\r');
  };
  if (at == 0) return 0;
  while (at < text.size() && inside(at)) ++at;
  return at;
}

// The nearest character start at or before `pos` (clamped to the length).
size_t floor_char_boundary(std::string_view text, size_t pos);

// The start of the next character after the one at `pos` (the length at most).
size_t next_char_boundary(std::string_view text, size_t pos);

}  // namespace pellucor
