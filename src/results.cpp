/*
 * Collects the matches of a search file by file and turns them into the text of a results view.
 * Matches pass through collect_hit, which finds their lines, and append_result_file then moves one
 * file's hits into its group, or writes them out at once as text. add_search_group puts a finished
 * group first in the history, trims the older ones and renders. The groups are the source: text,
 * styles, lines, fold levels and spans are rebuilt from them by render_search_results after each
 * change. The remaining functions read the rendered lines and spans, whose indexes hold only until
 * the next rendering.
 */
#include "src/results.h"

#include <algorithm>
#include <cstring>
#include <map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "src/file_io.h"
#include "src/search_utf8.h"

namespace pellucor {
namespace {

// Zero counts as one digit, and 1234 goes through 123, 12 and 1 to give 4.
uint64_t decimal_digits(uint64_t n) {
  uint64_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// Counts matches, not hit lines: with one entry per line a single hit carries several ranges.
uint64_t hit_ranges(const ResultFile& file) {
  uint64_t n = 0;
  for (const auto& h : file.hits) n += h.ranges.size();
  return n;
}

std::string hits_count_text(uint64_t n, bool spanish) {
  if (spanish) return "(" + std::to_string(n) + " coincidencias)";
  return n == 1 ? std::string("(1 hit)") : "(" + std::to_string(n) + " hits)";
}

// The line of `lines` that holds `position`: the last one starting at or
// before it.
size_t line_index_at(const SearchResults& results, size_t position) {
  // Needs the lines in ascending order of start. upper_bound finds the first line starting after
  // the position, so the one before it holds it. With starts 0, 30 and 55, position 30 gives index
  // 1. An empty list gives 0, so callers test for that first.
  auto it = std::upper_bound(results.lines.begin(), results.lines.end(), position,
                             [](size_t pos, const ResultLine& l) { return pos < l.start; });
  if (it == results.lines.begin()) return 0;
  return static_cast<size_t>(it - results.lines.begin()) - 1;
}

// The LF bytes in [p, end): the hit lines of every file with hits are
// numbered, and the whole file is counted for the width of its numbers.
size_t count_line_feeds(const char* p, const char* end) {
  size_t n = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    // Each byte of the sum counts up to 255 blocks of 16 bytes.
    const size_t blocks = std::min<size_t>(static_cast<size_t>(end - p) / 16, 255);
    // A matching byte compares to 0xFF, which is -1, so subtracting it adds one to that byte's
    // counter. After 255 blocks a counter may stand at 255, and one more would wrap it to 0.
    // _mm_sad_epu8 then adds the counters of each 8-byte half into a 64-bit number, and the two
    // halves are summed.
    __m128i sum = _mm_setzero_si128();
    for (size_t k = 0; k < blocks; ++k, p += 16)
      sum = _mm_sub_epi8(sum, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
    const __m128i wide = _mm_sad_epu8(sum, _mm_setzero_si128());
    n += static_cast<size_t>(_mm_cvtsi128_si64(wide)) + static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(wide, wide)));
  }
#endif
  // Counts the tail of fewer than 16 bytes, or the whole range when SSE2 is not there.
  return n + static_cast<size_t>(std::count(p, end, '\n'));
}

// The name line of a file with `matches` hits.
template <class Out>
void put_file_line(Out& out, std::string& line, std::string_view shown, uint64_t matches, bool spanish) {
  // Comes before any put, because the view records the current end of its text as the start of
  // this line.
  out.file_line();
  line.assign("  ");
  line.append(shown);
  // A line break inside a name would split the line and put the recorded line starts out of step
  // with what is shown, so NUL, CR and LF become spaces.
  std::replace_if(line.begin() + 2, line.end(), [](char ch) { return ch == '\0' || ch == '\n' || ch == '\r'; }, ' ');
  line += ' ';
  line += hits_count_text(matches, spanish);
  line += "\r\n";
  out.put(line, kStyleFile);
}

// One hit line: its number right-aligned to `width` digits, then its text,
// cut where the line would pass the limit. Gives where the text starts in
// `out` and how much of it was kept.
template <class Out>
std::pair<size_t, size_t> put_hit_line(Out& out, std::string& number, std::string& lead, uint64_t line,
                                       std::string_view text, uint64_t width, bool spanish) {
  number.assign(std::to_string(line));
  lead.assign(spanish ? "\tLínea " : "\tLine ");
  // Pads up to the width: number 7 in a file of 1,250 lines gets three spaces. A number wider than
  // `width` is written whole.
  if (width > number.size()) lead.append(width - number.size(), ' ');
  out.put(lead, kStylePlain);
  out.put(number, kStyleLineNumber);
  out.put(": ", kStylePlain);
  const size_t prefix = lead.size() + number.size() + 2;
  std::string_view kept = text;
  bool cut = false;
  // Lengths are in bytes, with 2 for the line end. With a prefix of 10 and a limit of 2,048, a
  // text of 2,035 bytes stays whole. One of 2,036 is cut to at most 2,031, which with the 6 bytes
  // of " ...\r\n" makes 2,047. The character boundary may shorten it a little more.
  if (prefix + text.size() + 2 >= kHitTextLimit) {
    const size_t room = kHitTextLimit - 7 - prefix;  // 2,041 minus the prefix
    kept = text.substr(0, floor_char_boundary(text, std::min(room, text.size())));
    cut = true;
  }
  const size_t text_begin = out.size();
  out.put(kept, kStylePlain);
  out.put(cut ? " ...\r\n" : "\r\n", kStylePlain);
  return {text_begin, kept.size()};
}

// Writes the lines of one file with hits: its name line and one line per
// hit, cut to the limit. `Out` takes the text (put) and is told where each
// line begins (file_line, hit_line) and where each hit's text was put
// (hit_text).
struct FileLines {
  // Buffers kept between files and lines, so that their memory is used again instead of being
  // allocated for each line.
  std::string display, number, lead;

