/*
 * Turns a query into a SearchMatcher and runs it over UTF-8 text to find, count, mark, list or
 * replace matches. compile_search_query builds the patterns and the ASCII runs that let a search
 * pass over text that cannot match. A Finder then pairs one matcher with one text and answers
 * "next match from here", choosing between PCRE2, the regex engine, a plain byte search and a
 * search in threads. for_each_match drives a Finder over a range and hands the matches to a
 * visitor; the highlighting, marking, collecting and replacing functions are mostly visitors on
 * top of it. FileHitsInRuns does the same for a file that arrives in pieces, called as add for
 * each piece and then finish.
 */
#include "src/search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <algorithm>
#include <cstring>

#include "src/regex_pcre2.h"
#include "src/required_literal.h"
#include "src/search_parallel.h"
#include "src/search_pcre2.h"
#include "src/search_utf8.h"
#include "src/utf8.h"

namespace pellucor {

// compile_search_query fills `literal` in the non-regex modes only, so a regular expression
// reports false here even when its PCRE2 form has JIT code.
bool SearchMatcher::jit() const { return literal && literal->jit; }

namespace {

Failure bad_range() { return failure_es("Intervalo fuera del texto UTF-8."); }
Failure bad_position() { return failure_es("Posición fuera del texto UTF-8."); }

// The character is read as a hex digit first and checked against the base last, so '9' in base 8
// gives 9 and then -1, and 'f' in base 10 gives 15 and then -1.
int digit_value(char c, int base) {
  int v;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  else
    return -1;
  return v < base ? v : -1;
}

// One search over one text: the next match from a position, with the
// formatted replacement for regular expressions that were given a format.
// With a plan, searches over a large text are shared out between threads
// (src/search_parallel.h).
class Finder {
 public:
  // Decides up front which searcher find() will use. A regular expression gets PCRE2, the engine,
  // or both when there is a format; a literal gets its pattern and perhaps its byte run.
  // `checked_utf8` is the caller's word that the text is valid UTF-8, and the check is skipped on
  // the strength of it.
  static Result<Finder> make(const SearchMatcher& m, std::string_view text,
                             std::optional<std::string_view> format = std::nullopt, bool checked_utf8 = false,
                             const ParallelFindPlan* plan = nullptr) {
    Finder f;
    f.text_ = text;
    // The plan is kept only for a text large enough for it, so a non-null plan_ later means both
    // that a plan was given and that the size qualifies.
    if (plan && !text.empty() && text.size() >= plan->min_size) f.plan_ = plan;
    if (m.mode == SearchMode::Regex) {
      f.handle_ = &m.regex;
      if (m.one_line) f.line_run_ = m.ascii_required.get();
      // Three states: valid, not valid, and not known. It stays unset when there is no PCRE2 form
      // and the caller made no promise, and the engine is handed that as it is.
      std::optional<bool> valid;
      if (checked_utf8) valid = true;
      if (m.pcre2) {
        // A large text is checked while it is searched, on its first search.
        if (!checked_utf8 && !format && f.plan_ && parallel_find_ready(*m.pcre2, false)) {
          f.pcre2_ = m.pcre2.get();
          f.unchecked_ = true;
          return f;
        }
        valid = checked_utf8 || utf8_is_valid(text);
      }
      // PCRE2 is given valid text only; the engine reports the rest. With a
      // format the engine still formats each match that PCRE2 found.
      if (valid == true) f.pcre2_ = m.pcre2.get();
      // Without a format the engine is built only when PCRE2 cannot serve, which is when the
      // expression has no PCRE2 form or the text is not valid. With a format both are set: PCRE2
      // locates the match and the engine formats it.
      if (!f.pcre2_ || format) {
        auto matcher = new_regex_matcher(m.regex, text, format, valid);
        if (!matcher) return matcher.error();
        f.regex_.emplace(std::move(*matcher));
      }
    } else {
      f.pattern_ = m.literal.get();
      // On text known to be UTF-8 a literal that is an ASCII run is looked
      // for as bytes.
      if (m.literal_is_run && checked_utf8) f.literal_run_ = m.ascii_required.get();
    }
    return f;
  }

