// The longest run of text that every match of a regular expression must
// contain, read from the pattern alone, so that a search can pass over a text
// that lacks it without running the expression. Read conservatively: any
// construct whose effect on the text is not plain (alternation at the top,
// inline options, quoting, escapes, classes, groups, quantified characters)
// ends a run, and a pattern that could change how the rest reads gives none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellucor {

// None when no run can be named with certainty. Without match_case the run
// holds only ASCII characters whose case partners are ASCII too (letters i,
// k and s are left out: Unicode gives them partners beyond ASCII).
std::optional<std::string> required_literal(std::string_view pattern, bool match_case);

}  // namespace pellucor
