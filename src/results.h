// Search results: the groups of find-all searches, the collection of hits while
// a text is searched, and the rendered text of the results panel with its
// styles, fold levels, line map and match spans.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellucor {

// What a result points back to: a file on disk, an open document, or both.
struct FileTarget {
  std::string display;               // display form of the path, or the tab name
  std::optional<std::string> path;   // file path
  std::optional<uint32_t> document;  // id of an open document
  bool operator==(const FileTarget&) const = default;
};

using ByteRange = std::pair<uint64_t, uint64_t>;

// One hit line.
struct ResultHit {
  std::string text;               // the line without its end, at most 2,048 bytes
  std::vector<ByteRange> ranges;  // matches on this line, into the searched text
  uint64_t line = 0;              // 1-based
  uint64_t line_start = 0;        // byte offset of the line in the searched text
  bool operator==(const ResultHit&) const = default;
};

// One searched file or document with hits.
struct ResultFile : FileTarget {
  std::vector<ResultHit> hits;
  uint64_t width = 0;  // decimal digits of the text's last line number
  bool operator==(const ResultFile&) const = default;
};

// One search.
struct SearchGroup {
  std::string query;
  std::vector<ResultFile> files;  // files with hits, in search order
  uint64_t files_searched = 0;
  uint64_t skipped = 0;
  uint64_t hits = 0;   // matches (not hit lines) in `files`
  uint64_t bytes = 0;  // running size estimate
  uint32_t flags = 0;  // search flags
  bool spanish = false;
  bool selection_mode = false;
  bool line_filter = false;
  bool limit_reached = false;
  bool one_entry_per_line = false;
};

// Text styles of the results view.
enum ResultStyle : uint8_t { kStylePlain = 0, kStyleHeader = 1, kStyleFile = 2, kStyleLineNumber = 3, kStyleMatch = 4 };

// Fold levels of the results view (0x2000 is the editor's header flag, 0x400
// its base level).
constexpr uint32_t kFoldGroup = 0x2400;
constexpr uint32_t kFoldFile = 0x2401;
constexpr uint32_t kFoldHit = 0x402;
constexpr uint32_t kFoldEnd = 0x400;

struct ResultLine {
  size_t group = 0;
  std::optional<size_t> file;
  std::optional<size_t> hit;
  size_t start = 0;  // offset of the line in the rendered text
  bool operator==(const ResultLine&) const = default;
};

struct ResultSpan {
  uint64_t document_start = 0;
  uint64_t document_end = 0;
  size_t rendered_start = 0;
  size_t rendered_end = 0;
  size_t line = 0;            // index into `lines`
  uint64_t document_line = 0; // line number minus one
  bool operator==(const ResultSpan&) const = default;
};

struct SearchResults {
  std::vector<SearchGroup> groups;  // newest first
  std::string text;
  std::string styles;  // one style byte per byte of `text`
  std::vector<uint32_t> fold_levels;
  std::vector<ResultSpan> spans;
  std::vector<size_t> folded_lines;
  std::vector<ResultLine> lines;
  std::optional<size_t> current;  // span last opened from the panel
};

// Limits of one group and of the whole history.
constexpr uint64_t kGroupHitLimit = 100000;
constexpr uint64_t kGroupByteLimit = 0x1FFFFFF;
constexpr uint64_t kHistoryHitLimit = 200000;
constexpr uint64_t kHistoryByteLimit = 0x4000000;
constexpr size_t kHistoryGroupLimit = 100;
constexpr size_t kHitTextLimit = 2048;

SearchGroup new_search_group(std::string query, uint32_t flags, bool spanish, bool one_entry_per_line,
                             bool selection_mode);

// Gathers the matches of one text into hit lines. The optional line filter
// keeps only matches on the listed line numbers; the optional cancel flag (the
// find-in-files variant) stops the collection when raised.
struct HitCollector {
  HitCollector(SearchGroup& group, std::string_view text, const std::set<uint64_t>* line_filter = nullptr,
               const std::atomic<bool>* cancel = nullptr);

  SearchGroup& group;
  std::string_view text;
  const std::set<uint64_t>* line_filter;
  const std::atomic<bool>* cancel;
  uint64_t own_hits = 0;
  uint64_t own_bytes = 0;
  size_t scanned = 0;
  // Where `text` begins in the whole searched text, when that is searched a
  // run of lines at a time: the hits' places are given in the whole text.
  size_t base = 0;
  uint64_t line = 1;
  size_t line_start = 0;
  std::vector<ResultHit> hits;
  // Where the file's lines go as text, when they are only printed: each hit
  // line is then kept as its place in `text` (no copy of it), and
  // append_result_file writes the lines as append_result_file_text would
  // and lists the file without hits.
  std::string* lines_text = nullptr;
  struct HitLine {
    uint64_t line = 0;
    size_t start = 0;   // of the line in `text`
    size_t length = 0;  // of the text kept
    uint64_t matches = 0;
  };
  std::vector<HitLine> hit_lines;

  // Moves the line cursor forward to `pos` (never backwards).
  void advance_to(size_t pos);
};

// Records one match (in text order). False: stop searching this text (the
// match ends beyond `bound`, the cancel flag is raised, or a group limit is
// reached, which sets `limit_reached`).
bool collect_hit(HitCollector& collector, size_t bound, size_t start, size_t end);

// Ends the search of one text: counts it as searched and, when it gave hits,
// appends `file` (its hits and line-number width filled in) to the group.
void append_result_file(HitCollector& collector, ResultFile file);

// Inserts a group as the newest (after emptying the model when `purge`),
// trims the history to its limits and renders.
void add_search_group(SearchResults& results, SearchGroup group, bool purge);
void clear_search_results(SearchResults& results);
void remove_result_line(SearchResults& results, size_t line);
void render_search_results(SearchResults& results);

// The lines of one file with hits (its name line and hit lines) as
// render_search_results writes them, appended to `out`.
void append_result_file_text(std::string& out, const ResultFile& file, bool spanish);

std::string group_header_line(const SearchGroup& group);
std::string results_title_text(const SearchGroup& group);
std::string format_thousands(uint64_t n);

// Hit texts of a range of lines, one per line with CR LF, no prefixes.
std::string copy_result_lines(const SearchResults& results, size_t first, size_t last);
std::vector<FileTarget> selected_result_files(const SearchResults& results, size_t first, size_t last);

struct DistinctFile {
  FileTarget target;
  std::set<uint64_t> lines;
  bool operator==(const DistinctFile&) const = default;
};
std::vector<DistinctFile> distinct_result_files(const SearchResults& results);

std::optional<size_t> span_at_position(const SearchResults& results, size_t position);
std::optional<size_t> adjacent_span(const SearchResults& results, bool backward, size_t selection_start,
                                    size_t selection_end);

// The target of an open document: its display path when it has a file, else
// its tab name; no hits.
ResultFile result_file_for_document(uint32_t document, const std::optional<std::string>& path,
                                    std::string_view tab_name);

}  // namespace pellucor
