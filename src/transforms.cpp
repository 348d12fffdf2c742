/*
 * Computes text edits without touching a view: commands such as convert_blanks and eol_to_space
 * describe their changes as a TextEdit in offsets of the original text, and apply_edit carries one
 * out on a string. LineIndex finds the lines once, and the column helpers and commands ask it for
 * positions. Replacements must be ascending and must not overlap, since both map_position and
 * apply_replacements walk them in a single pass. A join is worked out afterwards, on the already
 * changed text.
 */
#include "src/transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/random.h>

namespace pellucor {

// ---- UTF-8 -------------------------------------------------------------

Utf8Char decode_utf8(std::string_view s, std::size_t pos) {
  // Reads the byte unchecked, so pos must be less than s.size().
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The bytes 80..C1 and F5..FF cannot start a valid sequence and fall through to the invalid
  // case. min is the smallest code point that needs this length.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {b0, 1, false};
  }
  if (pos + len > s.size()) return {b0, 1, false};
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return {b0, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past the last code point. E0 80 80 decodes to 0,
  // below 0x800, and ED A0 80 decodes to 0xD800, so each of their bytes becomes a character of its
  // own.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {b0, 1, false};
  return {cp, len, true};
}

std::size_t utf8_char_start(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  // Steps back to the nearest byte that is not a continuation byte, then checks that its character
  // really reaches pos. In E2 82 AC, position 2 finds the lead at 0 with length 3 and returns 0.
  // In "a" followed by a lone 80, position 1 finds "a", whose length 1 does not reach it, and
  // returns 1.
  for (std::size_t back = 0; back < 4 && back <= pos; ++back) {
    const std::size_t p = pos - back;
    const auto b = static_cast<unsigned char>(s[p]);
    if ((b & 0xC0) != 0x80) {
      const Utf8Char c = decode_utf8(s, p);
      return p + c.len > pos ? p : pos;
    }
  }
  return pos;
}

bool is_utf8_boundary(std::string_view s, std::size_t pos) {
  // The end of the text, and anything past it, counts as a boundary.
  return pos >= s.size() || utf8_char_start(s, pos) == pos;
}

std::mt19937_64& thread_random() {
  thread_local std::mt19937_64 generator = [] {
    std::array<std::uint32_t, 8> seed{};
    auto* bytes = reinterpret_cast<char*>(seed.data());
    std::size_t got = 0;
    while (got < sizeof seed) {
      // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
      // goes on from got until the seed is full.
      const ssize_t n = getrandom(bytes + got, sizeof seed - got, 0);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        // No entropy source at all: fall back to the standard device.
        std::random_device device;
        for (auto& word : seed) word = device();
        break;
      }
    }
    std::seed_seq sequence(seed.begin(), seed.end());
    return std::mt19937_64(sequence);
  }();
  return generator;
}

void push_repeated_char(std::string& out, std::size_t count, char32_t c) {
  // The character is encoded once and the whole growth reserved, so the loop only copies bytes.
  std::string one;
  append_utf8(one, c);
  out.reserve(out.size() + count * one.size());
  for (std::size_t i = 0; i < count; ++i) out += one;
}

// ---- edits -------------------------------------------------------------

std::size_t map_position(const std::vector<Replacement>& replacements, std::size_t pos) {
  // delta sums the length changes of the ranges wholly before pos. With 2..5 replaced by "X",
  // position 2 stays, 4 goes to 2, 5 goes to 3 and 9 goes to 7. An insertion at 4..4 leaves
  // position 4 before the new text.
  std::ptrdiff_t delta = 0;
  for (const Replacement& r : replacements) {
    // Relies on ascending order: no later range can affect pos either.
    if (pos <= r.start) break;
    const auto removed = static_cast<std::ptrdiff_t>(r.end - r.start);
    const auto added = static_cast<std::ptrdiff_t>(r.text.size());
    if (pos >= r.end) {
      delta += added - removed;
    } else {
      return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(r.start) + delta);
    }
  }
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pos) + delta);
}

