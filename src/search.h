// The search engine: query compilation, match operations over UTF-8 text and
// replacements.
//
// Every search starts from the query text and a 32-bit word of search flags
// (byte 0 match case, byte 1 whole word, byte 2 dot matches newline, byte 3
// the mode). Normal and extended queries are literals compiled with PCRE2 (with
// JIT code when available); regular expressions go to Boost.Regex through the
// regular-expression bridge. All positions are byte offsets into UTF-8 text;
// stepping past an empty match moves one character, CR LF counting as one.
// A forward find over a large text is shared out between threads, its
// UTF-8 check done in the same pass (src/search_parallel.h).
// The texts of this module exist in Spanish only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/result.h"
#include "src/results.h"
#include "src/search_regex.h"

namespace pellucor {

enum class SearchMode : uint8_t { Normal = 0, Extended = 1, Regex = 2 };

constexpr uint32_t kSearchMatchCase = 1u;
constexpr uint32_t kSearchWholeWord = 1u << 8;
constexpr uint32_t kSearchDotAll = 1u << 16;

constexpr uint32_t search_flags(SearchMode mode, bool match_case, bool whole_word, bool dot_all) {
  return (match_case ? kSearchMatchCase : 0u) | (whole_word ? kSearchWholeWord : 0u) | (dot_all ? kSearchDotAll : 0u) |
         (static_cast<uint32_t>(mode) << 24);
}
// The mode byte: 2 Regex, 1 Extended, anything else Normal.
constexpr SearchMode search_mode(uint32_t flags) {
  const uint32_t m = flags >> 24;
  return m == 2 ? SearchMode::Regex : m == 1 ? SearchMode::Extended : SearchMode::Normal;
}

struct Pcre2Pattern;  // a compiled PCRE2 pattern with its JIT code

// A run of ASCII characters searched for as bytes in any text (UTF-8 or
// not), without match_case ignoring the case of ASCII letters.
struct AsciiRun {
  std::string bytes;  // not empty
  bool match_case = true;
  std::shared_ptr<const Pcre2Pattern> caseless;  // without match_case
  // Where the run first stands at or after `from`, starting at `last` at the
  // latest; none when it does not. Should PCRE2 fail, the answer is `from`,
  // so that the caller searches as though the run were there.
  std::optional<size_t> find(std::string_view text, size_t from, size_t last) const;
  bool in(std::string_view text) const { return !text.empty() && find(text, 0, text.size() - 1).has_value(); }
};

// The compiled query: a literal pattern (Normal, Extended) or a shared
// regular expression (Regex). Copies share the compiled code.
struct SearchMatcher {
  SearchMode mode = SearchMode::Normal;
  std::shared_ptr<const Pcre2Pattern> literal;  // Normal and Extended
  RegexHandle regex;                            // Regex
  // Regex: text every match holds, when the pattern names some; a text
  // without it has no match.
  std::shared_ptr<const Pcre2Pattern> required;
  // Regex: the same expression on PCRE2, when PCRE2 reads it the same way
  // (src/regex_pcre2.h); searches without a replacement format run on it.
  std::shared_ptr<const Pcre2Pattern> pcre2;
  // Both modes: a run of ASCII characters that every match holds, when the
  // query names one. A text whose bytes lack it has no match, in UTF-8 or in
  // any encoding that keeps ASCII bytes as they are and gives no ASCII
  // character for other bytes.
  std::shared_ptr<const AsciiRun> ascii_required;
  // Regex: no match can hold a line feed (src/required_literal.h), so with
  // `ascii_required` the lines that lack the run hold no match.
  bool one_line = false;
  // Both modes: every match lies within one line and whether it matches
  // depends on that line alone, so a text searched a run of whole lines at
  // a time gives the same matches as the whole text.
  bool line_local = false;
  // Normal and Extended: the literal is `ascii_required` itself, with case
  // and without whole words, so its matches are the run's places.
  bool literal_is_run = false;
  bool jit() const;                             // literal with JIT code
};

Result<SearchMatcher> compile_search_query(std::string_view query, uint32_t flags);
std::string expand_extended_escapes(std::string_view text);

struct Match {
  size_t start = 0;
  size_t end = 0;
  bool empty() const { return start == end; }
  bool operator==(const Match&) const = default;
};

using MatchResult = Result<std::optional<Match>>;

std::optional<size_t> next_char_position(std::string_view text, size_t position);
MatchResult find_match_from(const SearchMatcher& matcher, std::string_view text, size_t position, bool backwards,
                            bool wrap);
// The same, a forward find over a large text shared out between threads as
// `plan` says (src/search_parallel.h; the other form uses the default plan).
struct ParallelFindPlan;
MatchResult find_match_from(const SearchMatcher& matcher, std::string_view text, size_t position, bool backwards,
                            bool wrap, const ParallelFindPlan& plan);
// One wrapping search of the incremental find bar from the selection
// [start, end): mode bit 7 searches backwards from the last character before
// end (from the very end when end is 0); another non-zero mode forwards from
// just after the character at start (CR LF one character; from 0 at the end
// of the text); 0 forwards from start. A range that is reversed, beyond the
// text or inside a character is refused with "Selección fuera del documento.".
MatchResult find_from_selection(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                                uint8_t mode);
MatchResult find_match_after_empty(const SearchMatcher& matcher, std::string_view text, size_t position,
                                   bool backwards, bool wrap);
// A forward find without wrapping over a text the caller knows to be valid
// UTF-8, which is not read to check it again, on one thread: the same match
// as find_match_from, at the cost of reading the text up to it.
MatchResult find_match_in_checked_text(const SearchMatcher& matcher, std::string_view text, size_t position);

// Visits every match of [start, end) in text order by the enumeration rules
// (empty matches step one character; an empty match right at the end of the
// previous visited one is skipped). `visit` returns false to stop. With a
// replacement format (regular expressions) each visit gets the formatted
// replacement. `checked_utf8`: the caller has made sure the text is valid
// UTF-8, so it is not checked again. Errors: "Intervalo fuera del texto
// UTF-8." and the engines'.
using MatchVisitor = std::function<bool(const Match&, std::string_view replacement)>;
Status for_each_match(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                      const MatchVisitor& visit, std::optional<std::string_view> format = std::nullopt,
                      bool checked_utf8 = false);

// What the match operations need of the editor view whose text they search.
class MatchView {
 public:
  virtual ~MatchView() = default;
  // Fills indicator slot 0-10 over [start, end); ignores empty ranges and
  // ranges ending beyond the document.
  virtual void fill_indicator(int slot, size_t start, size_t end) = 0;
  virtual void add_bookmark(size_t line) = 0;
  virtual size_t line_from_position(size_t position) = 0;
  virtual size_t position_from_line(size_t line) = 0;
  // The word around `position` by the editor's word characters.
  virtual std::pair<size_t, size_t> word_range_at(size_t position) = 0;
};

// Indicator slots filled by the match operations.
constexpr int kSlotMark = 0;
constexpr int kSlotSmartHighlight = 6;
constexpr int kSlotFindHighlight = 7;
constexpr int kSlotFindBar = 8;

// Smart highlight of one visible range: `text` is the range's text, `offset`
// its document offset. With `editor_words` (whole word chosen and custom word
// characters set) a match is filled only when the editor sees it as a word.
Status highlight_all_matches(const SearchMatcher& matcher, std::string_view text, size_t offset, bool editor_words,
                             MatchView& view);
// The incremental find bar's count: counts (and with `highlight` marks) the
// matches from the start of the text, the 1-based index of the one equal to
// the selection, and stops after `budget` matches (`cut` then tells that more
// follow), so that a large file full of matches does not hold the window.
Status count_find_bar_matches(const SearchMatcher& matcher, std::string_view text, uint64_t& counter,
                              Match selection, uint64_t& current_index, bool highlight, MatchView& view,
                              uint64_t budget, bool& cut);
Status mark_all_matches(const SearchMatcher& matcher, std::string_view text, MatchView& view, int slot);
Status highlight_find_matches(const SearchMatcher& matcher, std::string_view text, MatchView& view);
Status count_matches_in_range(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                              uint64_t& counter);
// count_matches_in_range over the whole text, the same count, shared out
// between threads when the text is large and the search allows it (`plan`
// tells how).
Status count_all_matches(const SearchMatcher& matcher, std::string_view text, uint64_t& counter);
Status count_all_matches(const SearchMatcher& matcher, std::string_view text, uint64_t& counter,
                         const ParallelFindPlan& plan);
// count_all_matches over bytes that may not be UTF-8, checked as they are
// counted (a large text goes through memory once): none, and nothing
// counted, when they are not valid UTF-8.
std::optional<Status> count_all_matches_in_utf8(const SearchMatcher& matcher, std::string_view bytes,
                                                uint64_t& counter);
std::optional<Status> count_all_matches_in_utf8(const SearchMatcher& matcher, std::string_view bytes,
                                                uint64_t& counter, const ParallelFindPlan& plan);
Status mark_matches_in_range(const SearchMatcher& matcher, std::string_view text, size_t start, size_t end,
                             uint64_t& counter, MatchView& view, bool bookmark,
                             std::optional<size_t>& last_bookmarked_line);

// While one lives, the searches of its thread stop soon after `cancel` is
// raised (none when it is null), however long the engines' match attempts,
// and fail with "Búsqueda cancelada." (src/regex_bridge.h).
class SearchCancelScope {
 public:
  explicit SearchCancelScope(const std::atomic<bool>* cancel)
      : active_(cancel != nullptr), previous_(active_ ? regex_set_cancel(cancel) : nullptr) {}
  ~SearchCancelScope() {
    if (active_) regex_set_cancel(previous_);
  }
  SearchCancelScope(const SearchCancelScope&) = delete;
  SearchCancelScope& operator=(const SearchCancelScope&) = delete;

