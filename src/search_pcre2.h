// PCRE2 (8-bit) patterns shared by the search engine and the file-name
// filters: compilation with JIT code when available, and matching.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

struct Pcre2Pattern {
  void* code = nullptr;  // pcre2_code_8
  bool jit = false;
  uint32_t options = 0;  // the compile options
  Pcre2Pattern() = default;
  Pcre2Pattern(const Pcre2Pattern&) = delete;
  Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;
  ~Pcre2Pattern();
};

// Compiles `pattern` with the given PCRE2 options, then asks for JIT code
// (silently going without it). Errors: "PCRE2: error compiling pattern at
// offset <n>: <message>".
Result<std::shared_ptr<const Pcre2Pattern>> compile_pcre2(std::string_view pattern, uint32_t options);

// Whether a character is one that a literal escapes with a backslash before
// it goes to the engine: # $ & ( ) * + - . ? [ \ ] ^ { | } ~.
bool is_pattern_meta(char c);

// PCRE2's own text for an error code.
std::string pcre2_error_text(int code);

// What pcre2_find and pcre2_find_until give when the thread's cancel flag
// (regex_set_cancel, src/regex_bridge.h) stopped the search.
constexpr int kPcre2Cancelled = -10000;

// A failed match in our words: a search past the engine's limits, a search
// cancelled, or else the engine's error number.
Text pcre2_match_failure_text(int code);

// The leftmost match of `pattern` in `subject` at or after `start`: 1 found
// (offsets set), 0 none, negative a PCRE2 error code or kPcre2Cancelled. Uses
// the JIT code when there is some, and one match block per thread; `options`
// are PCRE2's match options. With a cancel flag set on the thread, a long
// search stops soon after it is raised (for a pattern compiled with
// PCRE2_USE_OFFSET_LIMIT).
int pcre2_find(const Pcre2Pattern& pattern, std::string_view subject, size_t start, size_t& match_start,
               size_t& match_end, uint32_t options = 0);
// The same for matches that start at `last_start` at the latest (the search
// goes no further); the pattern was compiled with PCRE2_USE_OFFSET_LIMIT.
int pcre2_find_until(const Pcre2Pattern& pattern, std::string_view subject, size_t start, size_t last_start,
                     size_t& match_start, size_t& match_end, uint32_t options = 0);

}  // namespace pellucor