  // The leftmost match starting at or after `pos` (a valid position).
  MatchResult find(size_t pos) {
    // When the engine could not be built after the deferred check, neither pcre2_ nor regex_ is
    // set, and pattern_ is null for an expression. Returning the stored failure keeps later calls
    // from reaching the literal search below.
    if (failure_) return *failure_;
    std::optional<ParallelFound> shared;
    if (unchecked_) {
      // The text's check and this first search in one pass; a text that is
      // not valid UTF-8 gets the engine's answer for it.
      unchecked_ = false;
      // The `true` asks for the text to be checked during the search. The answer is kept in
      // `shared`, so the code below uses it instead of searching a second time.
      shared = parallel_find(*pcre2_, text_, pos, true, *plan_);
      if (!shared->valid) {
        pcre2_ = nullptr;
        auto matcher = new_regex_matcher(*handle_, text_, std::nullopt, false);
        if (!matcher) return *(failure_ = matcher.error());
        regex_.emplace(std::move(*matcher));
      }
    }
    if (pcre2_) {
      // PCRE2_NO_UTF_CHECK also turns off PCRE2's own test of the start offset, so a position
      // inside a character has to be refused here.
      if (!is_char_start(text_, pos))
        return failure_es("Posición fuera del texto UTF-8");
      // Skipped when the unchecked pass above has already answered, and when a format is in use,
      // since regex_ is then set.
      if (!shared && !regex_ && plan_ && parallel_find_ready(*pcre2_, true))
        shared = parallel_find(*pcre2_, text_, pos, false, *plan_);
      Match m;
      int rc = 0;
      // A negative code from the threads is not reported: the search is run again on this thread,
      // and that result decides.
      if (shared && shared->rc >= 0) {
        rc = shared->rc;
        m = Match{shared->start, shared->end};
      } else {
        rc = line_run_ ? find_on_lines(pos, m) : pcre2_find(*pcre2_, text_, pos, m.start, m.end, PCRE2_NO_UTF_CHECK);
      }
      if (rc == 0) return std::optional<Match>();
      // The same match, found again by the engine from its start, formats
      // the replacement.
      if (rc > 0) return regex_ ? engine_find(m.start) : std::optional<Match>(m);
      // Past PCRE2's own limits the engine answers, as it would have.
      pcre2_ = nullptr;
      // With a format the engine already exists. Otherwise it is built now and told the text is
      // valid, because PCRE2 would not have been searching it if it were not. As pcre2_ is now
      // null, later calls go straight to the engine.
      if (!regex_) {
        auto matcher = new_regex_matcher(*handle_, text_, std::nullopt, true);
        if (!matcher) return matcher.error();
        regex_.emplace(std::move(*matcher));
      }
    }
    if (regex_) return engine_find(pos);
    Match m;
    // Starting at -1 means "not answered yet", so the search on one thread below runs both when no
    // threads were used and when they failed.
    int rc = -1;
    if (literal_run_ && !plan_) {
      // The bytes themselves: an ASCII run lies on whole characters.
      const size_t k = literal_run_->bytes.size();
      // The first test keeps the subtraction from wrapping around. In a text of 5 bytes with a run
      // of 3, position 2 is the last that leaves room, and 5 - 3 = 2 is also the last start passed
      // to the run's search.
      if (pos > text_.size() || text_.size() - pos < k) return std::optional<Match>();
      const std::optional<size_t> at = literal_run_->find(text_, pos, text_.size() - k);
      if (!at) return std::optional<Match>();
      return std::optional<Match>(Match{*at, *at + k});
    }
    if (plan_ && parallel_find_ready(*pattern_, false)) {
      const ParallelFound r = parallel_find(*pattern_, text_, pos, false, *plan_);
      rc = r.rc;
      m = Match{r.start, r.end};
    }
    // A failure in parts is left to the search on one thread.
    if (rc < 0) rc = pcre2_find(*pattern_, text_, pos, m.start, m.end);
    if (rc == 0) return std::optional<Match>();
    if (rc < 0) return failure(pcre2_match_failure_text(rc));
    return std::optional<Match>(m);
  }

  // The formatted text of the last match the engine found, empty if it found none. It is a view of
  // a buffer that the next find() may overwrite, so copy it to keep it.
  std::string_view replacement() const { return replacement_; }
  std::string_view text() const { return text_; }

 private:
  // pcre2_find on the lines that hold the run every match holds, when no
  // match can hold a line feed: a match lies within its line, so the other
  // lines hold none (as the count in parts reads them, src/search_parallel.h).
  int find_on_lines(size_t pos, Match& m) {
    // With run "foo" in "ab\ncd foo\nef" and pos 0, the run is at 6, the line feed before it at 2
    // and the one after it at 9. PCRE2 is asked from 3 with limit 9, and the first line is never
    // tried. Without a hit the walk goes on from 9.
    const size_t n = text_.size();
    while (pos < n) {
      const std::optional<size_t> run = line_run_->find(text_, pos, n - 1);
      if (!run) return 0;
      // The line feed is looked for no further back than `pos`, so when `pos` is in mid-line the
      // search begins at `pos` and cannot return a match before it.
      const size_t before = text_.substr(pos, *run - pos).rfind('\n');
      const size_t from = before == std::string_view::npos ? pos : pos + before + 1;
      const size_t after = text_.find('\n', *run);
      const size_t until = after == std::string_view::npos ? n : after;
      // The whole text is passed, with bounds, instead of the line alone, so the pattern can still
      // look at what stands before `from`. A failure is returned like a match, and find() then
      // turns to the engine.
      const int rc = pcre2_find_until(*pcre2_, text_, from, until, m.start, m.end, PCRE2_NO_UTF_CHECK);
      if (rc != 0) return rc;
      pos = until;
    }
    return 0;
  }

  // Stores the match's replacement as a side effect, which is why find() sends PCRE2's matches
  // through here when a format was given.
  MatchResult engine_find(size_t pos) {
    auto r = next_regex_match(*regex_, pos);
    if (!r) return r.error();
    if (!*r) return std::optional<Match>();
    replacement_ = std::move((*r)->replacement);
    return std::optional<Match>(Match{(*r)->start, (*r)->end});
  }

