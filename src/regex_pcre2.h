// Regular expressions run on PCRE2 where PCRE2 reads them as the Boost.Regex
// bridge does.
//
// The bridge's engine decides words, digits, spaces, line ends and case with
// its own rules (ICU character types, lower-casing rather than case folding,
// its own set of line separators, no "^" between CR and LF). The form made
// here spells every such item out for PCRE2 as an explicit set of code points
// computed from the engine's own traits, so nothing is left to either
// library's defaults: the PCRE2 pattern is compiled with PCRE2_UTF alone and
// its text must be valid UTF-8. A pattern is taken only when every construct
// in it is one whose meaning is known to be equal; anything else (back
// references, look-behind, inline options, Unicode properties, quoting,
// counted or unlimited repeats of a group that can match nothing, ...) gives
// no form, and the caller stays on Boost.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

// The PCRE2 pattern that matches exactly what the bridge's expression
// compiled from `pattern` with these flags matches (every match, every
// group), or none. Call it only for patterns the bridge compiled.
std::optional<std::string> pcre2_form(std::string_view pattern, bool match_case, bool dot_all);

// The characters of one text: ASCII always, and the other code points it
// holds, in ascending order.
struct TextAlphabet {
  std::vector<char32_t> others;  // each above U+007F
  bool operator==(const TextAlphabet&) const = default;
};

// The alphabet of a valid UTF-8 text; none when it holds more than `limit`
// distinct code points above U+007F.
std::optional<TextAlphabet> text_alphabet(std::string_view text, size_t limit);

// The same form for subjects made of the alphabet's characters only: every
// set, literal and boundary of the form tests one character of the subject,
// so each holds only the alphabet's members and the form finds, on such a
// subject, exactly what the form for every code point finds. It is small
// and quick to make (nothing is worked out over the whole of Unicode), which
// is what a short text needs.
std::optional<std::string> pcre2_form(std::string_view pattern, bool match_case, bool dot_all,
                                      const TextAlphabet& alphabet);

}  // namespace pellucor
