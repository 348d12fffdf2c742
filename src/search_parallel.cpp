#include "src/search_parallel.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "src/encodings.h"
#include "src/search.h"
#include "src/search_pcre2.h"
#include "src/search_utf8.h"

namespace pellucor {

namespace {

struct PartFound {
  int rc = 0;
  size_t start = 0;
  size_t end = 0;
};

// A pattern that reads the text as UTF-8 without guarding against bad
// sequences is given checked text only, so it need not check it again.
uint32_t match_options(const Pcre2Pattern& pattern) {
  return (pattern.options & PCRE2_UTF) && !(pattern.options & PCRE2_MATCH_INVALID_UTF) ? PCRE2_NO_UTF_CHECK : 0;
}

// The end of the block that starts at `b` in a part that ends at `hi`.
size_t block_end(std::string_view text, size_t b, size_t block, size_t hi) {
  return b + block < hi ? search_cut_at(text, b + block) : hi;
}

// Checks a block unless another one was found bad: false when the part is
// to stop, `valid` then false.
bool block_valid(std::string_view bytes, std::atomic<bool>& valid) {
  if (!valid.load(std::memory_order_relaxed)) return false;
  if (is_utf8(bytes)) return true;
  valid = false;
  return false;
}

unsigned thread_count(const ParallelFindPlan& plan, size_t parts) {
  const unsigned threads =
      plan.threads ? plan.threads : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<unsigned>(std::min<size_t>(threads, parts));
}

// Runs `work` on `threads` threads, this one included, and waits for all.
template <class Work>
void run_on_threads(unsigned threads, const Work& work) {
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads: the ones there are share the parts.
  }
  work();
  for (auto& t : helpers) t.join();
}

// The cuts of a text into parts of about `part` bytes: parts + 1 offsets.
std::vector<size_t> part_cuts(std::string_view text, size_t part) {
  const size_t n = text.size();
  const size_t parts = (n + part - 1) / part;
  std::vector<size_t> cuts(parts + 1, n);
  cuts[0] = 0;
  for (size_t k = 1; k < parts; ++k) cuts[k] = std::max(cuts[k - 1], search_cut_at(text, k * part));
  return cuts;
}

// Where an enumeration of matches stands: the start of its next search, the
// end of the last match it counted, whether it is over, and its count.
struct Walk {
  size_t pos = 0;
  std::optional<size_t> previous_end;
  bool ended = false;
  uint64_t count = 0;
};

// A match an enumeration found, whether it counted it, and its count after it.
struct Seen {
  size_t start = 0;
  size_t end = 0;
  bool counted = false;
  uint64_t count = 0;
};

// Takes the walk over the matches that start before `hi` (up to and
// including the end of the text when `hi` is its size), giving each to
// `on_match(seen)`, which returns false to stop there (the walk is then left
// as it was before that match). Returns PCRE2's failure, 1 when stopped,
// else 0. A walk that stops finding before `hi` stands at `hi`: the next
// search from there finds what one from where it was would.
//
// With `line_required` (every match holds a run that it finds, and no match
// holds a line feed) the expression runs only on the lines that hold the
// run: a match lies within its line, so the others hold none. Where a match
// may start does not depend on where a search starts (the pattern has no
// "\G"), so searching such a line from its start finds what a search from
// further back would.
template <class OnMatch>
int walk_to(const Pcre2Pattern& pattern, std::string_view text, Walk& w, size_t hi, uint32_t options,
            const OnMatch& on_match, const AsciiRun* line_required = nullptr) {
  const size_t n = text.size();
  const size_t last = hi == n ? n : hi - 1;
  const auto stop = [&] {
    if (hi == n)
      w.ended = true;
    else
      w.pos = hi;
  };
  while (!w.ended && (w.pos < hi || (hi == n && w.pos == n))) {
    size_t from = w.pos, until = last;
    if (line_required) {
      const std::optional<size_t> run = line_required->find(text, w.pos, last);
      const bool found = run.has_value();
      const size_t rs = run.value_or(last);
      if (!found && hi == n) {  // no match from here on
        w.ended = true;
        break;
      }
      // The line of the run from here on or, without one by `last`, the
      // line that runs over the cut, whose match may hold a run beyond it.
      const size_t before = text.substr(w.pos, rs - w.pos).rfind('\n');
      from = before == std::string_view::npos ? w.pos : w.pos + before + 1;
      if (found) {
        const size_t upto = std::min(last, n - 1);
        const void* end_of_line = std::memchr(text.data() + rs, '\n', upto + 1 - rs);
        if (end_of_line) until = static_cast<size_t>(static_cast<const char*>(end_of_line) - text.data());
      }
    }
    size_t s = 0, e = 0;
    const int rc = pcre2_find_until(pattern, text, from, until, s, e, options);
    if (rc < 0) return rc;
    if (rc == 0) {
      if (until == last) {
        stop();
        break;
      }
      w.pos = until;  // the line feed: nothing starts in that line from here on
      continue;
    }
    Seen seen{s, e, !(s == e && w.previous_end && *w.previous_end == s), w.count};
    if (seen.counted) ++seen.count;
    if (!on_match(seen)) return 1;
    w.count = seen.count;
    if (seen.counted) w.previous_end = e;
    if (s == e) {
      const auto next = next_char_position(text, s);
      if (next)
        w.pos = *next;
      else
        w.ended = true;
    } else {
      w.pos = e;
    }
  }
  return 0;
}

// What a part's own count, from its start, found.
struct PartCount {
  int rc = 0;
  Walk walk;
  std::vector<Seen> first;  // its first matches, to meet the real enumeration in
};

constexpr size_t kSeenKept = 64;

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
  const uint32_t options = match_options(pattern);
  if (n == 0) {
    answer.rc = pcre2_find_until(pattern, text, from, 0, answer.start, answer.end, options);
    return answer;
  }
  const size_t block = std::max<size_t>(plan.block, 1);
  const std::vector<size_t> cuts = part_cuts(text, std::max<size_t>(plan.part, 1));
  const size_t parts = cuts.size() - 1;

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
      const size_t e = block_end(text, b, block, hi);
      if (check_utf8 && !block_valid(text.substr(b, e - b), valid)) return;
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