  template <class Out>
  void render(Out& out, const ResultFile& f, bool spanish) {
    // The order of calls matters: hit_line must come before the line's text is put, to record its
    // start, and hit_text after it, since the view restyles bytes that must already exist.
    put_file_line(out, display, f.display, hit_ranges(f), spanish);
    for (size_t hi = 0; hi < f.hits.size(); ++hi) {
      const ResultHit& h = f.hits[hi];
      out.hit_line(hi);
      const auto [text_begin, kept] = put_hit_line(out, number, lead, h.line, h.text, f.width, spanish);
      out.hit_text(h, text_begin, kept);
    }
  }
};

// The results view's text, with one style byte per byte, its lines, fold
// levels and match spans.
struct ViewRenderer {
  SearchResults& r;
  // The caller sets group and file before rendering each file; they are copied into every line
  // added.
  size_t group = 0;
  size_t file = 0;
  size_t line_index = 0;  // of the hit line being written

  size_t size() const { return r.text.size(); }
  void put(std::string_view s, uint8_t style) {
    r.text.append(s);
    // Keeps one style byte for each text byte, which lets hit_text use text offsets as style
    // offsets.
    r.styles.append(s.size(), static_cast<char>(style));
  }
  void file_line() {
    r.lines.push_back(ResultLine{group, file, std::nullopt, r.text.size()});
    r.fold_levels.push_back(kFoldFile);
  }
  void hit_line(size_t hit) {
    // Taken before the push, so it is the index of the line about to be added.
    line_index = r.lines.size();
    r.lines.push_back(ResultLine{group, file, hit, r.text.size()});
    r.fold_levels.push_back(kFoldHit);
  }
  void hit_text(const ResultHit& h, size_t text_begin, size_t kept) {
    for (const auto& [s, e] : h.ranges) {
      // Ranges are offsets in the searched text; they are made relative to the line and held
      // within the part that was kept. With line_start 100 and 20 bytes kept, 105-130 becomes
      // 5-20, and 125-130, wholly past the cut, becomes the empty 20-20. The lower bound rs never
      // exceeds kept, as std::clamp requires.
      const uint64_t rs = std::min<uint64_t>(s >= h.line_start ? s - h.line_start : 0, kept);
      const uint64_t re = std::clamp<uint64_t>(e >= h.line_start ? e - h.line_start : 0, rs, kept);
      const size_t a = text_begin + static_cast<size_t>(rs);
      const size_t b = text_begin + static_cast<size_t>(re);
      std::fill(r.styles.begin() + static_cast<ptrdiff_t>(a), r.styles.begin() + static_cast<ptrdiff_t>(b),
                static_cast<char>(kStyleMatch));
      // Added even when the visible part is empty, so there is one span for each range. It keeps
      // the original offsets beside the rendered ones.
      r.spans.push_back(ResultSpan{s, e, a, b, line_index, h.line - 1});
    }
  }
};

// The text alone.
struct TextRenderer {
  std::string& text;
  size_t size() const { return text.size(); }
  void put(std::string_view s, uint8_t) { text.append(s); }
  void file_line() { /* the text keeps no line list */ }
  void hit_line(size_t) { /* nor fold levels */ }
  void hit_text(const ResultHit&, size_t, size_t) { /* nor styles or spans */ }
};

}  // namespace

