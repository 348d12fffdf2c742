// Links written in text: web and mail addresses and the other schemes the
// user lists. Pure functions over UTF-8 bytes; the view side (marking the
// visible text, opening a double-clicked link) is src/desktop/editing/highlights.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellucor {

// The schemes always recognised, before the user's own.
inline constexpr std::string_view kBuiltinLinkSchemes = "ftp:// http:// https:// mailto: file://";

// The words of the built-in schemes followed by those of `extra` (split at
// white space), at most 128 words in all; a word stays only when it is 1 to
// 95 bytes of ASCII holding a colon. In their order.
std::vector<std::string> link_schemes(std::string_view extra);

// The links of `text` as byte ranges (start, end) into it, in text order: a
// scheme of `schemes` (ASCII letters before its colon, any letter case) not
// glued to a word before it, then the address up to a space, a control
// character or a delimiter, with trailing punctuation, an unmatched closing
// bracket and a closing quote that matches one before the scheme dropped.
std::vector<std::pair<size_t, size_t>> find_links(std::string_view text, const std::vector<std::string>& schemes);

}  // namespace pellucor