namespace {

std::string apply_replacements(std::string_view text, const std::vector<Replacement>& replacements) {
  std::string out;
  std::size_t size = text.size();
  // The removed length is subtracted before the new one is added; as the ranges do not overlap,
  // the unsigned size cannot drop below zero.
  for (const Replacement& r : replacements) size = size - (r.end - r.start) + r.text.size();
  out.reserve(size);
  std::size_t at = 0;
  for (const Replacement& r : replacements) {
    assert(r.start >= at && r.end >= r.start && r.end <= text.size());
    out.append(text.substr(at, r.start - at));
    out += r.text;
    at = r.end;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

std::string apply_edit(std::string_view text, const TextEdit& edit) {
  std::string out = apply_replacements(text, edit.replacements);
  if (edit.join) {
    // The join range is in offsets of out, not of text, so the replacements have to be applied
    // first. An empty range stands for the whole text.
    std::size_t a = edit.join->start(), b = edit.join->end();
    if (a == b) a = 0, b = out.size();
    out = apply_replacements(out, join_lines(out, a, b));
  }
  return out;
}

// ---- lines -------------------------------------------------------------

namespace {

// A bit for each CR or LF among the sixteen bytes at p.
#if defined(__SSE2__)
unsigned line_end_bits(const char* p) {
  // The load takes any alignment. Bit k of the result belongs to byte p[k], which is what lets the
  // caller turn a bit number into an offset.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))));
}
#endif

}  // namespace

LineIndex::LineIndex(std::string_view text) : text_(text) {
  const char* const d = text.data();
  const std::size_t n = text.size();
  // Only texts of 4194304 bytes or more pay for the extra counting pass; it avoids repeated
  // regrowth of a very large vector. most starts at 1 for the first line.
  if (n >= (std::size_t{1} << 22)) {
    // A large text: room for every line end first (a CR LF counts twice).
    std::size_t most = 1;
    std::size_t j = 0;
#if defined(__SSE2__)
    for (; j + 16 <= n; j += 16) most += static_cast<std::size_t>(std::popcount(line_end_bits(d + j)));
#endif
    for (; j < n; ++j) most += d[j] == '\n' || d[j] == '\r';
    starts_.reserve(most);
  }
  starts_.push_back(0);
  std::size_t taken = 0;  // bytes before this belong to a line end already counted
  // In "a\r\nb" the CR at 1 sets taken to 3 and starts a line there, and the LF at 2 is then
  // ignored. Because taken outlives each block and the look-ahead reads the text itself, a pair
  // split between two sixteen-byte blocks is still one line end.
  const auto line_break = [&](std::size_t i) {
    if (i < taken) return;
    taken = d[i] == '\r' && i + 1 < n && d[i + 1] == '\n' ? i + 2 : i + 1;
    starts_.push_back(taken);
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Bits are taken from the lowest up, which keeps starts_ ascending as the binary search in
  // line_of needs.
  for (; i + 16 <= n; i += 16)
    for (unsigned mask = line_end_bits(d + i); mask != 0; mask &= mask - 1)
      line_break(i + static_cast<std::size_t>(std::countr_zero(mask)));
#endif
  for (; i < n; ++i)
    if (d[i] == '\n' || d[i] == '\r') line_break(i);
}

std::size_t LineIndex::start(std::size_t line) const {
  return line < starts_.size() ? starts_[line] : text_.size();
}

std::size_t LineIndex::text_end(std::size_t line) const {
  if (line >= starts_.size()) return text_.size();
  std::size_t end = start(line + 1);
  if (line + 1 < starts_.size()) {
    --end;
    if (text_[end] == '\n' && end > starts_[line] && text_[end - 1] == '\r') --end;
  }
  return end;
}

std::size_t LineIndex::line_of(std::size_t pos) const {
  pos = std::min(pos, text_.size());
  // Finds the first start beyond pos; the line before it holds pos. The first start is 0, so there
  // is always one before. A position between CR and LF belongs to the line they end.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

std::string_view LineIndex::text(std::size_t line) const {
  return text_.substr(start(line), text_end(line) - start(line));
}

std::string_view LineIndex::line_end(std::size_t line) const {
  const std::size_t e = text_end(line);
  // Empty for the last line, where both offsets are the text length.
  return text_.substr(e, start(line + 1) - e);
}

std::pair<std::size_t, std::size_t> LineIndex::span(std::size_t a, std::size_t b) const {
  if (a > b) std::swap(a, b);
  const std::size_t first = line_of(a);
  std::size_t last = line_of(b);
  if (last > first && start(last) == std::min(b, text_.size())) --last;
  return {first, last + 1};
}

std::string_view eol_text(int eol_mode) {
  switch (eol_mode) {
    case 0: return "\r\n";
    case 1: return "\r";
    default: return "\n";
  }
}

std::size_t column_of(std::string_view text, const LineIndex& lines, std::size_t pos, std::size_t tab_width) {
  const std::size_t line = lines.line_of(pos);
  // A position inside the line end counts as the end of the line's text.
  const std::size_t end = std::min(pos, lines.text_end(line));
  // A tab width of 0 would divide by zero below, so it is raised to 1.
  const std::size_t w = std::max<std::size_t>(tab_width, 1);
  std::size_t column = 0;
  for (std::size_t p = lines.start(line); p < end;) {
    if (text[p] == '\t') {
      // Moves to the next multiple of w: with width 4, columns 0 to 3 go to 4, and column 4 goes
      // to 8.
      column = (column / w + 1) * w;
      ++p;
    } else {
      ++column;
      p += decode_utf8(text, p).len;
    }
  }
  return column;
}

std::size_t position_of_column(std::string_view text, const LineIndex& lines, std::size_t line, std::size_t column,
                               std::size_t tab_width) {
  std::size_t p = lines.start(line);
  // A line that does not exist gives the text length, which start() has already supplied.
  if (line >= lines.count()) return p;
  const std::size_t end = lines.text_end(line);
  const std::size_t w = std::max<std::size_t>(tab_width, 1);
  std::size_t current = 0;
  while (current < column && p < end) {
    if (text[p] == '\t') {
      current = (current / w + 1) * w;
      // A column that falls inside a tab gives the position before the tab. A column beyond the
      // line's text gives the end of that text.
      if (current > column) return p;
      ++p;
    } else {
      ++current;
      p += decode_utf8(text, p).len;
    }
  }
  return p;
}

// ---- tabs and spaces ---------------------------------------------------

std::string convert_tabs_spaces(std::string_view name, std::string_view line, std::size_t tab_width) {
  const std::size_t w = std::clamp<std::size_t>(tab_width, 1, 64);
  const bool to_spaces = name == "TAB2SW";
  const bool all = name == "SW2TAB_ALL";
  const bool leading_only = name == "SW2TAB_LEADING";
  std::string out;
  out.reserve(line.size());
  std::size_t c = 0;
  bool leading = true;
  std::size_t i = 0;
  while (i < line.size()) {
    const char ch = line[i];
    if (ch == '\t') {
      // With width 4 at column 2, two spaces fill up to the stop; at column 4, a full four.
      if (to_spaces) push_repeated_char(out, w - c % w, U' ');
      else out.push_back('\t');
      c = (c / w + 1) * w;
      ++i;
      continue;
    }
    if (ch == '\n' || ch == '\r') {
      out.push_back(ch);
      c = 0;
      leading = true;
      ++i;
      continue;
    }
    const bool convert = ch == ' ' && (all || (leading_only && leading));
    if (convert) {
      // n is the distance to the next tab stop. A run of spaces is handled one stop at a time, so
      // a longer run comes round again from the new column.
      const std::size_t n = w - c % w;
      if (n >= 2) {
        std::size_t count = 1;
        std::size_t j = i + 1;
        while (count < n && j < line.size() && line[j] == ' ') ++count, ++j;
        if (count == n) {
          out.push_back('\t');
          c += n;
          i = j;
        } else if (j < line.size() && line[j] == '\t') {
          // Spaces that stop short of the stop but meet a tab are dropped, since one tab from the
          // same column reaches the same stop: with width 4, two spaces and a tab become one tab.
          out.push_back('\t');
          c = (c / w + 1) * w;
          i = j + 1;
        } else {
          // The run ends before the stop, so a tab would shift the text after it; the spaces stay.
          out.append(count, ' ');
          c += count;
          i = j;
        }
      } else if (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t')) {
        // One space right before a stop becomes a tab only when another blank follows, so single
        // spaces between words survive. With width 4, "abc d" is unchanged, while "abc" and two
        // spaces become "abc", a tab and a space.
        out.push_back('\t');
        c += 1;
        ++i;
      } else {
        out.push_back(' ');
        c += 1;
        ++i;
      }
      continue;
    }
    const Utf8Char u = decode_utf8(line, i);
    out.append(line.substr(i, u.len));
    c += 1;
    // Spaces that are not converted also come through here, and they must not end the leading
    // part.
    if (ch != ' ') leading = false;
    i += u.len;
  }
  return out;
}

// ---- blank commands ----------------------------------------------------

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t leading_blanks(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && is_blank(s[n])) ++n;
  return n;
}

}  // namespace

TextEdit convert_blanks(std::string_view text, const ViewSelection& sel, std::string_view name,
                        std::size_t tab_width) {
  TextEdit edit;
  const bool conversion = name == "TAB2SW" || name == "SW2TAB_ALL" || name == "SW2TAB_LEADING";
  const bool trim = name == "TRIMTRAILING" || name == "TRIMLINEHEAD" || name == "TRIM_BOTH" || name == "TRIMALL";
  if (sel.rectangular || sel.ranges.empty() || (!conversion && !trim)) return edit;

  const LineIndex lines(text);
  const Selection recorded = sel.primary();
  // Offsets are held to the text length, as the selection may reach beyond the given text.
  const std::size_t s = std::min(recorded.start(), text.size());
  const std::size_t e = std::min(recorded.end(), text.size());
  const std::size_t bound_start = lines.start(lines.line_of(s));
  const std::size_t e_line = lines.line_of(e);
  const bool e_at_line_start = lines.start(e_line) == e;
  // The affected area runs to the end of the last line's text, unless the selection stops at a
  // line start, in which case that line is left out. The maximum matters when e lies between CR
  // and LF, past the text end.
  const std::size_t bound_end = e_at_line_start ? e : std::max(e, lines.text_end(e_line));
  auto [first, last] = s < e ? lines.span(s, e) : std::pair<std::size_t, std::size_t>{0, lines.count()};
  const std::size_t caret_line = lines.line_of(recorded.caret);
  // Taken from the original text, before any conversion, so that the caret can be put back at the
  // same visual column.
  const std::size_t caret_column = column_of(text, lines, recorded.caret, tab_width);

  std::optional<std::string> caret_line_text;  // the caret line's converted text
  for (std::size_t line = first; line < last; ++line) {
    const std::size_t start = lines.start(line);
    const std::string_view body = lines.text(line);
    if (conversion) {
      std::string converted = convert_tabs_spaces(name, body, tab_width);
      if (converted != body) {
        if (line == caret_line) caret_line_text = converted;
        // A changed line is replaced whole, and unchanged lines add nothing, so an edit without
        // changes stays empty.
        edit.replacements.push_back({start, start + body.size(), std::move(converted)});
      }
      continue;
    }
    // A line of blanks only is entirely lead when both ends are trimmed; tail stops at lead, so
    // one replacement covers it and no overlapping second one is made.
    const std::size_t lead = name == "TRIMTRAILING" ? 0 : leading_blanks(body);
    std::size_t tail = body.size();
    if (name != "TRIMLINEHEAD") {
      while (tail > lead && is_blank(body[tail - 1])) --tail;
    }
    if (lead > 0) edit.replacements.push_back({start, start + lead, {}});
    if (name != "TRIMLINEHEAD" && tail < body.size()) {
      const std::size_t from = std::max(tail, lead);
      if (lead > 0 && from == lead) {
        edit.replacements.back().end = start + body.size();
      } else {
        edit.replacements.push_back({start + from, start + body.size(), {}});
      }
    }
  }

  std::size_t new_length = text.size();
  for (const Replacement& r : edit.replacements) new_length = new_length - (r.end - r.start) + r.text.size();
  if (s < e) {
    edit.selection.kind = SelectionAfter::Kind::Stream;
    // Equal length means no offset moved: a trim only removes, SW2TAB conversions never lengthen a
    // line and TAB2SW never shortens one. The user's selection, with its direction, can then stay
    // as it was.
    if (new_length == text.size()) {
      edit.selection.anchor = recorded.anchor;
      edit.selection.caret = recorded.caret;
    } else if (trim) {
      edit.selection.anchor = bound_start;
      // Every removal lies between the two bounds, so the end moves by the whole change in length.
      // Trimming the line heads of "  a\n  b" with 1..7 selected shrinks 7 bytes to 3 and selects
      // 0..3. Adding before subtracting keeps the unsigned sum from dipping below zero.
      edit.selection.caret = bound_end + new_length - text.size();
    } else {
      edit.selection.anchor = bound_start;
      edit.selection.caret = e_at_line_start ? map_position(edit.replacements, lines.start(e_line))
                                             : map_position(edit.replacements, lines.text_end(e_line));
    }
  } else if (conversion && new_length != text.size()) {
    // The caret line's own replacement begins at its start, so only the changes on earlier lines
    // move this position.
    const std::size_t line_start = map_position(edit.replacements, lines.start(caret_line));
    std::size_t pos = line_start;
    // Space-to-tab conversion keeps visual columns, so the old column is looked up in the
    // converted line. For TAB2SW the caret goes to the line start. A trim without a selection
    // leaves the caret to the editor component.
    if (name != "TAB2SW") {
      const std::string line_text = caret_line_text ? *caret_line_text : std::string(lines.text(caret_line));
      const LineIndex one(line_text);
      pos += position_of_column(line_text, one, 0, caret_column, tab_width);
    }
    edit.selection = {SelectionAfter::Kind::Stream, pos, pos};
  }

  if (name == "TRIMALL") {
    // An empty join range means the whole document. That is wanted when nothing was selected, but
    // a selection that trimming has emptied must set no join, or every line of the document would
    // be joined.
    if (s == e) {
      edit.join = Selection{0, 0};
    } else if (edit.selection.anchor != edit.selection.caret) {
      edit.join = Selection{edit.selection.anchor, edit.selection.caret};
    }
  }
  return edit;
}

TextEdit eol_to_space(const ViewSelection& sel) {
  TextEdit edit;
  if (sel.rectangular || sel.ranges.empty()) return edit;
  const Selection& main = sel.primary();
  edit.join = main.empty() ? Selection{0, 0} : Selection{main.start(), main.end()};
  return edit;
}

std::vector<Replacement> join_lines(std::string_view text, std::size_t start, std::size_t end) {
  std::vector<Replacement> out;
  end = std::min(end, text.size());
  const LineIndex lines(text);
  std::size_t line = lines.line_of(start);
  bool first = true;
  // The last line has no line end, so it is never a candidate.
  for (; line + 1 < lines.count(); ++line) {
    const std::size_t pos = lines.text_end(line);
    // Only line ends that begin before end are joined; one that begins exactly there stays.
    if (pos >= end) break;
    char before = 0;
    // Decides whether a space is already in front of the join. An empty line after an earlier join
    // always follows a space, kept or just inserted, so runs of line ends give one space: in
    // "a\n\nb" the first becomes " ", the second "", and the result is "a b". A tab does not count
    // as a space.
    if (pos > lines.start(line)) before = text[pos - 1];
    else if (!first) before = ' ';
    else if (pos > 0) before = text[pos - 1];
    out.push_back({pos, lines.start(line + 1), before == ' ' ? "" : " "});
    first = false;
  }
  return out;
}

}  // namespace pellucor