SearchGroup new_search_group(std::string query, uint32_t flags, bool spanish, bool one_entry_per_line,
                             bool selection_mode) {
  SearchGroup g;
  g.query = std::move(query);
  g.flags = flags;
  g.spanish = spanish;
  g.one_entry_per_line = one_entry_per_line;
  g.selection_mode = selection_mode;
  return g;
}

// The filter and the cancel flag may be null: then no line is left out and nothing interrupts the
// collecting.
HitCollector::HitCollector(SearchGroup& g, std::string_view t, const std::set<uint64_t>* filter,
                           const std::atomic<bool>* c)
    : group(g), text(t), line_filter(filter), cancel(c) {}

// Brings `line` and `line_start` up to `pos`, reading each byte of the text once over all calls.
// It only goes forward: a position before `scanned` changes nothing, so matches must come in
// ascending order.
void HitCollector::advance_to(size_t pos) {
  pos = std::min(pos, text.size());
  if (pos <= scanned) return;
  const char* base = text.data();
  const char* p = base + scanned;
  const char* end = base + pos;
  while (p < end) {
    // Up to the next CR only LF ends a line: those are counted at once, and
    // the line starts after the last of them.
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    const char* stop = cr ? cr : end;
    if (const size_t n = count_line_feeds(p, stop)) {
      line += n;
      const auto* lf = static_cast<const char*>(memrchr(p, '\n', static_cast<size_t>(stop - p)));
      line_start = static_cast<size_t>(lf - base) + 1;
    }
    if (!cr) break;
    // A CR not followed by LF ends a line (a CR before LF waits for the LF).
    const size_t i = static_cast<size_t>(cr - base);
    // Looks at the whole text rather than only up to `pos`, so a CR LF pair divided between two
    // calls still counts once. In "a\r\nb\rc", advancing to 5 adds two lines and leaves line_start
    // at 5. A CR that is the text's last byte also ends a line.
    if (i + 1 >= text.size() || text[i + 1] != '\n') {
      ++line;
      line_start = i + 1;
    }
    p = cr + 1;
  }
  scanned = pos;
}