  run_on_threads(thread_count(plan, parts), work);

  answer.valid = !check_utf8 || valid.load();
  if (const size_t k = first.load(); k < parts) {
    answer.rc = found[k].rc;
    answer.start = found[k].start;
    answer.end = found[k].end;
  }
  return answer;
}

ParallelCount parallel_count(const Pcre2Pattern& pattern, std::string_view text, bool check_utf8,
                             const ParallelFindPlan& plan, const AsciiRun* line_required) {
  ParallelCount answer;
  // An empty text has no part, and no match is counted in it.
  const uint32_t options = match_options(pattern);
  const size_t block = std::max<size_t>(plan.block, 1);
  const std::vector<size_t> cuts = part_cuts(text, std::max<size_t>(plan.part, 1));
  const size_t parts = cuts.size() - 1;

  std::vector<PartCount> counted(parts);
  std::atomic<size_t> next{0};
  std::atomic<bool> valid{true};
  std::atomic<bool> failed{false};
  const auto run_part = [&](size_t k) {
    PartCount& p = counted[k];
    p.walk.pos = cuts[k];
    p.first.reserve(kSeenKept);
    const auto keep = [&](const Seen& seen) {
      if (p.first.size() < kSeenKept) p.first.push_back(seen);
      return true;
    };
    for (size_t b = cuts[k], hi = cuts[k + 1]; b < hi;) {
      const size_t e = block_end(text, b, block, hi);
      if (check_utf8 && !block_valid(text.substr(b, e - b), valid)) return;
      p.rc = walk_to(pattern, text, p.walk, e, options, keep, line_required);
      if (p.rc < 0) {
        failed = true;
        return;
      }
      b = e;
    }
  };
  const auto work = [&] {
    for (;;) {
      const size_t k = next.fetch_add(1);
      if (k >= parts || failed.load(std::memory_order_relaxed) || !valid.load(std::memory_order_relaxed)) return;
      run_part(k);
    }
  };
  run_on_threads(thread_count(plan, parts), work);

  answer.valid = !check_utf8 || valid.load();
  if (!answer.valid) return answer;
  if (failed.load()) {
    answer.rc = -1;
    for (const PartCount& p : counted)
      if (p.rc < 0) answer.rc = p.rc;
    return answer;
  }

  // The real enumeration, part after part: where it enters a part as the
  // part's own count did (at its start, the match before neither running
  // over the cut nor ending on it), it goes on as that count did.
  Walk real;
  for (size_t k = 0; k < parts && !real.ended; ++k) {
    const PartCount& p = counted[k];
    const size_t lo = cuts[k];
    if (real.pos == lo && !(real.previous_end && *real.previous_end == lo)) {
      real.count += p.walk.count;
      real.pos = p.walk.pos;
      real.ended = p.walk.ended;
      if (p.walk.previous_end) real.previous_end = p.walk.previous_end;
      continue;
    }
    Walk w = real;
    w.count = 0;
    size_t j = 0;
    const Seen* met = nullptr;
    const int rc = walk_to(pattern, text, w, cuts[k + 1], options, [&](const Seen& seen) {
      while (j < p.first.size() && p.first[j].start < seen.start) ++j;
      if (j < p.first.size() && p.first[j].start == seen.start && p.first[j].end == seen.end &&
          p.first[j].counted == seen.counted) {
        met = &p.first[j];
        return false;
      }
      return true;
    }, line_required);
    if (rc < 0) {
      answer.rc = rc;
      return answer;
    }
    if (met) {
      // From the match both saw on, the two enumerations are one.
      real.count += w.count + (met->counted ? 1 : 0) + (p.walk.count - met->count);
      real.pos = p.walk.pos;
      real.ended = p.walk.ended;
      real.previous_end = p.walk.previous_end;
    } else {
      w.count += real.count;
      real = w;
    }
  }
  answer.count = real.count;
  return answer;
}

}  // namespace pellucor