  // A Finder borrows the text, the patterns, the runs and the plan. The text, the SearchMatcher
  // and the plan must outlive it.
  std::string_view text_;
  // Set in the literal modes and null for a regular expression; pcre2_ and regex_ are the other
  // way round.
  const Pcre2Pattern* pattern_ = nullptr;
  // Cleared for good once the engine takes over, because the text was not valid or PCRE2 gave a
  // failure.
  const Pcre2Pattern* pcre2_ = nullptr;
  // Kept so that the engine can still be built in the middle of a search.
  const RegexHandle* handle_ = nullptr;
  std::optional<RegexMatcher> regex_;
  const ParallelFindPlan* plan_ = nullptr;
  bool unchecked_ = false;  // pcre2_ set, the text not checked yet
  const AsciiRun* line_run_ = nullptr;  // SearchMatcher::ascii_required of a query whose matches stay on one line
  const AsciiRun* literal_run_ = nullptr;  // the same, of a literal that is all of it
  std::optional<Failure> failure_;
  std::string replacement_;
};

// A range that starts at the end of the text can only be the empty one there, and it is accepted
// without looking at a character. Otherwise both ends must lie on character starts, so that no
// match is cut inside a character.
bool range_ok(std::string_view text, size_t start, size_t end) {
  if (end > text.size() || start > end) return false;
  if (start == text.size()) return true;
  return is_char_start(text, start) && is_char_start(text, end);
}

// The replacement of one match for the literal modes.
std::string literal_replacement(const SearchMatcher& m, std::string_view typed) {
  return m.mode == SearchMode::Extended ? expand_extended_escapes(typed) : std::string(typed);
}

}  // namespace

// Turns typed escapes into the characters they name: `a\x41\t` becomes "aA" and a tab. A number
// names a code point and not a raw byte, so `\xE9` is appended as U+00E9. Input never fails;
// whatever is not a complete escape is kept as typed.
std::string expand_extended_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) {  // a backslash at the very end
      out += '\\';
      ++i;
      continue;
    }
    const char letter = text[i + 1];
    switch (letter) {
      // Appends a real NUL byte. The result has to be handled by its length, not as a C string.
      case '0': out += '\0'; i += 2; continue;
      case '\\': out += '\\'; i += 2; continue;
      case 'n': out += '\n'; i += 2; continue;
      case 'r': out += '\r'; i += 2; continue;
      case 't': out += '\t'; i += 2; continue;
      default: break;
    }
    int base = 0;
    size_t digits = 0;
    switch (letter) {
      case 'b': base = 2; digits = 8; break;
      case 'o': base = 8; digits = 3; break;
      case 'd': base = 10; digits = 3; break;
      case 'x': base = 16; digits = 2; break;
      case 'u': base = 16; digits = 4; break;
      default: break;
    }
    // The escape needs its full number of digits: `\x4` at the end of the text would need 4
    // characters where 3 are left, so it is treated as malformed.
    if (base != 0 && i + 2 + digits <= text.size()) {
      uint32_t value = 0;
      bool ok = true;
      for (size_t k = 0; k < digits && ok; ++k) {
        const int v = digit_value(text[i + 2 + k], base);
        if (v < 0) ok = false;
        // After a bad digit the -1 is still added in, but `ok` is false by then, which ends the
        // loop and leaves the value unused. The largest values are 255, 511, 999 and 0xFFFF, so
        // nothing overflows.
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(v);
      }
      if (ok && !(value >= 0xD800 && value <= 0xDFFF) && value <= 0x10FFFF) {
        append_utf8(out, static_cast<char32_t>(value));
        i += 2 + digits;
        continue;
      }
    }
    if (base != 0) {
      // A malformed escape: the backslash and the letter stay, and the
      // would-be digits are read again as ordinary text.
      out += '\\';
      out += letter;
      i += 2;
      continue;
    }
    // Any other character is kept together with its backslash.
    const size_t len = std::min(utf8_lead_length(static_cast<unsigned char>(letter)), text.size() - (i + 1));
    // The length covers a whole multi-byte character, cut at the end of the text, so a backslash
    // before an accented letter leaves both unchanged.
    out += '\\';
    out.append(text.substr(i + 1, len));
    i += 1 + len;
  }
  return out;
}

namespace {

// The PCRE2 pattern that finds `literal` as it is (caseless unless match_case).
Result<std::shared_ptr<const Pcre2Pattern>> literal_pattern(std::string_view literal, bool match_case,
                                                            bool whole_word) {
  // Pattern characters are escaped one by one, so a query "a.b" becomes `a\.b` and finds only a
  // real dot.
  std::string pattern;
  pattern.reserve(literal.size() * 2 + 24);
  for (char c : literal) {
    if (is_pattern_meta(c)) pattern += '\\';
    pattern += c;
  }
  // Lookarounds are used in place of `\b` so that a literal may begin or end with a non-word
  // character: "-x" is found in " -x ", where `\b` would demand a word character before the dash.
  // PCRE2_UCP makes `\w` cover letters beyond ASCII.
  if (whole_word) pattern = "(?<!\\w)(?:" + pattern + ")(?!\\w)";
  // PCRE2_MATCH_INVALID_UTF lets a literal be searched in text nobody has checked. PCRE2 accepts
  // an offset limit at match time only if PCRE2_USE_OFFSET_LIMIT was given at compile time.
  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT;
  if (!match_case) options |= PCRE2_CASELESS;
  return compile_pcre2(pattern, options);
}

// The ASCII run of a literal (see SearchMatcher::ascii_required), or none.
std::shared_ptr<const AsciiRun> ascii_run_of(std::string_view literal, bool match_case) {
  // A null result means only that there is no shortcut: callers test for it and search without
  // one.
  auto run = std::make_shared<AsciiRun>();
  run->bytes = longest_ascii_run(literal, match_case);
  run->match_case = match_case;
  if (run->bytes.empty()) return nullptr;
  if (!match_case) {
    std::string pattern;
    for (char c : run->bytes) {
      if (is_pattern_meta(c)) pattern += '\\';
      pattern += c;
    }
    // Without PCRE2_UTF the pattern reads bytes, and any text may be given to it.
    auto compiled = compile_pcre2(pattern, PCRE2_CASELESS | PCRE2_USE_OFFSET_LIMIT);
    // AsciiRun::find dereferences `caseless` whenever case is ignored, so a run without its
    // pattern must not be handed out. Losing the run costs speed, not matches.
    if (!compiled) return nullptr;
    run->caseless = std::move(*compiled);
  }
  return run;
}

#if defined(__x86_64__)
// The bytes' first and last characters compared 32 places at a time, the
// rest only where both are there.
__attribute__((target("avx2"))) size_t find_run_avx2(std::string_view text, size_t from, size_t last,
                                                     std::string_view run) {
  // Finds the leftmost start in [from, last]. The run must not be empty, which ascii_run_of sees
  // to, and the processor must have AVX2, which the caller tests.
  const size_t k = run.size(), n = text.size();
  const __m256i first = _mm256_set1_epi8(run[0]);
  const __m256i final = _mm256_set1_epi8(run[k - 1]);
  const char* p = text.data();
  size_t i = from;
  // The second load begins k - 1 bytes further on, and the condition keeps its 32 bytes inside the
  // text. With k = 3 and n = 40 the block at 0 needs 34 bytes and is read; the one at 32 would
  // need 66, so the rest goes to the plain search.
  for (; i <= last && i + k - 1 + 32 <= n; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + k - 1));
    auto mask = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, final))));
    // Each set bit is a place where the first and last characters both fit. Bits are taken from
    // the lowest up, so the first place confirmed is the leftmost.
    while (mask) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (at > last) return std::string_view::npos;
      // The ends are already known to be equal, so only the k - 2 bytes between them are compared.
      // Testing k <= 2 first keeps k - 2 from wrapping around for a run of one byte.
      if (k <= 2 || std::memcmp(p + at + 1, run.data() + 1, k - 2) == 0) return at;
      // Clears the lowest set bit, moving on to the next candidate.
      mask &= mask - 1;
    }
  }
  if (i > last) return std::string_view::npos;
  // The plain search knows nothing of `last`, so what it finds has to be tested against it.
  const size_t at = text.find(run, i);
  return at <= last ? at : std::string_view::npos;
}
#endif

}  // namespace