// False means no further match is taken: this one ends past `bound`, the search was cancelled or a
// limit was met. True means go on, even when the match was filtered out.
bool collect_hit(HitCollector& c, size_t bound, size_t start, size_t end) {
  if (end > bound) return false;
  if (c.cancel && c.cancel->load(std::memory_order_relaxed)) return false;
  SearchGroup& g = c.group;
  // The hit limit is met only when another match arrives after kGroupHitLimit of them, so a search
  // with exactly that many is not marked. The bytes are tested before this line's are added, so
  // the last line may pass that limit.
  if (g.hits + c.own_hits > kGroupHitLimit - 1 || g.bytes + c.own_bytes > kGroupByteLimit) {
    g.limit_reached = true;
    return false;
  }
  c.advance_to(start);
  if (c.line_filter && !c.line_filter->contains(c.line)) return true;
  // Counted before any merging, so own_hits is the number of matches even where several share one
  // entry.
  ++c.own_hits;
  if (c.lines_text) {
    if (g.one_entry_per_line && !c.hit_lines.empty()) {
      HitCollector::HitLine& last = c.hit_lines.back();
      // Joins the previous entry only when the match starts on the same line and ends within that
      // entry's stored text. A match that runs into the next line or past the stored part gets an
      // entry of its own.
      if (last.line == c.line && last.start + last.length >= end) {
        ++last.matches;
        return true;
      }
    }
  } else if (g.one_entry_per_line && !c.hits.empty()) {
    ResultHit& last = c.hits.back();
    // The same test as above with both sides shifted by c.base, since stored hits carry offsets
    // that include it, while hit_lines keep plain offsets into c.text.
    if (last.line == c.line && last.line_start + last.text.size() >= c.base + end) {
      last.ranges.emplace_back(c.base + start, c.base + end);
      return true;
    }
  }
  // Limits the stored text, and with it the search for the line's end, to kHitTextLimit bytes, so
  // a huge line is not read or copied whole for each match.
  size_t stop = floor_char_boundary(c.text, std::min(c.text.size(), c.line_start + kHitTextLimit));
  std::string_view line_text = c.text.substr(c.line_start, stop - c.line_start);
  // The line ends at its first CR or LF (looked for a byte value at a time:
  // find_first_of would look up both at every byte).
  if (const void* lf = std::memchr(line_text.data(), '\n', line_text.size()))
    line_text = line_text.substr(0, static_cast<size_t>(static_cast<const char*>(lf) - line_text.data()));
  // Searches what the LF step left, so the text ends at whichever of the two comes first.
  if (const void* cr = std::memchr(line_text.data(), '\r', line_text.size()))
    line_text = line_text.substr(0, static_cast<size_t>(static_cast<const char*>(cr) - line_text.data()));
  c.own_bytes += line_text.size() + 40;
  if (c.lines_text)
    c.hit_lines.push_back(HitCollector::HitLine{c.line, c.line_start, line_text.size(), 1});
  else
    c.hits.push_back(
        ResultHit{std::string(line_text), {ByteRange(c.base + start, c.base + end)}, c.line, c.base + c.line_start});
  return true;
}

void append_result_file(HitCollector& c, ResultFile file) {
  SearchGroup& g = c.group;
  // Files without hits count as searched too, though they are not listed.
  ++g.files_searched;
  if (c.hits.empty() && c.hit_lines.empty()) return;
  // Reads on to the end of the text, so the width comes from the file's last line number and not
  // from that of its last hit.
  c.advance_to(c.text.size());
  file.width = decimal_digits(c.line);
  if (c.lines_text) {
    // The lines as text straight from the searched text.
    std::string& out = *c.lines_text;
    size_t bytes = file.display.size() + 32;
    uint64_t matches = 0;
    for (const auto& h : c.hit_lines) {
      bytes += h.length + 16 + file.width;
      matches += h.matches;
    }
    out.reserve(out.size() + bytes);
    // Runs while c.text is still there to read: hit_lines hold only offsets into it, and the text
    // is copied here for the first time.
    TextRenderer text{out};
    std::string line, number, lead;
    put_file_line(text, line, file.display, matches, g.spanish);
    for (const auto& h : c.hit_lines)
      put_hit_line(text, number, lead, h.line, c.text.substr(h.start, h.length), file.width, g.spanish);
    c.hit_lines.clear();
  }
  file.hits = std::move(c.hits);
  c.hits.clear();
  // own_hits and own_bytes are added whole and not reset, so a collector is to be appended once,
  // for one file.
  g.hits += c.own_hits;
  g.bytes += c.own_bytes + file.display.size() + 40;
  if (c.lines_text) {
    // The lines name the file: listed as text, it keeps no name of its own.
    std::string().swap(file.display);
    file.path.reset();
  }
  g.files.push_back(std::move(file));
}

void add_search_group(SearchResults& results, SearchGroup group, bool purge) {
  if (purge) results.groups.clear();
  results.groups.insert(results.groups.begin(), std::move(group));
  uint64_t hits = 0;
  uint64_t bytes = 0;
  size_t keep = 0;
  for (const auto& g : results.groups) {
    hits += g.hits;
    bytes += g.bytes;
    // Totals run from the newest group to the oldest. The newest is kept whatever its size; the
    // first older one that takes a total past its limit is dropped together with all those after
    // it.
    if (keep > 0 && (hits > kHistoryHitLimit || bytes > kHistoryByteLimit || keep >= kHistoryGroupLimit)) break;
    ++keep;
  }
  results.groups.resize(keep);
  render_search_results(results);
}

