// UTF-8 checks and repair.
#pragma once

#include <string>
#include <string_view>

namespace pellucor {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Copies the bytes, replacing each ill-formed sequence by U+FFFD (one per maximal
// ill-formed subpart, as the Unicode standard recommends).
std::string sanitize_utf8(std::string_view bytes);

}  // namespace pellucor