std::optional<size_t> AsciiRun::find(std::string_view text, size_t from, size_t last) const {
  // `last` is the highest start allowed, itself included, not the end of the area searched. The
  // run's own bytes may reach past it.
  if (from > text.size() || from > last) return std::nullopt;
  if (!match_case) {
    size_t start = 0, end = 0;
    const int rc = pcre2_find_until(*caseless, text, from, last, start, end);
    if (rc == 0) return std::nullopt;
    // Claiming the run is at `from` makes the caller search there in full. Reporting "not found"
    // would let it skip text that may hold a match.
    return rc > 0 ? start : from;  // a failure: searched as though the run were there
  }
  size_t at = std::string_view::npos;
#if defined(__x86_64__)
  // The processor is asked once, on the first case-sensitive search, and the answer is kept for
  // the rest.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    at = find_run_avx2(text, from, last, bytes);
    return at == std::string_view::npos ? std::nullopt : std::optional<size_t>(at);
  }
#endif
  at = text.find(bytes, from);
  if (at == std::string_view::npos || at > last) return std::nullopt;
  return at;
}

namespace {

}  // namespace

// Fails on an empty query, or when the engine refuses the expression or the literal's pattern does
// not compile. For an expression the required literal, its run and the PCRE2 form are extras: if
// one cannot be made its field stays unset, and the search does without it.
Result<SearchMatcher> compile_search_query(std::string_view query, uint32_t flags) {
  if (query.empty()) return failure_es("Escriba el texto que desea buscar.");
  const bool match_case = flags & kSearchMatchCase;
  SearchMatcher matcher;
  matcher.mode = search_mode(flags);
  if (matcher.mode == SearchMode::Regex) {
    auto handle = compile_regex(query, match_case, flags & kSearchDotAll);
    if (!handle) return handle.error();
    matcher.regex = std::move(*handle);
    if (auto literal = required_literal(query, match_case)) {
      if (auto required = literal_pattern(*literal, match_case, false)) matcher.required = std::move(*required);
      matcher.ascii_required = ascii_run_of(*literal, match_case);
      // Worked out only when a required literal exists, because both flags are used together with
      // its run. line_local is the stricter one: a line may then be searched cut off from its
      // neighbours.
      matcher.one_line = matches_stay_on_one_line(query, flags & kSearchDotAll);
      matcher.line_local = matcher.one_line && matches_depend_on_their_line(query, flags & kSearchDotAll);
    }
    if (auto form = pcre2_form(query, match_case, flags & kSearchDotAll))
      // JIT code safe on text not checked yet, so that a large text can be
      // checked and searched in one pass; on valid text the matches are the
      // same. Without JIT code the interpreter would check the text again at
      // every call in that mode, so it is given checked text only, as before.
      if (auto compiled = compile_pcre2(*form, PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT)) {
        matcher.pcre2 = std::move(*compiled);
        // Should the second compile fail as well, the first pattern stays in place.
        if (!matcher.pcre2->jit)
          if (auto checked = compile_pcre2(*form, PCRE2_UTF | PCRE2_USE_OFFSET_LIMIT)) matcher.pcre2 = std::move(*checked);
      }
    return matcher;
  }
  std::string literal = matcher.mode == SearchMode::Extended ? expand_extended_escapes(query) : std::string(query);
  auto compiled = literal_pattern(literal, match_case, flags & kSearchWholeWord);
  if (!compiled) return compiled.error();
  matcher.literal = std::move(*compiled);
  matcher.ascii_required = ascii_run_of(literal, match_case);
  // Tested after the escapes are expanded, so `\n` typed in Extended mode counts as a line break
  // here.
  matcher.line_local = literal.find_first_of("\r\n") == std::string::npos;
  // Finding the run is the same as finding the match only if case counts, no word boundary is
  // asked for and the run is the entire literal. "café" fails the last test, as its final letter
  // is not ASCII.
  matcher.literal_is_run = match_case && !(flags & kSearchWholeWord) && matcher.ascii_required &&
                           matcher.ascii_required->bytes == literal;
  return matcher;
}