void clear_search_results(SearchResults& results) { results = SearchResults{}; }

void remove_result_line(SearchResults& results, size_t index) {
  if (index >= results.lines.size()) return;
  // A copy, because rendering clears results.lines.
  const ResultLine line = results.lines[index];
  SearchGroup& g = results.groups[line.group];
  if (line.hit) {
    ResultFile& f = g.files[*line.file];
    // Subtracts every match of the entry, and must do so before the entry is erased.
    g.hits -= f.hits[*line.hit].ranges.size();
    f.hits.erase(f.hits.begin() + static_cast<ptrdiff_t>(*line.hit));
    // A group lists only files with hits.
    if (f.hits.empty()) g.files.erase(g.files.begin() + static_cast<ptrdiff_t>(*line.file));
  } else if (line.file) {
    g.hits -= hit_ranges(g.files[*line.file]);
    g.files.erase(g.files.begin() + static_cast<ptrdiff_t>(*line.file));
  } else {
    results.groups.erase(results.groups.begin() + static_cast<ptrdiff_t>(line.group));
  }
  render_search_results(results);
}

void render_search_results(SearchResults& results) {
  results.text.clear();
  results.styles.clear();
  results.fold_levels.clear();
  results.spans.clear();
  results.folded_lines.clear();
  results.lines.clear();
  // The current span is an index into the spans just cleared, so it cannot outlive them.
  results.current.reset();
  // Room for the whole text at once: a line per file and per hit, each a
  // little longer than its own text.
  size_t lines = 1, bytes = 0, ranges = 0;
  for (const SearchGroup& g : results.groups) {
    lines += 1 + g.files.size();
    bytes += 256 + g.query.size();
    for (const ResultFile& f : g.files) {
      lines += f.hits.size();
      bytes += f.display.size() + 32;
      for (const ResultHit& h : f.hits) {
        bytes += h.text.size() + 32;
        ranges += h.ranges.size();
      }
    }
  }
  results.text.reserve(bytes);
  results.styles.reserve(bytes);
  results.lines.reserve(lines);
  // One more than the lines, for the closing kFoldEnd.
  results.fold_levels.reserve(lines + 1);
  results.spans.reserve(ranges);
  ViewRenderer out{results};
  FileLines lines_of_files;
  for (size_t gi = 0; gi < results.groups.size(); ++gi) {
    const SearchGroup& g = results.groups[gi];
    // Groups after the first, the older searches, are listed as folded. The size of `lines` is
    // taken before the push, so it is the index of this group's header.
    if (gi > 0) results.folded_lines.push_back(results.lines.size());
    results.lines.push_back(ResultLine{gi, std::nullopt, std::nullopt, results.text.size()});
    results.fold_levels.push_back(kFoldGroup);
    out.put(group_header_line(g), kStyleHeader);
    out.put("\r\n", kStyleHeader);
    out.group = gi;
    for (size_t fi = 0; fi < g.files.size(); ++fi) {
      out.file = fi;
      lines_of_files.render(out, g.files[fi], g.spanish);
    }
  }
  results.fold_levels.push_back(kFoldEnd);
}

void append_result_file_text(std::string& out, const ResultFile& file, bool spanish) {
  // Room for the lines at once: a hit line's prefix takes at most 10 bytes
  // besides its number's width, its end at most 6.
  size_t bytes = file.display.size() + 32;
  for (const ResultHit& h : file.hits) bytes += h.text.size() + 16 + file.width;
  out.reserve(out.size() + bytes);
  TextRenderer text{out};
  // Goes through the same FileLines as the view, so the text equals what the view shows for this
  // file.
  FileLines().render(text, file, spanish);
}