 private:
  const bool active_;
  const std::atomic<bool>* const previous_;
};

// Find all in one open document (`range` absent: the whole text).
Status collect_document_hits(const SearchMatcher& matcher, std::string_view text, SearchGroup& group,
                             ResultFile file, std::optional<Match> range = std::nullopt);
// The per-file step of find in files: an optional line filter, the scan's
// cancel flag (which also stops a long match attempt, as SearchCancelScope
// does), and whether the text is known to be valid UTF-8 (a file read for
// searching is). With `lines_text`, the file's lines are appended there
// as append_result_file_text writes them, and the file is listed without
// its hits.
Status collect_file_hits(const SearchMatcher& matcher, std::string_view text, SearchGroup& group, ResultFile file,
                         size_t start, size_t end, const std::set<uint64_t>* line_filter = nullptr,
                         const std::atomic<bool>* cancel = nullptr, bool checked_utf8 = false,
                         std::string* lines_text = nullptr);

// For a matcher whose `line_local` holds, with `ascii_required`: true when
// every line of `bytes` (any bytes, UTF-8 or not) that holds the run is
// ASCII and none of these lines holds a match. Such bytes hold no match in
// any encoding that keeps ASCII bytes as they are, gives no ASCII character
// for other bytes and takes no line end into a character of several bytes:
// each match would lie within one line and hold the run, and a line whose
// bytes lack the run holds none, while the lines that hold it read the same
// in that encoding as they are. False when it cannot tell.
bool run_lines_hold_no_match(const SearchMatcher& matcher, std::string_view bytes);

// collect_file_hits over a text given a run of whole lines at a time, for a
// matcher whose `line_local` holds: a file read in parts, each part valid
// UTF-8 and all but the last ending with a line feed. The hits, the lines
// and the file as listed are those of collect_file_hits over the whole
// text; the hit lines of each run are copied as it is left.
class FileHitsInRuns {
 public:
  FileHitsInRuns(const SearchMatcher& matcher, SearchGroup& group, const std::set<uint64_t>* line_filter,
                 const std::atomic<bool>* cancel, std::string* lines_text);
  // The next run. Once a limit or the cancel flag stopped the search, runs
  // only count their lines (the line numbers' width counts every line).
  Status add(std::string_view lines);
  // Ends the text: lists `file` as collect_file_hits does.
  void finish(ResultFile file);
  // Forgets the runs given so far, the group as it was.
  void forget();

