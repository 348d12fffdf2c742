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

// The longest run of `text` (a literal, or a run required_literal named)
// made only of printable ASCII characters and tabs, and without match_case
// only of those whose case partners are ASCII too; empty when there is none.
// Every text holding `text` holds it, in any encoding that keeps those
// bytes as they are.
std::string longest_ascii_run(std::string_view text, bool match_case);

// Whether no match of the regular expression can hold a line feed, read
// from the pattern alone and conservatively: only characters, escapes and
// classes that cannot stand for one (no negated class, no "\s", "\D", "\W",
// no escape by number, no POSIX class that holds it, no "." with
// `dot_all`), no inline options, no quoting and no "\G" (whose meaning
// depends on where a search starts).
bool matches_stay_on_one_line(std::string_view pattern, bool dot_all);

// Whether, besides staying on one line, whether a place matches depends on
// its line alone: no "$" (which the end of a run of lines would satisfy),
// no anchor at the start or end of the text ("\A", "\z", "\Z", "\`",
// "\'") and no "\B". Such an expression finds the same matches in a text
// searched a run of whole lines at a time as in the whole text.
bool matches_depend_on_their_line(std::string_view pattern, bool dot_all);

}  // namespace pellucor
