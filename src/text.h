// Bilingual user texts and message templates.
//
// Every message the user sees exists in Spanish and English; the setting
// `spanish` picks one. Some texts exist in Spanish only: they are made with
// spanish_only() and shown unchanged under both settings. Templates hold
// numbered arguments {1}, {2}, ... filled by fill().
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pellucor {

struct Text {
  std::string es;
  std::string en;

  const std::string& pick(bool spanish) const { return spanish ? es : en; }
  bool empty() const { return es.empty() && en.empty(); }
  bool operator==(const Text&) const = default;
};

// A text that has one wording only, shown whatever the language setting.
inline Text spanish_only(std::string s) { return Text{s, s}; }
inline Text bilingual(std::string es, std::string en) { return Text{std::move(es), std::move(en)}; }

// Replaces {1}..{9} (and {10}.. when written so) by the arguments in order. A
// number with no argument stays as written; "{{" is not special.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);
Text fill(const Text& pattern, std::initializer_list<std::string_view> args);

// The text with its ASCII letters in lower case; other bytes unchanged.
std::string lower_ascii(std::string_view text);
// Equal once the ASCII letters of both are in lower case.
bool equals_ascii_ignoring_case(std::string_view a, std::string_view b);

// The text with every CR and every LF replaced by one space each: a name
// shown on one line of a list.
std::string flatten_line_breaks(std::string_view text);

// Joins two texts language by language (for "prefix: detail" messages).
Text concat(const Text& a, const Text& b);
Text concat(const Text& a, std::string_view separator, const Text& b);

}  // namespace pellucor
