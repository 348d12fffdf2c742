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

#include <optional>
#include <string>
#include <string_view>

namespace pellucor {

// The PCRE2 pattern that matches exactly what the bridge's expression
// compiled from `pattern` with these flags matches (every match, every
// group), or none. Call it only for patterns the bridge compiled.
std::optional<std::string> pcre2_form(std::string_view pattern, bool match_case, bool dot_all);

}  // namespace pellucor
