/*
 * Turns bookmark, change-history, indicator and fold requests into editor messages for one view.
 * Nothing is stored here: markers, indicator runs and fold states live in the editor and are read
 * afresh on each call. Line markers are found by searching with a bit mask. Indicator runs are
 * found by asking where the run at a position starts or ends, which works for gaps as well as for
 * marked text. Kinds pass through indicator_for_kind first, and an unknown one ends the call.
 */
#include "engine/src/marks.h"

#include <algorithm>

#include "Scintilla.h"
#include "engine/src/editing.h"

namespace pellucor {

using detail::sci;

namespace {

// Adding and deleting take the marker's number, while reading and searching take a set of bits.
// For marker 0 the mask is 1; passing the number as a mask would match nothing.
constexpr intptr_t bookmark_mask = 1 << bookmark_marker;

uint32_t markers_on(ViewId view, size_t line) { return static_cast<uint32_t>(sci(view, SCI_MARKERGET, line)); }

// Lexers whose fold levels follow indentation (python, vb, yaml, haskell,
// nimrod, coffeescript): their header depth is counted, not read.
bool is_indentation_lexer(intptr_t id) {
  return id == 2 || id == 8 || id == 48 || id == 68 || id == 96 || id == 102;
}

}  // namespace

void toggle_marker(ViewId view, size_t line) {
  if (markers_on(view, line) & bookmark_mask)
    sci(view, SCI_MARKERDELETE, line, bookmark_marker);
  else
    sci(view, SCI_MARKERADD, line, bookmark_marker);
}

void hide_line_markers(ViewId view) {
  for (int marker = 0; marker <= MARKER_MAX; ++marker) sci(view, SCI_MARKERDEFINE, marker, SC_MARK_EMPTY);
}

// The editor keeps a second copy when the same marker is added twice, and one delete removes one
// copy. Testing first keeps a single bookmark per line, so toggle_marker can clear it in one step.
void add_bookmark(ViewId view, size_t line) {
  if (line < get_line_count(view) && !(markers_on(view, line) & bookmark_mask))
    sci(view, SCI_MARKERADD, line, bookmark_marker);
}

std::vector<size_t> collect_marked_lines(ViewId view) {
  std::vector<size_t> lines;
  size_t from = 0;
  for (;;) {
    const intptr_t l = sci(view, SCI_MARKERNEXT, from, bookmark_mask);
    if (l < 0) break;
    lines.push_back(static_cast<size_t>(l));
    // SCI_MARKERNEXT also looks at the line it starts from, so the search resumes one line
    // further. Without the step the same line would be found forever.
    from = static_cast<size_t>(l) + 1;
  }
  return lines;
}

void delete_markers_in_range(ViewId view, Position start, Position end) {
  // A range that is empty, reversed or reaches past the text is refused whole, not cut to fit.
  if (start >= end || end > get_length(view)) return;
  const auto [first, past] = line_span(view, start, end);
  for (size_t from = first; from < past;) {
    const intptr_t l = sci(view, SCI_MARKERNEXT, from, bookmark_mask);
    if (l < 0 || static_cast<size_t>(l) >= past) break;
    sci(view, SCI_MARKERDELETE, static_cast<uintptr_t>(l), bookmark_marker);
    from = static_cast<size_t>(l) + 1;
  }
}

std::optional<size_t> find_marked_line(ViewId view, bool backward, bool changes) {
  const size_t c = line_from_position(view, get_current_pos(view));
  const size_t n = get_line_count(view);
  const intptr_t mask = changes ? change_history_mask : bookmark_mask;
  auto search_with_wrap = [&](size_t start, size_t wrap) -> std::optional<size_t> {
    const uint32_t message = backward ? SCI_MARKERPREVIOUS : SCI_MARKERNEXT;
    for (size_t from : {start, wrap}) {
      const intptr_t l = sci(view, message, from, mask);
      if (l >= 0) return static_cast<size_t>(l);
    }
    return std::nullopt;
  };
  if (!changes) {
    if (backward) return search_with_wrap(c == 0 ? n - 1 : c - 1, n - 1);
    return search_with_wrap(c + 1, 0);
  }
  auto changed = [&](size_t line) { return (markers_on(view, line) & change_history_mask) != 0; };
  // Skip the run of changed lines that holds the caret.
  intptr_t o = static_cast<intptr_t>(c);
  while (o >= 0 && static_cast<size_t>(o) < n && changed(static_cast<size_t>(o))) o += backward ? -1 : 1;
  // The walk left the document, at -1 or at n, so it goes on from the opposite end. The index is
  // signed so that -1 can be told apart.
  if (o < 0 || static_cast<size_t>(o) >= n) o = backward ? static_cast<intptr_t>(n - 1) : 0;
  if (backward) return search_with_wrap(static_cast<size_t>(o), n - 1);
  for (size_t line = static_cast<size_t>(o); line < n; ++line)
    if (changed(line)) return line;
  for (size_t line = 0; line < c; ++line)
    if (changed(line)) return line;
  // Reached with a changed caret line only when no other line is changed.
  if (changed(c)) return c;
  return std::nullopt;
}

void goto_indicator_range(ViewId view, uint32_t kind, bool backward) {
  const std::optional<int> indicator = indicator_for_kind(kind);
  const Position length = get_length(view);
  if (!indicator || length == 0) return;
  const auto i = static_cast<uintptr_t>(*indicator);
  auto value_at = [&](Position p) { return sci(view, SCI_INDICATORVALUEAT, i, static_cast<intptr_t>(p)); };
  // The end of the run at p, marked or not. An end at the document's end becomes 0, so the result
  // is a position that holds a character.
  auto run_end = [&](Position p) {
    const intptr_t e = sci(view, SCI_INDICATOREND, i, static_cast<intptr_t>(p));
    return e < 0 || static_cast<Position>(e) >= length ? Position{0} : static_cast<Position>(e);
  };
  auto before_run_start = [&](Position p) {
    const intptr_t g = sci(view, SCI_INDICATORSTART, i, static_cast<intptr_t>(p));
    return g <= 0 ? length - 1 : static_cast<Position>(g - 1);
  };
  const Position p = get_current_pos(view);
  Position f = backward ? before_run_start(p) : run_end(p);
  // The first step may land in a gap, and the second crosses it. With runs 10 to 15 and 20 to 25
  // and the caret at 12, the first gives 15 and the second 20.
  if (value_at(f) == 0) f = backward ? before_run_start(f) : run_end(f);
  if (value_at(f) == 0) return;
  const auto s = static_cast<Position>(std::max<intptr_t>(0, sci(view, SCI_INDICATORSTART, i, static_cast<intptr_t>(f))));
  const auto e = static_cast<Position>(std::max<intptr_t>(0, sci(view, SCI_INDICATOREND, i, static_cast<intptr_t>(f))));
  sci(view, SCI_ENSUREVISIBLE, line_from_position(view, e));
  // The caret goes to the end that lies in the direction of travel. Going backward from 25 would
  // give 24, inside the run 20 to 25 again; from 20 it gives 19 and moves on.
  if (backward)
    set_sel(view, e, s);
  else
    set_sel(view, s, e);
  scroll_caret(view);
}

std::vector<Range> collect_indicator_ranges(ViewId view, uint32_t kind) {
  std::vector<Range> ranges;
  const std::optional<int> indicator = indicator_for_kind(kind);
  const Position length = get_length(view);
  if (!indicator || length == 0) return ranges;
  const auto i = static_cast<uintptr_t>(*indicator);
  Position r = 0;
  for (;;) {
    const intptr_t q = sci(view, SCI_INDICATOREND, i, static_cast<intptr_t>(r));
    // An end that does not lie beyond r would repeat the same step forever, so the walk stops.
    if (q <= static_cast<intptr_t>(r) || static_cast<Position>(q) > length) break;
    if (sci(view, SCI_INDICATORVALUEAT, i, static_cast<intptr_t>(r)) != 0) ranges.emplace_back(r, static_cast<Position>(q));
    if (static_cast<Position>(q) == length) break;
    r = static_cast<Position>(q);
  }
  return ranges;
}

void fold_lines(ViewId view, bool expand, int scope, uint32_t level, bool toggle) {
  if (scope != 1) {
    if (expand) {
      sci(view, SCI_FOLDALL, SC_FOLDACTION_EXPAND | SC_FOLDACTION_CONTRACT_EVERY_LEVEL);
      scroll_caret(view);
    } else {
      sci(view, SCI_FOLDALL, SC_FOLDACTION_CONTRACT | SC_FOLDACTION_CONTRACT_EVERY_LEVEL);
    }
    return;
  }
  const uintptr_t action = expand ? SC_FOLDACTION_EXPAND : SC_FOLDACTION_CONTRACT;
  if (level == 0) {
    const size_t line = line_from_position(view, get_current_pos(view));
    intptr_t target = static_cast<intptr_t>(line);
    // A line that is no header folds through its parent; without a parent the target is negative
    // and nothing happens.
    if (!(sci(view, SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG)) target = sci(view, SCI_GETFOLDPARENT, line);
    if (target < 0) return;
    sci(view, SCI_FOLDLINE, static_cast<uintptr_t>(target), toggle ? SC_FOLDACTION_TOGGLE : action);
    return;
  }
  if (level > 8) return;
  const bool by_indentation = is_indentation_lexer(sci(view, SCI_GETLEXER));
  std::vector<uint32_t> depth;  // header levels enclosing the current line
  depth.reserve(level);
  const size_t n = get_line_count(view);
  for (size_t j = 0; j < n; ++j) {
    const auto fold = static_cast<uint32_t>(sci(view, SCI_GETFOLDLEVEL, j));
    if (!(fold & SC_FOLDLEVELHEADERFLAG)) continue;
    const uint32_t v = fold & SC_FOLDLEVELNUMBERMASK;
    bool at_depth;
    // Indentation levels may skip numbers, so depth is the count of open headers. Headers at 1024,
    // 1028 and 1032 have depths 1, 2 and 3; another at 1028 first pops 1032 and 1028 and has depth
    // 2 again.
    if (by_indentation) {
      while (!depth.empty() && depth.back() >= v) depth.pop_back();
      depth.push_back(v);
      at_depth = depth.size() == level;
    } else {
      // Level 1 matches the base level itself, level 2 the base plus one.
      at_depth = v == level + SC_FOLDLEVELBASE - 1;
    }
    if (!at_depth) continue;
    if ((sci(view, SCI_GETFOLDEXPANDED, j) != 0) != expand) sci(view, SCI_FOLDLINE, j, action);
    if (by_indentation) {
      // Deeper headers inside this one are not visited.
      const intptr_t last = sci(view, SCI_GETLASTCHILD, j, -1);
      // The loop's own increment then moves to the line after the last child. The test keeps j
      // from going backward.
      if (last > static_cast<intptr_t>(j)) j = static_cast<size_t>(last);
    }
  }
}

}  // namespace pellucor