std::string format_thousands(uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes wherever a multiple of three digits remains: 1234567 has 6 left at index 1 and
    // 3 at index 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string group_header_line(const SearchGroup& g) {
  const bool es = g.spanish;
  // The top byte of the flags is the mode, the lower bits are options: 0x02010101 gives "RegEx.:
  // Case/Word".
  const uint32_t mode = g.flags >> 24;
  std::string mode_text;
  if (mode == 2)
    mode_text = (g.flags & 0x10000) ? "RegEx." : "RegEx";
  else if (mode == 1)
    mode_text = es ? "Extendido" : "Extended";
  else
    mode_text = "Normal";
  std::vector<std::string> options;
  if (g.flags & 0x1) options.push_back(es ? "Mayúsculas - Minúsculas" : "Case");
  if (g.flags & 0x100) options.push_back(es ? "Palabra" : "Word");
  if (!options.empty()) {
    mode_text += ": ";
    for (size_t i = 0; i < options.size(); ++i) mode_text += (i ? "/" : "") + options[i];
  }
  std::string query;
  // Line breaks are dropped so that the header stays a single line.
  for (char ch : g.query)
    if (ch != '\r' && ch != '\n') query += ch;
  const uint64_t files = g.files.size();
  std::string counts;
  if (es) {
    if (g.selection_mode)
      counts = "Hay " + format_thousands(g.hits) + " coincidencias en " + format_thousands(files) + " selecciones de " +
               format_thousands(g.files_searched) + " búsquedas";
    else
      counts = "Hay " + format_thousands(g.hits) + " coincidencia(s) en " + format_thousands(files) + " archivo(s) de " +
               format_thousands(g.files_searched) + " búsqueda(s)";
  } else {
    counts = format_thousands(g.hits) + (g.hits == 1 ? " hit in " : " hits in ") + format_thousands(files) +
             (g.selection_mode ? " selection" : " file") + (files == 1 ? "" : "s") + " of " +
             format_thousands(g.files_searched) + " searched";
  }
  std::string line = std::string(es ? "Buscar" : "Search") + " \"" + query + "\" (" + counts + ") [" + mode_text + "]";
  if (g.line_filter)
    line += es ? " - Modo de filtro: mostrar solo los resultados buscados"
               : " - Line Filter Mode: only display the filtered results";
  if (g.limit_reached) line += es ? " [límite alcanzado]" : " [limit reached]";
  if (g.skipped != 0) line += " [" + std::to_string(g.skipped) + (es ? " omitidos]" : " skipped]");
  return line;
}

std::string results_title_text(const SearchGroup& g) {
  return std::string(g.spanish ? "Encontrar resultados" : "Search results") + " - " + hits_count_text(g.hits, g.spanish);
}

std::string copy_result_lines(const SearchResults& results, size_t first, size_t last) {
  std::string out;
  if (first >= results.lines.size() || first > last) return out;
  last = std::min(last, results.lines.size() - 1);
  // A group header or file line selected alone stands for what is below it: a header takes in the
  // whole group, a file line only its own hits. The walk stops at the next header, or at another
  // file when it began at one.
  if (first == last && !results.lines[first].hit) {
    const ResultLine& anchor = results.lines[first];
    while (last + 1 < results.lines.size()) {
      const ResultLine& next = results.lines[last + 1];
      if (next.group != anchor.group || (anchor.file && next.file != anchor.file) || !next.file) break;
      ++last;
    }
  }
  const ResultLine* previous = nullptr;
  for (size_t i = first; i <= last; ++i) {
    const ResultLine& l = results.lines[i];
    if (!l.hit) continue;
    const ResultHit& h = results.groups[l.group].files[*l.file].hits[*l.hit];
    // Neighbouring entries of one file with the same line number come from several matches on that
    // line, and its text is copied once.
    if (previous && previous->group == l.group && previous->file == l.file &&
        results.groups[previous->group].files[*previous->file].hits[*previous->hit].line == h.line)
      continue;
    out += h.text;
    out += "\r\n";
    previous = &l;
  }
  return out;
}

std::vector<FileTarget> selected_result_files(const SearchResults& results, size_t first, size_t last) {
  std::vector<FileTarget> out;
  if (first > last) return out;
  // Keyed by group and file, so a file listed in two groups is given once for each of them.
  std::set<std::pair<size_t, size_t>> seen;
  for (size_t i = first; i <= last && i < results.lines.size(); ++i) {
    const ResultLine& l = results.lines[i];
    if (!l.file) continue;
    const ResultFile& f = results.groups[l.group].files[*l.file];
    if (f.hits.empty() || !seen.insert({l.group, *l.file}).second) continue;
    out.push_back(static_cast<const FileTarget&>(f));
  }
  return out;
}

