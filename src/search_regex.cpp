/*
 * Turns the bridge's pointers and status codes into Result values. A pattern is compiled into a
 * shared handle, a matcher binds that handle to one text, and each search passes the matcher with
 * a byte position. The matcher only borrows the text, so the text must outlive it.
 */
#include "src/search_regex.h"

#include "src/search_utf8.h"
#include "src/utf8.h"

namespace pellucor {

std::string take_regex_error() { return sanitize_utf8(regex_last_error()); }

Result<RegexHandle> compile_regex(std::string_view pattern, bool match_case, bool dot_all) {
  BridgeRegex* compiled = regex_compile(pattern.data(), pattern.size(), match_case ? 1 : 0, dot_all ? 1 : 0);
  if (!compiled) return failure(regex_last_error_text());
  return RegexHandle(compiled);
}

Result<RegexMatcher> new_regex_matcher(const RegexHandle& handle, std::string_view text,
                                       std::optional<std::string_view> format, std::optional<bool> text_valid) {
  RegexMatcher m;
  const char* data = text.empty() ? "" : text.data();
  // A null pointer means no format; an empty format goes as "" with length 0, so the two stay
  // distinct.
  const char* fmt = nullptr;
  size_t fmt_len = 0;
  if (format) {
    fmt = format->empty() ? "" : format->data();
    fmt_len = format->size();
  }
  BridgeRegexMatcher* state =
      text_valid ? regex_matcher_new_known(handle.get(), data, text.size(), fmt, fmt_len, *text_valid ? 1 : 0)
                 : regex_matcher_new(handle.get(), data, text.size(), fmt, fmt_len);
  if (!state) return failure(regex_last_error_text());
  // This copy shares the compiled expression; `state_`, declared after `handle_`, is destroyed
  // before it.
  m.handle_ = handle;
  m.text_ = std::string_view(data, text.size());
  m.has_format_ = format.has_value();
  m.state_.reset(state);
  return m;
}

Result<std::optional<RegexMatch>> next_regex_match(RegexMatcher& matcher, size_t position) {
  const std::string_view text = matcher.text_;
  // For the two-byte text "é", positions 0 and 2 pass, while 1 (inside the character) and 3 (past
  // the end) are refused.
  if (position != 0 && !is_char_start(text, position))
    return failure_es("Posición fuera del texto UTF-8");
  size_t start = 0;
  size_t end = 0;
  const char* replacement = nullptr;
  size_t replacement_length = 0;
  const int32_t found = regex_find(matcher.state_.get(), position, &start, &end, &replacement, &replacement_length);
  if (found == 0) return std::optional<RegexMatch>();
  if (found < 0) return failure(regex_last_error_text());
  // Checked first, so that a match starting at the text's end must also end there.
  const bool in_order = start >= position && end >= start && end <= text.size();
  if (!in_order || !(start == text.size() || (is_char_start(text, start) && is_char_start(text, end))))
    return failure_es("Rango Unicode inválido");
  RegexMatch match{start, end, {}};
  // An empty replacement leaves the field empty, just as no format does; `has_format()` tells them
  // apart.
  if (replacement && replacement_length > 0) {
    std::string_view bytes(replacement, replacement_length);
    if (!utf8_is_valid(bytes)) return failure_es("Sustitución inválida");
    match.replacement.assign(bytes);
  }
  return std::optional<RegexMatch>(std::move(match));
}

}  // namespace pellucor
