#include "src/search_pcre2.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>

#include "src/regex_bridge.h"
#include "src/search_utf8.h"

namespace pellucor {

bool is_pattern_meta(char c) {
  switch (c) {
    case '#': case '$': case '&': case '(': case ')': case '*': case '+': case '-': case '.':
    case '?': case '[': case '\\': case ']': case '^': case '{': case '|': case '}': case '~':
      return true;
    default:
      return false;
  }
}

Pcre2Pattern::~Pcre2Pattern() { pcre2_code_free(static_cast<pcre2_code*>(code)); }

std::string pcre2_error_text(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (n < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

Text pcre2_match_failure_text(int code) {
  switch (code) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
      return regex_engine_limit_text();
    case kPcre2Cancelled:
      return search_cancelled_text();
    default:
      return {"La búsqueda de la expresión regular falló (error " + std::to_string(code) + ").",
              "The regular expression search failed (error " + std::to_string(code) + ")."};
  }
}

Result<std::shared_ptr<const Pcre2Pattern>> compile_pcre2(std::string_view pattern, uint32_t options) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.empty() ? "" : pattern.data()),
                                   pattern.size(), options, &error, &offset, nullptr);
  if (!code) {
    if (error == PCRE2_ERROR_PATTERN_TOO_LARGE || error == PCRE2_ERROR_PATTERN_TOO_COMPLICATED)
      return failure("La expresión es demasiado grande.", "The expression is too large.");
    if (offset == PCRE2_UNSET) return failure("Expresión regular no válida.", "Invalid regular expression.");
    const std::string at = std::to_string(offset + 1);
    return failure("Expresión regular no válida (byte " + at + " de la expresión).",
                   "Invalid regular expression (byte " + at + " of the expression).");
  }
  auto compiled = std::make_shared<Pcre2Pattern>();
  compiled->code = code;
  compiled->options = options;
  compiled->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  return std::shared_ptr<const Pcre2Pattern>(std::move(compiled));
}

namespace {

struct MatchBlock {
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  ~MatchBlock() { pcre2_match_data_free(data); }
};

// The thread's stack for JIT code. PCRE2's own (32 KiB) runs out on a
// long repeat that keeps a way back at each step, such as "/\*.*?\*/"
// over a block comment of a few kilobytes, and the search then fails where
// it has an answer. This one grows as needed, up to 8 MiB; it is made only
// for the threads whose searches need it, since mapping and unmapping it in
// every thread that searches costs more than most searches.
struct JitStack {
  pcre2_jit_stack* stack = pcre2_jit_stack_create(32 << 10, 8 << 20, nullptr);
  ~JitStack() { pcre2_jit_stack_free(stack); }
};

// A match context that carries, where set, an offset limit (every other
// setting PCRE2's default, as with no context), and the thread's JIT stack
// once a search of the thread has needed it.
struct MatchContext {
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  bool large_stack = false;
  ~MatchContext() { pcre2_match_context_free(context); }
};

int find_with(const Pcre2Pattern& pattern, std::string_view subject, size_t start, size_t& match_start,
              size_t& match_end, uint32_t options, MatchContext& match) {
  thread_local MatchBlock block;
  if (!block.data) return PCRE2_ERROR_NOMEMORY;
  auto* code = static_cast<pcre2_code*>(pattern.code);
  const auto* s = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? "" : subject.data());
  pcre2_match_context* context = match.context;
  int rc = pattern.jit ? pcre2_jit_match(code, s, subject.size(), start, options, block.data, context)
                       : pcre2_match(code, s, subject.size(), start, options, block.data, context);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !match.large_stack && context) {
    // The same search again on the larger stack, which the thread keeps.
    thread_local JitStack jit;
    if (jit.stack) {
      pcre2_jit_stack_assign(context, nullptr, jit.stack);
      match.large_stack = true;
      rc = pcre2_jit_match(code, s, subject.size(), start, options, block.data, context);
    }
  }
  if (rc == PCRE2_ERROR_NOMATCH) return 0;
  if (rc < 0) return rc;
  // rc 0 means only that the block holds no room for groups; the whole
  // match is always there.
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(block.data);
  match_start = ov[0];
  match_end = ov[1];
  return 1;
}