std::vector<DistinctFile> distinct_result_files(const SearchResults& results) {
  std::vector<DistinctFile> out;
  std::map<std::string, size_t> by_path;
  std::map<uint32_t, size_t> by_document;
  for (const auto& g : results.groups) {
    for (const auto& f : g.files) {
      size_t* slot = nullptr;
      size_t fresh = out.size();
      if (f.path) {
        // The path is the key when there is one, and the document number only otherwise.
        // try_emplace leaves an existing entry alone, so *slot equals `fresh` only for a file not
        // met before; earlier indexes are all smaller than out.size().
        slot = &by_path.try_emplace(*f.path, fresh).first->second;
      } else if (f.document) {
        slot = &by_document.try_emplace(*f.document, fresh).first->second;
      } else {
        continue;
      }
      if (*slot == fresh) out.push_back(DistinctFile{static_cast<const FileTarget&>(f), {}});
      for (const auto& h : f.hits) out[*slot].lines.insert(h.line);
    }
  }
  return out;
}

std::optional<size_t> span_at_position(const SearchResults& results, size_t position) {
  if (position >= results.text.size() || results.lines.empty()) return std::nullopt;
  const size_t line = line_index_at(results, position);
  std::optional<size_t> best;
  size_t best_distance = 0;
  // Spans are added line by line, so they are sorted by line and those of one line lie together.
  auto it = std::lower_bound(results.spans.begin(), results.spans.end(), line,
                             [](const ResultSpan& s, size_t l) { return s.line < l; });
  for (; it != results.spans.end() && it->line == line; ++it) {
    size_t distance = 0;
    if (position < it->rendered_start)
      distance = it->rendered_start - position;
    else if (position > it->rendered_end)
      distance = position - it->rendered_end;
    // The nearest span wins and a tie goes to the earlier one: between 10-14 and 20-24, position
    // 17 is 3 away from both and gives the first. A line without spans gives none.
    if (!best || distance < best_distance) {
      best = static_cast<size_t>(it - results.spans.begin());
      best_distance = distance;
    }
  }
  return best;
}

std::optional<size_t> adjacent_span(const SearchResults& results, bool backward, size_t selection_start,
                                    size_t selection_end) {
  if (results.lines.empty() || results.spans.empty()) return std::nullopt;
  const size_t group = results.lines[line_index_at(results, selection_start)].group;
  // A group's spans are contiguous, so the first and last index bound them; moving past either end
  // wraps round inside the group.
  size_t first = results.spans.size();
  size_t last = 0;
  for (size_t i = 0; i < results.spans.size(); ++i) {
    if (results.lines[results.spans[i].line].group != group) continue;
    first = std::min(first, i);
    last = i;
  }
  if (first == results.spans.size()) return std::nullopt;
  // When the selection is exactly the current span, the step goes by index. A search by position
  // would find an empty span again, since it starts where the selection ends.
  if (results.current && *results.current >= first && *results.current <= last) {
    const ResultSpan& cur = results.spans[*results.current];
    if (cur.rendered_start == selection_start && cur.rendered_end == selection_end) {
      if (backward) return *results.current == first ? last : *results.current - 1;
      return *results.current == last ? first : *results.current + 1;
    }
  }
  if (backward) {
    // The test comes before the decrement, so this visits last down to first and ends correctly
    // when first is 0.
    for (size_t i = last + 1; i-- > first;)
      if (results.spans[i].rendered_end <= selection_start) return i;
    return last;
  }
  for (size_t i = first; i <= last; ++i)
    if (results.spans[i].rendered_start >= selection_end) return i;
  return first;
}

// Hits and width are left unset here; append_result_file fills them in.
ResultFile result_file_for_document(uint32_t document, const std::optional<std::string>& path,
                                    std::string_view tab_name) {
  ResultFile f;
  f.display = path ? display_path(*path) : std::string(tab_name);
  f.path = path;
  f.document = document;
  return f;
}

}  // namespace pellucor
