// Typed layer over the regular-expression bridge.
//
// `RegexHandle` shares one compiled expression (atomically reference-counted,
// so the find-in-files worker may hold a copy); `RegexMatcher` is one search
// state over one UTF-8 text, used by one thread at a time. Positions are byte
// offsets into that text. The texts produced here exist in Spanish only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/regex_bridge.h"
#include "src/result.h"

namespace pellucor {

class RegexHandle {
 public:
  RegexHandle() = default;
  const BridgeRegex* get() const { return compiled_.get(); }
  explicit operator bool() const { return compiled_ != nullptr; }
  long use_count() const { return compiled_.use_count(); }

 private:
  friend Result<RegexHandle> compile_regex(std::string_view, bool, bool);
  explicit RegexHandle(BridgeRegex* compiled) : compiled_(compiled, &regex_free) {}
  std::shared_ptr<BridgeRegex> compiled_;
};

struct RegexMatch {
  size_t start = 0;
  size_t end = 0;
  std::string replacement;  // empty when the matcher has no format
  bool operator==(const RegexMatch&) const = default;
};

// Borrows the text and keeps the handle alive; frees the bridge state when
// dropped.
class RegexMatcher {
 public:
  std::string_view text() const { return text_; }
  bool has_format() const { return has_format_; }

 private:
  friend Result<RegexMatcher> new_regex_matcher(const RegexHandle&, std::string_view,
                                                std::optional<std::string_view>, std::optional<bool>);
  friend Result<std::optional<RegexMatch>> next_regex_match(RegexMatcher&, size_t);
  struct Free {
    void operator()(BridgeRegexMatcher* m) const { regex_matcher_free(m); }
  };
  RegexHandle handle_;
  std::string_view text_;
  bool has_format_ = false;
  std::unique_ptr<BridgeRegexMatcher, Free> state_;
};

// Compiles a Perl-syntax expression (case-insensitive unless match_case; "."
// off line breaks unless dot_all). Errors: the engine's message.
Result<RegexHandle> compile_regex(std::string_view pattern, bool match_case, bool dot_all);

// A matcher over exactly `text` (pass a shorter view to cut the text), with an
// optional replacement format in the engine's extended format syntax.
// `text_valid`: the text's UTF-8 validity when the caller already knows it
// (it is then not checked again).
Result<RegexMatcher> new_regex_matcher(const RegexHandle& handle, std::string_view text,
                                       std::optional<std::string_view> format = std::nullopt,
                                       std::optional<bool> text_valid = std::nullopt);

// The leftmost match starting at or after `position`, none, or an error:
// "Posición fuera del texto UTF-8", "Rango Unicode inválido",
// "Sustitución inválida", or the bridge's text.
Result<std::optional<RegexMatch>> next_regex_match(RegexMatcher& matcher, size_t position);

// The calling thread's last bridge error, invalid UTF-8 replaced by U+FFFD.
std::string take_regex_error();

}  // namespace pellucor