MatchContext& limit_context() {
  thread_local MatchContext limit;
  return limit;
}

// PCRE2 gives up on one starting place after a bounded number of steps, but
// a search goes on from place to place for as long as the text lasts. With
// a cancel flag set on the thread, the places are tried a window at a time
// (each search stops at the window's end through the offset limit) and the
// flag is looked at between windows. A window grows while its searches are
// quick and shrinks when they are slow, so that a search that the flag
// should stop takes a few milliseconds more at most, and a quick one makes
// few extra calls. The answer is the one search from `start` would give:
// the windows are the places in order, and each search sees the whole text.
constexpr size_t kFirstWindow = size_t{16} << 10;
constexpr size_t kLargestWindow = size_t{1} << 20;
constexpr auto kQuickWindow = std::chrono::microseconds(1000);
constexpr auto kSlowWindow = std::chrono::microseconds(4000);

// Windows are for JIT code and for text not checked at each call: the
// interpreter would check the rest of the text for every window.
bool in_windows(const Pcre2Pattern& pattern, uint32_t options) {
  return pattern.jit || (options & PCRE2_NO_UTF_CHECK) || !(pattern.options & PCRE2_UTF);
}

int find_in_windows(const Pcre2Pattern& pattern, std::string_view subject, size_t start, size_t last_start,
                    size_t& match_start, size_t& match_end, uint32_t options, const std::atomic<bool>& cancel) {
  MatchContext& limit = limit_context();
  if (!limit.context) return PCRE2_ERROR_NOMEMORY;
  size_t window = kFirstWindow;
  for (size_t from = start;;) {
    if (cancel.load(std::memory_order_relaxed)) return kPcre2Cancelled;
    const size_t cut = from + window < last_start ? search_cut_at(subject, from + window) : last_start + 1;
    const bool last = cut > last_start;
    pcre2_set_offset_limit(limit.context, last ? last_start : cut - 1);
    // The last window needs no timing (most searches, of a line or a short
    // text, are one window).
    if (last) return find_with(pattern, subject, from, match_start, match_end, options, limit);
    const auto began = std::chrono::steady_clock::now();
    const int rc = find_with(pattern, subject, from, match_start, match_end, options, limit);
    if (rc != 0) return rc;
    const auto took = std::chrono::steady_clock::now() - began;
    if (took < kQuickWindow)
      window = std::min(window * 2, kLargestWindow);
    else if (took > kSlowWindow)
      window = std::max<size_t>(1, window / 4);
    from = cut;
  }
}

}  // namespace

int pcre2_find(const Pcre2Pattern& pattern, std::string_view subject, size_t start, size_t& match_start,
               size_t& match_end, uint32_t options) {
  if (const std::atomic<bool>* cancel = regex_cancel();
      cancel && (pattern.options & PCRE2_USE_OFFSET_LIMIT) && in_windows(pattern, options))
    return find_in_windows(pattern, subject, start, subject.size(), match_start, match_end, options, *cancel);
  thread_local MatchContext plain;
  return find_with(pattern, subject, start, match_start, match_end, options, plain);
}

int pcre2_find_until(const Pcre2Pattern& pattern, std::string_view subject, size_t start, size_t last_start,
                     size_t& match_start, size_t& match_end, uint32_t options) {
  if (const std::atomic<bool>* cancel = regex_cancel(); cancel && in_windows(pattern, options))
    return find_in_windows(pattern, subject, start, last_start, match_start, match_end, options, *cancel);
  MatchContext& limit = limit_context();
  if (!limit.context) return PCRE2_ERROR_NOMEMORY;
  pcre2_set_offset_limit(limit.context, last_start);
  return find_with(pattern, subject, start, match_start, match_end, options, limit);
}

}  // namespace pellucor
