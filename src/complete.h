// The text analyses behind typing assistance: the open call before the caret
// and the parameter of a signature to highlight in its call tip, and the
// entries of the folder named by a path being typed. Pure functions of their
// arguments (path completion also lists one folder); all offsets are byte
// offsets into UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellucor {

// ---- calls and signatures ----

// Letters and digits in the Unicode sense, and "_", "$", "." and ":".
bool is_call_name_char(char32_t c);

// The innermost call whose "(" is still open at the end of the text.
struct CallContext {
  std::string_view name;     // a slice of the examined text; never empty, never starting with "." or ":"
  size_t name_start = 0;     // offset of the name's first byte
  size_t open_parenthesis = 0;
  uint64_t argument = 0;     // commas of that parenthesis before the end of the text
  bool operator==(const CallContext&) const = default;
};

// Scans the text once: quotes (", ', `) make strings in which a backslash
// escapes the next character and a doubled quote stays inside; (, [ and {
// nest, any closing bracket closes the innermost one. The innermost open "("
// preceded (white space apart) by a run of name characters gives the call.
// Comments are not recognised.
std::optional<CallContext> find_call_context(std::string_view text);

// The parameter number `argument` of the signature's first line, between its
// first "(" and the ")" that closes it, split at commas outside (), <> and {}
// (quotes and square brackets do not count); trimmed of white space. None for
// an empty parameter, a missing one or a list that is never closed.
std::optional<std::pair<size_t, size_t>> find_parameter_span(std::string_view signature, uint64_t argument);

// The text of a call tip for signature `index` (0-based) of several: with
// more than one, a counter before the signature (U+0001, "2/3", U+0002 and two
// spaces: the editor draws the two as arrows);
// and the bytes of the parameter `argument` to highlight in it ((0, 0): none).
struct CallTipText {
  std::string text;
  std::pair<size_t, size_t> highlight{0, 0};
  bool operator==(const CallTipText&) const = default;
};
CallTipText call_tip_text(const std::vector<std::string>& signatures, size_t index, uint64_t argument);

// ---- paths ----

struct PathCompletion {
  std::vector<std::string> entries;  // sorted; folders end with the separator
  size_t typed = 0;                  // bytes of the name prefix as typed
  bool operator==(const PathCompletion&) const = default;
};

inline constexpr size_t kPathEntriesExamined = 2000;

// The entries of the folder named by the path token at the end of the text
// whose names begin (letter case aside) with the part after its last "/".
// The token runs from the last of " ' LF CR TAB < > | = ( (spaces belong to
// it); "~/" stands for the home folder ($HOME), a relative folder is taken
// under `base`. Addresses ("scheme://") and network forms ("//", "\\") give
// nothing, as does a folder that cannot be listed; at most
// kPathEntriesExamined entries are looked at. Folders (not links to them) get
// "/" appended; the entries are sorted by their lower-case form, ties in the
// order the folder listed them.
std::optional<PathCompletion> complete_path(std::string_view text, const std::string& base);

}  // namespace pellucor