 private:
  void start();

  const SearchMatcher& matcher_;
  SearchGroup& group_;
  const std::set<uint64_t>* line_filter_;
  const std::atomic<bool>* cancel_;
  std::string* lines_text_;
  bool skipped_;  // the group's limit was reached before the text
  bool stopped_ = false;
  std::optional<HitCollector> collector_;
  std::string carried_;  // hit lines of the runs left, with lines_text
  size_t carried_lines_ = 0;
};

struct ByteHit {
  size_t char_start = 0;
  size_t char_end = 0;
  size_t position = 0;
  bool operator==(const ByteHit&) const = default;
};
std::optional<ByteHit> find_byte_in_range(std::string_view text, size_t position, uint8_t low, uint8_t high,
                                          bool backwards, bool wrap);

// Replacements. Normal: the typed text; Extended: its escapes expanded;
// Regex: a Boost extended format per match. An entry replaces bytes
// start..end of the searched text by `text` (named apart from the text
// transformations' `Replacement`, which files may see together with it).
struct ReplacementEntry {
  size_t start = 0;
  size_t end = 0;
  std::string text;
  bool operator==(const ReplacementEntry&) const = default;
};
// The replacement of the selection when the next match from its start is
// exactly the selection; none when it is not. With `checked_utf8` the caller
// knows the text to be valid UTF-8, and it is not read through to check it.
Result<std::optional<std::string>> replacement_for_match(const SearchMatcher& matcher, std::string_view text,
                                                         size_t selection_start, size_t selection_end,
                                                         std::string_view replacement, bool checked_utf8 = false);
Result<std::vector<ReplacementEntry>> collect_replacements(const SearchMatcher& matcher, std::string_view text,
                                                      size_t start, size_t end, std::string_view replacement);
struct ReplacedText {
  std::string text;
  uint64_t count = 0;
};
Result<ReplacedText> replace_all_in_text(const SearchMatcher& matcher, std::string_view text,
                                         std::string_view replacement);

}  // namespace pellucor
