// Internet search: the search address made from the chosen engine's template
// and the searched text, and the two text functions it uses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/settings.h"

namespace pellucor {

// The template of a built-in engine (every engine but Custom): "https://",
// the engine's web-search host, and its path and query with "$(CURRENT_WORD)".
std::string_view engine_template(Provider provider);

// The address that searches the text with the engine, or none: none for a
// text that is blank, or an address that may not go to the browser. A custom
// template is used (with its white space removed, cut to 259 UTF-16 units)
// only when it is a web address beginning with "https://" or "http://" whose
// host part holds none of < > " $ %; otherwise Google's is. The query is the
// text cut to 2,047 UTF-16 units, percent-encoded; it replaces every
// "$(CURRENT_WORD)" of the template.
std::optional<std::string> internet_search_url(const Engine& engine, std::string_view text);

// The longest prefix of whole characters of at most `units` UTF-16 units.
std::string truncate_utf16(std::string_view text, size_t units);

// Every byte outside A-Z a-z 0-9 - . _ ~ as "%" and two upper-case digits.
std::string percent_encode_query(std::string_view text);

}  // namespace pellucor