// Steps over "\r\n" as one character: in "a\r\nb" position 1 leads to 3. There is no next position
// at the end of the text or from inside a character.
std::optional<size_t> next_char_position(std::string_view text, size_t position) {
  if (position >= text.size() || !is_char_start(text, position)) return std::nullopt;
  if (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n') return position + 2;
  return next_char_boundary(text, position);
}

// The high bit of `mode` means backwards. Otherwise 0 searches from the selection's start, so the
// selected match can be found again, and another value starts one character later. With 4 to 7
// selected in "foo foo", mode 0 finds that word again, while mode 1 starts at 5 and wraps to the
// first.
MatchResult find_from_selection(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                                uint8_t mode) {
  const size_t length = text.size();
  // The comparison with `length` comes first, so the byte at the end of the text is never read.
  auto boundary = [&](size_t p) { return p == length || p == 0 || (static_cast<unsigned char>(text[p]) & 0xC0) != 0x80; };
  if (start > end || end > length || !boundary(start) || !boundary(end))
    return failure_es("Selección fuera del documento.");
  const bool backwards = (mode & 0x80) != 0;
  size_t from = start;
  if (backwards) {
    // With nothing before the selection's end, the backward search starts from the end of the
    // text.
    from = length;
    if (end > 0) {
      from = end - 1;
      // Goes back to the start of the selection's last character, at most three steps because a
      // UTF-8 character has at most four bytes. The selected match ends after that point, so it is
      // not returned again.
      for (int k = 0; k < 3 && from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80; ++k) --from;
    }
  } else if (mode != 0) {
    // From the end of the text there is no next character, and the search starts over at 0.
    from = next_char_position(text, start).value_or(0);
  }
  return find_match_from(matcher, text, from, backwards, true);
}

// Visits the matches of a range in order, without overlaps. The visitor ends the walk by returning
// false, and that still counts as success. A failure in mid-walk is returned after earlier matches
// were visited, so visitors must cope with partial results.
Status for_each_match(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                      const MatchVisitor& visit, std::optional<std::string_view> format, bool checked_utf8) {
  if (!range_ok(text, start, end)) return bad_range();
  // An empty range has no matches, not even an empty one.
  if (start == end) return {};
  const bool regex = matcher.mode == SearchMode::Regex;
  // A regular expression sees the range end as the end of the text.
  auto finder =
      Finder::make(matcher, regex ? text.substr(0, end) : text, regex ? format : std::nullopt, checked_utf8);
  if (!finder) return finder.error();
  const std::string_view searched = finder->text();
  // A range without the text every match holds has no match. (Only valid
  // UTF-8 gets this far: the expression would have reported the rest.)
  if (regex && matcher.required) {
    size_t at = 0, at_end = 0;
    // Only a clear "not found" ends the work here. A negative code is ignored and the full search
    // decides.
    if (pcre2_find(*matcher.required, searched, start, at, at_end) == 0) return {};
  }
  std::optional<size_t> previous_end;
  size_t pos = start;
  for (;;) {
    auto found = finder->find(pos);
    if (!found) return found.error();
    if (!*found) break;
    const Match m = **found;
    // The literal modes search the whole text, so a match can run past the range's end; the walk
    // stops there.
    if (m.end > end) break;
    // An empty match right where the previous one ended is not reported. For `x*` over "axb" the
    // visits are 0-0, 1-2 and 3-3; the empty match at 2 touches 1-2 and is dropped.
    const bool skip = m.empty() && previous_end && *previous_end == m.start;
    if (!skip) {
      if (!visit(m, finder->replacement())) break;
      previous_end = m.end;
    }
    if (m.empty()) {
      // After an empty match the position has to move on by one character, or the same match would
      // be found without end.
      auto next = next_char_position(searched, m.start);
      if (!next) break;
      pos = *next;
    } else {
      pos = m.end;
    }
  }
  return {};
}

MatchResult find_match_from(const SearchMatcher& matcher, std::string_view text, size_t position, bool backwards,
                            bool wrap) {
  static const ParallelFindPlan plan;
  return find_match_from(matcher, text, position, backwards, wrap, plan);
}

// Forward, this gives the first match starting at or after `position`. Backward, it gives the one
// ending nearest at or before it, found by walking up from the start of the text. With `wrap` a
// search without a result is repeated once over the whole text.
MatchResult find_match_from(const SearchMatcher& matcher, std::string_view text, size_t position, bool backwards,
                            bool wrap, const ParallelFindPlan& plan) {
  if (!is_char_start(text, position)) return bad_position();
  if (!backwards) {
    auto finder = Finder::make(matcher, text, std::nullopt, false, &plan);
    if (!finder) return finder.error();
    auto found = finder->find(position);
    if (!found || *found || !wrap) return found;
    // The same Finder is used again, so a text checked during the first search is not checked a
    // second time.
    return finder->find(0);
  }
  // Backward: the match ending nearest before or at the position, visiting
  // overlapping matches from the start of the text.
  const bool regex = matcher.mode == SearchMode::Regex;
  // An expression sees `position` as the end of the text. A literal keeps the whole text, so a
  // whole-word search for "cat" up to 3 in "cats" still sees the "s" and rejects it.
  auto finder = Finder::make(matcher, regex ? text.substr(0, position) : text);
  if (!finder) return finder.error();
  std::optional<Match> best;
  size_t p = 0;
  for (;;) {
    auto found = finder->find(p);
    if (!found) return found.error();
    if (!*found || (*found)->start > position) break;
    const Match m = **found;
    // The strict comparison keeps the earliest start among matches with the same end. For `\d+`
    // over "123" the walk gives 0-3, 1-3 and 2-3, and 0-3 stays.
    if (m.end <= position && (!best || m.end > best->end)) best = m;
    // Moves on from the match's start, not its end, so that overlapping matches are seen too.
    auto next = next_char_position(finder->text(), m.start);
    if (!next) break;
    p = *next;
  }
  // Passing false for `wrap` limits this to one repetition.
  if (!best && wrap) return find_match_from(matcher, text, text.size(), true, false);
  return best;
}

MatchResult find_match_in_checked_text(const SearchMatcher& matcher, std::string_view text, size_t position) {
  if (!is_char_start(text, position)) return bad_position();
  // On one thread: a search shared out between threads reads the whole
  // text, this one reads up to its match.
  auto finder = Finder::make(matcher, text, std::nullopt, true);
  if (!finder) return finder.error();
  return finder->find(position);
}

// Continues after an empty match by moving one character first; a search from the same position
// would return that same match again.
MatchResult find_match_after_empty(const SearchMatcher& matcher, std::string_view text, size_t position,
                                   bool backwards, bool wrap) {
  if (!is_char_start(text, position)) return failure_es("Posición inválida.");
  if (backwards) {
    if (position == 0) {
      if (wrap) return find_match_from(matcher, text, text.size(), true, false);
      return std::optional<Match>();
    }
    // Mirrors next_char_position: from 3 in "a\r\nb" the step goes back to 1, not between the two
    // characters of the line break.
    const size_t back = position >= 2 && text[position - 2] == '\r' && text[position - 1] == '\n'
                            ? position - 2
                            : floor_char_boundary(text, position - 1);
    return find_match_from(matcher, text, back, true, wrap);
  }
  if (auto next = next_char_position(text, position)) return find_match_from(matcher, text, *next, false, wrap);
  // A search from 0 already covers the whole text, so it does not need to wrap again.
  if (wrap) return find_match_from(matcher, text, 0, false, false);
  return std::optional<Match>();
}

// `text` is a piece of the document that begins at `offset`, and the view is given document
// positions. With `editor_words` a match is marked only if the view's word at its start has
// exactly the match's bounds.
Status highlight_all_matches(const SearchMatcher& matcher, std::string_view text, size_t offset, bool editor_words,
                             MatchView& view) {
  return for_each_match(matcher, text, 0, text.size(), [&](const Match& m, std::string_view) {
    const size_t s = offset + m.start;
    const size_t e = offset + m.end;
    if (!editor_words || view.word_range_at(s) == std::make_pair(s, e)) view.fill_indicator(kSlotSmartHighlight, s, e);
    return true;
  });
}

// `counter` is added to, not reset, and its starting value counts against the budget. Starting
// from 0 with a budget of 100, match 101 sets `cut` and the counter stays at 100. `current_index`
// counts from 1 and is left alone when the selection is not one of the matches visited.
Status count_find_bar_matches(const SearchMatcher& matcher, std::string_view text, uint64_t& counter,
                              Match selection, uint64_t& current_index, bool highlight, MatchView& view,
                              uint64_t budget, bool& cut) {
  cut = false;
  return for_each_match(matcher, text, 0, text.size(), [&](const Match& m, std::string_view) {
    if (counter >= budget) {
      cut = true;  // one match more than the budget: the count stops here
      return false;
    }
    ++counter;
    if (m == selection) current_index = counter;
    if (highlight) view.fill_indicator(kSlotFindBar, m.start, m.end);
    return true;
  });
}

Status mark_all_matches(const SearchMatcher& matcher, std::string_view text, MatchView& view, int slot) {
  return for_each_match(matcher, text, 0, text.size(), [&](const Match& m, std::string_view) {
    view.fill_indicator(slot, m.start, m.end);
    return true;
  });
}

Status highlight_find_matches(const SearchMatcher& matcher, std::string_view text, MatchView& view) {
  return mark_all_matches(matcher, text, view, kSlotFindHighlight);
}

// Adds to `counter` as it goes, so matches seen before a failure remain counted.
Status count_matches_in_range(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                              uint64_t& counter) {
  return for_each_match(matcher, text, start, end, [&](const Match&, std::string_view) {
    ++counter;
    return true;
  });
}

Status count_all_matches(const SearchMatcher& matcher, std::string_view text, uint64_t& counter) {
  static const ParallelFindPlan plan;
  return count_all_matches(matcher, text, counter, plan);
}

Status count_all_matches(const SearchMatcher& matcher, std::string_view text, uint64_t& counter,
                         const ParallelFindPlan& plan) {
  const bool regex = matcher.mode == SearchMode::Regex;
  const Pcre2Pattern* pattern = regex ? matcher.pcre2.get() : matcher.literal.get();
  // Threads are used only for a text of the plan's size with a pattern ready for it; the remaining
  // cases go to the count on one thread at the end.
  if (pattern && !text.empty() && text.size() >= plan.min_size && range_ok(text, 0, text.size()) &&
      parallel_find_ready(*pattern, false)) {
    // An expression goes to PCRE2 on valid UTF-8 only: the text is checked
    // while it is counted, and the rest is left to the count on one thread.
    const AsciiRun* line_required = regex && matcher.one_line ? matcher.ascii_required.get() : nullptr;
    const ParallelCount counted = parallel_count(*pattern, text, regex, plan, line_required);
    if (counted.valid && counted.rc == 0) {
      size_t at = 0, at_end = 0;
      // The same rule as in for_each_match: no required text, no matches. Applying it here keeps
      // the two ways of counting in agreement.
      if (regex && matcher.required && pcre2_find(*matcher.required, text, 0, at, at_end) == 0) return {};
      counter += counted.count;
      return {};
    }
  }
  return count_matches_in_range(matcher, text, 0, text.size(), counter);
}

// An empty optional means the bytes are not valid UTF-8, and `counter` is then untouched.
// Otherwise the Status inside tells how the count went.
std::optional<Status> count_all_matches_in_utf8(const SearchMatcher& matcher, std::string_view bytes,
                                                uint64_t& counter) {
  static const ParallelFindPlan plan;
  return count_all_matches_in_utf8(matcher, bytes, counter, plan);
}

std::optional<Status> count_all_matches_in_utf8(const SearchMatcher& matcher, std::string_view bytes,
                                                uint64_t& counter, const ParallelFindPlan& plan) {
  const bool regex = matcher.mode == SearchMode::Regex;
  const Pcre2Pattern* pattern = regex ? matcher.pcre2.get() : matcher.literal.get();
  if (pattern && bytes.size() >= plan.min_size && parallel_find_ready(*pattern, false)) {
    const AsciiRun* line_required = regex && matcher.one_line ? matcher.ascii_required.get() : nullptr;
    // Unlike count_all_matches, the check is asked for with literals too, because nothing has yet
    // established that these bytes are valid.
    const ParallelCount counted = parallel_count(*pattern, bytes, true, plan, line_required);
    if (!counted.valid) return std::nullopt;
    if (counted.rc == 0) {
      size_t at = 0, at_end = 0;
      if (regex && matcher.required && pcre2_find(*matcher.required, bytes, 0, at, at_end) == 0) return Status{};
      counter += counted.count;
      return Status{};
    }
    // A failure in parts: the parts not begun, and the rest of the failed
    // one, were not checked; counted on one thread once the text is.
    if (!utf8_is_valid(bytes)) return std::nullopt;
    // Goes directly to the count on one thread; count_all_matches would try the threads that have
    // just failed.
    return count_matches_in_range(matcher, bytes, 0, bytes.size(), counter);
  }
  if (!utf8_is_valid(bytes)) return std::nullopt;
  return count_all_matches(matcher, bytes, counter, plan);
}

// `last_bookmarked_line` belongs to the caller and carries over between calls, so a line with
// several matches gets one bookmark even when they come from separate calls.
Status mark_matches_in_range(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                             uint64_t& counter, MatchView& view, bool bookmark,
                             std::optional<size_t>& last_bookmarked_line) {
  return for_each_match(matcher, text, start, end, [&](const Match& m, std::string_view) {
    ++counter;
    view.fill_indicator(kSlotMark, m.start, m.end);
    if (!bookmark) return true;
    const size_t first = view.line_from_position(m.start);
    size_t last = view.line_from_position(m.end);
    // An end at the very start of a later line does not cover that line.
    if (last > first && view.position_from_line(last) == m.end) --last;
    for (size_t line = first; line <= last; ++line) {
      // Matches arrive in order, so only a match's first line can be the one bookmarked last.
      if (line == first && last_bookmarked_line == line) continue;
      view.add_bookmark(line);
      last_bookmarked_line = line;
    }
    return true;
  });
}

namespace {

Status collect_hits(const SearchMatcher& matcher, std::string_view text, SearchGroup& group, ResultFile file,
                    size_t start, size_t end, const std::set<uint64_t>* line_filter, const std::atomic<bool>* cancel,
                    bool checked_utf8, std::string* lines_text = nullptr) {
  // Once the group is full, further files are neither searched nor given an entry.
  if (group.limit_reached) return {};
  const SearchCancelScope cancellable(cancel);
  HitCollector collector(group, text, line_filter, cancel);
  collector.lines_text = lines_text;
  Status scanned = for_each_match(
      matcher, text, start, end,
      [&](const Match& m, std::string_view) { return collect_hit(collector, end, m.start, m.end); }, std::nullopt,
      checked_utf8);
  // A failed search returns before the file is appended, so its hits do not reach the group
  // through append_result_file.
  if (!scanned) return scanned;
  append_result_file(collector, std::move(file));
  return {};
}

}  // namespace

// Without a range the whole text is searched. The text is passed on as not checked, with no line
// filter and no way to cancel.
Status collect_document_hits(const SearchMatcher& matcher, std::string_view text, SearchGroup& group,
                             ResultFile file, std::optional<Match> range) {
  const Match r = range.value_or(Match{0, text.size()});
  return collect_hits(matcher, text, group, std::move(file), r.start, r.end, nullptr, nullptr, false);
}

Status collect_file_hits(const SearchMatcher& matcher, std::string_view text, SearchGroup& group, ResultFile file,
                         size_t start, size_t end, const std::set<uint64_t>* line_filter,
                         const std::atomic<bool>* cancel, bool checked_utf8, std::string* lines_text) {
  return collect_hits(matcher, text, group, std::move(file), start, end, line_filter, cancel, checked_utf8,
                      lines_text);
}

// A quick rejection for bytes not yet checked as UTF-8. True means no line can match. False covers
// the rest: a match, a failure, a line that is not ASCII, or a query this test does not suit.
bool run_lines_hold_no_match(const SearchMatcher& matcher, std::string_view bytes) {
  const AsciiRun* run = matcher.ascii_required.get();
  // Each line is searched on its own below, which gives the right answer only if a match depends
  // on nothing outside its line.
  if (!run || !matcher.line_local) return false;
  const size_t n = bytes.size();
  // `pos` is always a line's start.
  for (size_t pos = 0; pos < n;) {
    const std::optional<size_t> at = run->find(bytes, pos, n - 1);
    if (!at) return true;
    const size_t before = bytes.substr(pos, *at - pos).rfind('\n');
    const size_t from = before == std::string_view::npos ? pos : pos + before + 1;
    const size_t after = bytes.find('\n', *at);
    // The line feed stays with its line, and the next round starts right after it, at a line's
    // start.
    const size_t until = after == std::string_view::npos ? n : after + 1;
    const std::string_view line = bytes.substr(from, until - from);
    if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      return false;
    // An ASCII line is valid UTF-8, searched alone as a run of whole lines.
    bool found = false;
    const Status searched = for_each_match(
        matcher, line, 0, line.size(),
        [&](const Match&, std::string_view) {
          found = true;
          return false;
        },
        std::nullopt, true);
    // A failed search proves nothing, so it counts as "may match".
    if (!searched || found) return false;
    pos = until;
  }
  return true;
}

// `skipped_` remembers whether the group was already full at construction. If so, add and finish
// do nothing, and forget uses it to restore the group's limit.
FileHitsInRuns::FileHitsInRuns(const SearchMatcher& matcher, SearchGroup& group,
                               const std::set<uint64_t>* line_filter, const std::atomic<bool>* cancel,
                               std::string* lines_text)
    : matcher_(matcher),
      group_(group),
      line_filter_(line_filter),
      cancel_(cancel),
      lines_text_(lines_text),
      skipped_(group.limit_reached) {
  start();
}

// A new collector starts with empty text and its positions at the beginning of the file.
void FileHitsInRuns::start() {
  collector_.emplace(group_, std::string_view(), line_filter_, cancel_);
  collector_->lines_text = lines_text_;
  carried_.clear();
  carried_lines_ = 0;
  stopped_ = false;
}

// `lines` must be whole lines of valid UTF-8, since each run is searched by itself and declared as
// checked. It has to stay readable only until the next call, because the hit lines' text is copied
// out.
Status FileHitsInRuns::add(std::string_view lines) {
  if (skipped_) return {};
  HitCollector& c = *collector_;
  // The base grows by the length of the previous run, so this has to come before `c.text` is
  // replaced. After runs of 100 and 50 bytes the third starts at base 150.
  c.base += c.text.size();
  c.text = lines;
  c.scanned = 0;
  c.line_start = 0;
  if (!stopped_) {
    const SearchCancelScope cancellable(cancel_);
    Status scanned = for_each_match(
        matcher_, lines, 0, lines.size(),
        [&](const Match& m, std::string_view) { return collect_hit(c, lines.size(), m.start, m.end); },
        std::nullopt, true);
    if (!scanned) return scanned;
    stopped_ = group_.limit_reached || (cancel_ && cancel_->load(std::memory_order_relaxed));
  }
  // Done even when the search has stopped, so that the collector still passes over the lines of
  // the remaining runs.
  c.advance_to(lines.size());
  // The hit lines point into this run, which the next one replaces. A long
  // line with matches past the text a hit line shows gives several hit
  // lines of the same text: it is copied once.
  size_t copied_from = std::string_view::npos, copied_length = 0, copied_at = 0;
  // Starts at the first hit line added by this run; the earlier ones already point into
  // `carried_`.
  for (size_t k = carried_lines_; k < c.hit_lines.size(); ++k) {
    HitCollector::HitLine& h = c.hit_lines[k];
    if (h.start != copied_from || h.length != copied_length) {
      copied_from = h.start;
      copied_length = h.length;
      copied_at = carried_.size();
      carried_.append(lines.substr(h.start, h.length));
    }
    // From an offset in the run to one in `carried_`: with 20 bytes carried, a hit line at 35 of
    // this run gets start 20.
    h.start = copied_at;
  }
  carried_lines_ = c.hit_lines.size();
  return {};
}

void FileHitsInRuns::finish(ResultFile file) {
  if (skipped_) return;
  HitCollector& c = *collector_;
  // The hit lines' offsets now refer to the carried copy, so the collector's text must be that
  // copy before the file is appended.
  c.text = carried_;
  c.scanned = carried_.size();  // every line is counted
  append_result_file(c, std::move(file));
}

// Undoes a limit reached while reading this file and starts with a new collector, so the file's
// hits so far are dropped and it can be read again from the beginning.
void FileHitsInRuns::forget() {
  group_.limit_reached = skipped_;
  start();
}

// Forward, the byte at `position` is tested first; backward, the one before it. With wrap the
// other part of the text follows: for 10 bytes and position 4, forward reads 4 to 9 and then 0 to
// 3, backward 3 to 0 and then 9 to 4.
std::optional<ByteHit> find_byte_in_range(std::string_view text, size_t position, uint8_t low, uint8_t high,
                                          bool backwards, bool wrap) {
  const size_t n = text.size();
  if (position > n) return std::nullopt;
  auto in_range = [&](size_t i) {
    const auto v = static_cast<uint8_t>(text[i]);
    return v >= low && v <= high;
  };
  std::optional<size_t> found;
  if (!backwards) {
    for (size_t i = position; i < n && !found; ++i)
      if (in_range(i)) found = i;
    for (size_t i = 0; wrap && position > 0 && i < position && !found; ++i)
      if (in_range(i)) found = i;
  } else {
    // The comparison uses the value before the decrement, so the body sees position - 1 down to 0
    // and the unsigned index is never used after wrapping.
    for (size_t i = position; i-- > 0 && !found;)
      if (in_range(i)) found = i;
    for (size_t i = n; wrap && position < n && i-- > position && !found;)
      if (in_range(i)) found = i;
  }
  if (!found) return std::nullopt;
  // The hit gives the bounds of the character around the byte as well as the byte itself. If a
  // two-byte character lies at 3 and its second byte fits, the hit is 3, 5 and 4.
  const size_t start = floor_char_boundary(text, *found);
  return ByteHit{start, next_char_boundary(text, *found), *found};
}

// Gives the replacement only if the selection is exactly the match found from its start; otherwise
// the optional is empty, which is not an error. With `a+` over "aaa" and 0 to 2 selected, the
// match is 0-3, so there is none.
Result<std::optional<std::string>> replacement_for_match(const SearchMatcher& matcher, std::string_view text,
                                                         size_t selection_start, size_t selection_end,
                                                         std::string_view replacement, bool checked_utf8) {
  if (!is_char_start(text, selection_start)) return bad_position();
  if (text.empty() && selection_start == 0) return std::optional<std::string>();
  const bool regex = matcher.mode == SearchMode::Regex;
  auto finder =
      Finder::make(matcher, text, regex ? std::optional<std::string_view>(replacement) : std::nullopt, checked_utf8);
  if (!finder) return finder.error();
  auto found = finder->find(selection_start);
  if (!found) return found.error();
  if (!*found || **found != Match{selection_start, selection_end}) return std::optional<std::string>();
  if (regex) return std::optional<std::string>(std::string(finder->replacement()));
  return std::optional<std::string>(literal_replacement(matcher, replacement));
}

// Entries are in ascending order and their positions refer to the unchanged text. Whoever applies
// them from the front has to allow for the change in length, or else start from the last.
Result<std::vector<ReplacementEntry>> collect_replacements(const SearchMatcher& matcher, std::string_view text,
                                                      size_t start, size_t end, std::string_view replacement) {
  const bool regex = matcher.mode == SearchMode::Regex;
  const std::string fixed = regex ? std::string() : literal_replacement(matcher, replacement);
  std::vector<ReplacementEntry> entries;
  Status status = for_each_match(
      matcher, text, start, end,
      [&](const Match& m, std::string_view formatted) {
        // The formatted text is a view into the Finder and is overwritten by later matches, so
        // each entry needs its own copy.
        entries.push_back(ReplacementEntry{m.start, m.end, regex ? std::string(formatted) : fixed});
        return true;
      },
      regex ? std::optional<std::string_view>(replacement) : std::nullopt);
  if (!status) return status.error();
  return entries;
}

// Builds the new text in one pass from the gaps between matches and the replacements. For `\d`
// replaced by "#" in "a1b2" it appends "a", "#", "b", "#", and `copied` goes from 0 to 2 to 4.
Result<ReplacedText> replace_all_in_text(const SearchMatcher& matcher, std::string_view text,
                                         std::string_view replacement) {
  ReplacedText result;
  if (text.empty()) return result;
  const bool regex = matcher.mode == SearchMode::Regex;
  const std::string fixed = regex ? std::string() : literal_replacement(matcher, replacement);
  size_t copied = 0;
  result.text.reserve(text.size());
  Status status = for_each_match(
      matcher, text, 0, text.size(),
      [&](const Match& m, std::string_view formatted) {
        result.text.append(text.substr(copied, m.start - copied));
        result.text.append(regex ? formatted : std::string_view(fixed));
        copied = m.end;
        ++result.count;
        return true;
      },
      regex ? std::optional<std::string_view>(replacement) : std::nullopt);
  // The partly built text is dropped on a failure, so the caller gets either a complete result or
  // an error.
  if (!status) return status.error();
  // Adds what follows the last match, or the entire text when there was none.
  result.text.append(text.substr(copied));
  return result;
}

}  // namespace pellucor
