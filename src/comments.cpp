/*
 * Computes the replacements that add or remove comment markers, and the selection that keeps
 * covering the same text afterwards. Nothing is applied here: replacements use offsets of the
 * original text, while the tracked selection is moved through the changes one by one. The line
 * command handles stream wrapping first, then works line by line, and falls back on stream removal
 * in the cases where that applies. An edit without replacements means there was nothing to do.
 */
#include "src/comments.h"

#include <algorithm>

namespace pellucor {

namespace {

using Kind = SelectionAfter::Kind;

// A selection followed through insertions and deletions in the order they
// are made, so that it keeps covering the same text.
struct Tracked {
  std::size_t start;
  std::size_t end;

  // Moves a position back by the deleted bytes that lay before it. Deleting [4, 7) takes 10 to 7,
  // takes 5 to 4 and leaves 4 alone.
  void deleted(std::size_t a, std::size_t b) {
    auto back = [&](std::size_t p) { return p - std::min(b - a, p > a ? p - a : 0); };
    start = back(start);
    end = back(end);
  }
  // A position exactly at the insertion moves too, so a selection starting at the line's text does
  // not take in the new marker.
  void prefix_inserted(std::size_t x, std::size_t k) {
    if (start >= x) start += k;
    if (end >= x) end += k;
  }
  // An end exactly at the insertion stays put, which leaves the closing marker outside the
  // selection.
  void suffix_inserted(std::size_t x, std::size_t k) {
    if (end > x) end += k;
  }
};

SelectionAfter directed(std::size_t start, std::size_t end, bool caret_at_end) {
  return caret_at_end ? SelectionAfter{Kind::Stream, start, end} : SelectionAfter{Kind::Stream, end, start};
}

std::size_t indent_end(std::string_view text, const LineIndex& lines, std::size_t line) {
  std::size_t p = lines.start(line);
  const std::size_t end = lines.text_end(line);
  while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
  return p;
}

}  // namespace

std::optional<TextEdit> stream_uncomment(std::string_view text, const ViewSelection& sel, std::string_view start,
                                         std::string_view end) {
  if (start.empty() || end.empty() || sel.ranges.empty()) return std::nullopt;
  const Selection& main = sel.primary();
  const std::size_t s = main.start(), e = main.end();
  std::size_t from = 0;
  while (true) {
    const std::size_t v = text.find(start, from);
    if (v == std::string_view::npos) return std::nullopt;
    const std::size_t o = text.find(end, v + start.size());
    if (o == std::string_view::npos) return std::nullopt;
    const std::size_t g = o + end.size();
    // Pairs are matched from the start of the text, so a start marker inside a comment is not
    // taken for a new one. A comment that merely meets the selection at either edge counts as
    // touching it.
    if (g < s || v > e) {
      from = g;
      continue;
    }
    std::size_t end_from = o;
    if (o > v + start.size() && text[o - 1] == ' ') end_from = o - 1;
    std::size_t start_to = v + start.size();
    // The bound keeps a single space from being removed twice. With two-byte markers at 0 and 3,
    // the space at 2 already belongs to the end marker's deletion.
    if (start_to < end_from && text[start_to] == ' ') ++start_to;
    Tracked tracked{s, e};
    // The later deletion is tracked first, so the offsets of the earlier one still hold.
    tracked.deleted(end_from, g);
    tracked.deleted(v, start_to);
    TextEdit edit;
    edit.replacements.push_back({v, start_to, {}});
    edit.replacements.push_back({end_from, g, {}});
    edit.selection = directed(tracked.start, tracked.end, main.caret >= main.anchor);
    return edit;
  }
}

TextEdit comment_lines_command(std::string_view text, const ViewSelection& sel, std::string_view name,
                               const CommentMarkers& markers) {
  TextEdit edit;
  if (sel.ranges.empty()) return edit;
  const LineIndex lines(text);
  const Selection& main = sel.primary();
  std::size_t s = std::min(main.start(), text.size());
  std::size_t e = std::min(main.end(), text.size());
  const bool caret_first = main.caret < main.anchor;

  if (name == "STREAM_COMMENT" && markers.has_stream()) {
    if (s == e) {
      const std::size_t line = lines.line_of(main.caret);
      s = indent_end(text, lines, line);
      e = lines.text_end(line);
    }
    const std::string open = markers.start + " ";
    edit.replacements.push_back({s, s, open});
    edit.replacements.push_back({e, e, " " + markers.end});
    edit.selection = directed(s + open.size(), e + open.size(), !caret_first);
    return edit;
  }

  const bool uncomment = name.ends_with("UNCOMMENT");
  // When no stream comment touches the selection, control goes on to the line-by-line removal
  // below.
  if (name == "STREAM_UNCOMMENT" || (name == "BLOCK_UNCOMMENT" && markers.line.empty())) {
    if (auto removed = stream_uncomment(text, sel, markers.start, markers.end)) return *removed;
  }
  if (markers.line.empty() && !markers.has_stream()) return edit;

  const std::string& prefix = markers.line.empty() ? markers.start : markers.line;
  // Without a line marker, each line is wrapped in the stream pair instead. The conditional yields
  // a temporary string, which this reference keeps alive.
  const std::string& suffix = markers.line.empty() ? markers.end : std::string();
  auto [first, end_line] = lines.span(s, e);
  Tracked tracked{s, e};
  std::ptrdiff_t delta = 0;  // change of length by the lines before
  // Converts an original offset into the coordinates of `tracked`, which already include the
  // changes of earlier lines.
  auto now = [&](std::size_t original) { return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(original) + delta); };
  bool changed = false;
  for (std::size_t line = first; line < end_line; ++line) {
    const std::size_t body_start = indent_end(text, lines, line);
    const std::size_t body_end = lines.text_end(line);
    const std::string_view body = text.substr(body_start, body_end - body_start);
    if (body.empty()) continue;
    // The length test stops the two markers from sharing bytes: a three-byte body cannot hold two
    // markers of two bytes. Each line is judged by itself, so toggling a mixed block flips its
    // lines separately.
    const bool commented = body.size() >= prefix.size() + suffix.size() && body.starts_with(prefix) &&
                           body.ends_with(suffix);
    if (commented && name != "BLOCK_COMMENT_SET") {
      std::size_t suffix_from = body_end;
      if (!suffix.empty()) {
        suffix_from = body_end - suffix.size();
        if (body.size() > prefix.size() + suffix.size() && text[suffix_from - 1] == ' ') --suffix_from;
      }
      std::size_t prefix_to = body_start + prefix.size();
      if (prefix_to < suffix_from && text[prefix_to] == ' ') ++prefix_to;
      // The end of the line is handled before its beginning because `delta` does not yet include
      // this line. Uncommenting "-- x" with the marker "--" then lowers `delta` by 3.
      if (suffix_from < body_end) tracked.deleted(now(suffix_from), now(body_end));
      tracked.deleted(now(body_start), now(prefix_to));
      edit.replacements.push_back({body_start, prefix_to, {}});
      if (suffix_from < body_end) edit.replacements.push_back({suffix_from, body_end, {}});
      delta -= static_cast<std::ptrdiff_t>((prefix_to - body_start) + (body_end - suffix_from));
      changed = true;
    } else if (!uncomment) {
      const std::string open = prefix + " ";
      std::string close;
      if (!suffix.empty()) {
        close = " " + suffix;
        tracked.suffix_inserted(now(body_end), close.size());
      }
      tracked.prefix_inserted(now(body_start), open.size());
      edit.replacements.push_back({body_start, body_start, open});
      if (!close.empty()) edit.replacements.push_back({body_end, body_end, close});
      delta += static_cast<std::ptrdiff_t>(open.size() + close.size());
      changed = true;
    }
  }
  if (changed) {
    edit.selection = directed(tracked.start, tracked.end, !caret_first);
    return edit;
  }
  // No line carried a line comment, so a stream comment touching the selection is tried last.
  if (name == "BLOCK_UNCOMMENT") {
    if (auto removed = stream_uncomment(text, sel, markers.start, markers.end)) return *removed;
  }
  return edit;
}

}  // namespace pellucor
