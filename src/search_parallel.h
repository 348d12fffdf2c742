// One forward find over a large text, shared out between threads.
//
// The text is cut at character starts into parts that the threads take in
// text order. Each part is read block by block: a block is checked for UTF-8
// (when the caller needs to know) and then searched while it is still in the
// cache, so the text goes through memory once. A block is searched from its
// start over the whole text (look-behind and look-ahead see the real text
// around it) for matches that start inside the block, so the first match of
// a part is the leftmost match of the whole text at or after the part's
// start, and the answer is the first part's match in text order. Parts after
// the one that found a match are searched no further, but are still checked
// when the check was asked for. Every thread has ended when the call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellucor {

struct Pcre2Pattern;
struct AsciiRun;

// How the find is shared out; tests make every size small.
struct ParallelFindPlan {
  size_t min_size = size_t{16} << 20;  // smaller texts are searched on one thread, as before
  size_t part = size_t{2} << 20;       // bytes a thread takes at a time
  size_t block = size_t{128} << 10;    // bytes checked then searched at a time
  unsigned threads = 0;                // 0: one per processor, at most 8
};

struct ParallelFound {
  // 1 a match [start, end), 0 none, negative: PCRE2 failed in a part at or
  // before the first match (the caller searches on one thread as before).
  int rc = 0;
  size_t start = 0;
  size_t end = 0;
  bool valid = true;  // with check_utf8: the whole text is valid UTF-8; when false rc means nothing
};

// Whether `pattern` can be searched in parts: it has JIT code, was compiled
// with PCRE2_USE_OFFSET_LIMIT, and with PCRE2_MATCH_INVALID_UTF unless the
// text is known to be valid UTF-8.
bool parallel_find_ready(const Pcre2Pattern& pattern, bool text_known_valid);

// The match pcre2_find(pattern, text, from) gives (`from` a character
// start), and with `check_utf8` whether the whole text is valid UTF-8
// (utf8_is_valid's answer).
ParallelFound parallel_find(const Pcre2Pattern& pattern, std::string_view text, size_t from, bool check_utf8,
                            const ParallelFindPlan& plan = {});

struct ParallelCount {
  // 0 counted, negative: PCRE2 failed in a part (the caller counts on one
  // thread as before).
  int rc = 0;
  uint64_t count = 0;
  bool valid = true;  // with check_utf8: the whole text is valid UTF-8; when false the count means nothing
};

// How many matches the enumeration of the whole text visits: from the start,
// each search from where the last match ended (one character further after
// an empty match, CR LF being one character), an empty match right at the end
// of the last counted one not counted, and nothing after an empty match that
// is not at a character start. Each part counts from its own start; a part
// whose real enumeration enters it elsewhere (the match before ran over the
// cut, or ended right at it) is counted again from there until it meets a
// match the part's own count saw, after which the two agree.
// With `line_required` (a run every match holds, when no match can hold a
// line feed) only the lines holding that run are searched.
ParallelCount parallel_count(const Pcre2Pattern& pattern, std::string_view text, bool check_utf8,
                             const ParallelFindPlan& plan = {}, const AsciiRun* line_required = nullptr);

}  // namespace pellucor
