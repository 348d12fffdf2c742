#include "src/search_parallel.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "src/encodings.h"
#include "src/search_pcre2.h"
#include "src/search_utf8.h"

namespace pellucor {

namespace {

// The first character start at or after `at` (the length at most) that is
// not the LF of a CR LF. Cutting a text there keeps every continuation byte
// with what comes before it, so the text is valid UTF-8 exactly when both
// sides are: in a valid text a byte that is not a continuation byte always
// begins a character. And no search starts between CR and LF unless the
// caller's does, even where PCRE2 would step over CR LF as one character.
size_t cut_at(std::string_view text, size_t at) {
  const auto inside = [&](size_t p) {
    return is_continuation_byte(static_cast<unsigned char>(text[p])) || (text[p] == '\n' && text[p - 1] == '\r');
  };
  if (at == 0) return 0;
  while (at < text.size() && inside(at)) ++at;
  return at;
}

struct PartFound {
  int rc = 0;
  size_t start = 0;
  size_t end = 0;
};

}  // namespace

bool parallel_find_ready(const Pcre2Pattern& pattern, bool text_known_valid) {
  // The interpreter checks the text from the start offset to its end at
  // every call when it reads bad sequences itself, so blocks are not worth
  // searching without JIT code.
  if (!pattern.jit || !(pattern.options & PCRE2_USE_OFFSET_LIMIT)) return false;
  return text_known_valid || (pattern.options & PCRE2_MATCH_INVALID_UTF) || !(pattern.options & PCRE2_UTF);
}

ParallelFound parallel_find(const Pcre2Pattern& pattern, std::string_view text, size_t from, bool check_utf8,
                            const ParallelFindPlan& plan) {
  ParallelFound answer;
  const size_t n = text.size();
  // A pattern that reads the text as UTF-8 without guarding against bad
  // sequences is given checked text only, so it need not check it again.
  const uint32_t options =
      (pattern.options & PCRE2_UTF) && !(pattern.options & PCRE2_MATCH_INVALID_UTF) ? PCRE2_NO_UTF_CHECK : 0;
  if (n == 0) {
    answer.rc = pcre2_find_until(pattern, text, from, 0, answer.start, answer.end, options);
    return answer;
  }
  const size_t part = std::max<size_t>(plan.part, 1);
  const size_t block = std::max<size_t>(plan.block, 1);
  const size_t parts = (n + part - 1) / part;
  std::vector<size_t> cuts(parts + 1, n);
  cuts[0] = 0;
  for (size_t k = 1; k < parts; ++k) cuts[k] = std::max(cuts[k - 1], cut_at(text, k * part));

  std::vector<PartFound> found(parts);
  std::atomic<size_t> next{0};
  // The first part (in text order) whose search ended on a match or a
  // failure: later parts need no search.
  std::atomic<size_t> first{parts};
  std::atomic<bool> valid{true};

  const auto settle = [&](size_t k) {
    size_t seen = first.load();
    while (k < seen && !first.compare_exchange_weak(seen, k)) {
    }
  };
  const auto run_part = [&](size_t k) {
    const size_t lo = cuts[k], hi = cuts[k + 1];
    // A match may start at the very end of the text, so the last part
    // searches up to and including it.
    bool search = from < hi || (hi == n && from == n);
    for (size_t b = lo; b < hi && (search || check_utf8);) {
      const size_t e = b + block < hi ? cut_at(text, b + block) : hi;
      if (check_utf8) {
        if (!valid.load(std::memory_order_relaxed)) return;
        if (!is_utf8(text.substr(b, e - b))) {
          valid = false;
          return;
        }
      }
      if (search && k > first.load(std::memory_order_relaxed)) search = false;
      const size_t s = std::max(b, from);
      if (search && (s < e || (e == n && s == n))) {
        PartFound& f = found[k];
        f.rc = pcre2_find_until(pattern, text, s, e == n ? n : e - 1, f.start, f.end, options);
        if (f.rc != 0) {
          settle(k);
          search = false;
        }
      }
      b = e;
    }
  };
  const auto work = [&] {
    for (;;) {
      const size_t k = next.fetch_add(1);
      if (k >= parts) return;
      if (check_utf8 && !valid.load(std::memory_order_relaxed)) return;
      // Parts are taken in order, so none after this one needs a search.
      if (!check_utf8 && k > first.load()) return;
      run_part(k);
    }
  };

  unsigned threads = plan.threads ? plan.threads : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  threads = static_cast<unsigned>(std::min<size_t>(threads, parts));
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads: the ones there are share the parts.
  }
  work();
  for (auto& t : helpers) t.join();

  answer.valid = !check_utf8 || valid.load();
  if (const size_t k = first.load(); k < parts) {
    answer.rc = found[k].rc;
    answer.start = found[k].start;
    answer.end = found[k].end;
  }
  return answer;
}

}  // namespace pellucor
