/*
 * Guesses a text's charset, switches a view's layout direction, and hides line ranges whose state
 * lives in line markers. A begin marker sits on the visible line above a range and an end marker
 * on the visible line below. Hiding, re-hiding and revealing all rebuild the ranges from these
 * markers, so no separate list has to be kept in step.
 */
#include "engine/src/visibility.h"

#include <algorithm>

#include "Scintilla.h"
#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "host/view_bridge.h"
#include "src/utf8.h"

namespace pellucor {

using detail::sci;

namespace {

constexpr uint32_t end_bit = 1u << hidden_end_marker;
constexpr uint32_t begin_bit = 1u << hidden_begin_marker;

void hide_between(ViewId view, const LineRange& r) {
  sci(view, SCI_HIDELINES, r.first + 1, static_cast<intptr_t>(r.second - 1));
}

}  // namespace

std::optional<std::string> detect_text_charset(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  char name[64] = {};
  const size_t n = host::detect_charset(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        std::min(bytes.size(), charset_sample_limit), name, sizeof name);
  // A count above the buffer size would make the string read past `name`.
  if (n == 0 || n > sizeof name) return std::nullopt;
  std::string out(name, n);
  if (!is_valid_utf8(out)) return std::nullopt;
  return out;
}

bool get_rtl_layout(ViewId view) { return host::set_view_rtl_layout(view.index(), -1); }
bool set_rtl_layout(ViewId view, bool right_to_left) {
  // The text itself runs right to left only where the editor component can
  // lay it out so; Scintilla's Qt backend cannot and keeps the setting off.
  sci(view, SCI_SETBIDIRECTIONAL, right_to_left ? SC_BIDIRECTIONAL_R2L : SC_BIDIRECTIONAL_DISABLED);
  return host::set_view_rtl_layout(view.index(), right_to_left ? 1 : 0);
}

// An end pairs with the nearest begin above it: begins at 2 and 5 with an end at 9 give only (5,
// 9). Unpaired markers yield nothing.
std::vector<LineRange> collect_hidden_ranges(ViewId view) {
  std::vector<LineRange> ranges;
  const size_t n = get_line_count(view);
  bool pending = false;
  size_t begin = 0;
  for (size_t from = 0;;) {
    const intptr_t d = sci(view, SCI_MARKERNEXT, from, end_bit | begin_bit);
    if (d < 0 || static_cast<size_t>(d) >= n || static_cast<size_t>(d) < from) break;
    const auto line = static_cast<size_t>(d);
    const auto m = static_cast<uint32_t>(sci(view, SCI_MARKERGET, line));
    // The end is handled first because one line can close a range and open the next: 2, 5 (both),
    // 9 gives (2, 5) and (5, 9).
    if (m & end_bit) {
      if (pending && begin + 1 < line) ranges.emplace_back(begin, line);
      pending = false;
    }
    if (m & begin_bit) {
      begin = line;
      pending = true;
    }
    from = line + 1;
  }
  return ranges;
}

void hide_selected_lines(ViewId view) {
  const size_t n = get_line_count(view);
  if (n < 3) return;
  const auto [start, end] = get_selection_range(view);
  // The first and last lines stay visible to carry markers; selecting all of 10 lines hides 1 to
  // 8.
  const size_t f = std::max<size_t>(1, line_from_position(view, start));
  const size_t l = std::min(line_from_position(view, end), n - 2);
  if (f > l) return;
  std::vector<LineRange> ranges = collect_hidden_ranges(view);
  ranges.emplace_back(f - 1, l + 1);
  std::sort(ranges.begin(), ranges.end());
  std::vector<LineRange> merged;
  for (const LineRange& r : ranges) {
    // Strictly less, so ranges that only share a marker line stay separate; (2, 6) and (5, 9)
    // become (2, 9).
    if (!merged.empty() && r.first < merged.back().second)
      merged.back().second = std::max(merged.back().second, r.second);
    else
      merged.push_back(r);
  }
  sci(view, SCI_MARKERDELETEALL, hidden_begin_marker);
  sci(view, SCI_MARKERDELETEALL, hidden_end_marker);
  for (const LineRange& r : merged) {
    sci(view, SCI_MARKERADD, r.first, hidden_begin_marker);
    sci(view, SCI_MARKERADD, r.second, hidden_end_marker);
    hide_between(view, r);
  }
}

void hide_marked_line_ranges(ViewId view) {
  for (const LineRange& r : collect_hidden_ranges(view)) hide_between(view, r);
}

bool reveal_hidden_range(ViewId view, size_t line, std::optional<ViewId> other) {
  const auto m = static_cast<uint32_t>(sci(view, SCI_MARKERGET, line));
  if (!(m & (end_bit | begin_bit))) return false;
  const std::vector<LineRange> ranges = collect_hidden_ranges(view);
  auto it = std::find_if(ranges.begin(), ranges.end(), [&](const LineRange& r) { return r.first == line; });
  if (it == ranges.end())
    it = std::find_if(ranges.begin(), ranges.end(), [&](const LineRange& r) { return r.second == line; });
  // A marker without a partner is just removed; no lines are shown, yet the result is true.
  if (it == ranges.end()) {
    sci(view, SCI_MARKERDELETE, line, hidden_begin_marker);
    sci(view, SCI_MARKERDELETE, line, hidden_end_marker);
    return true;
  }
  const LineRange r = *it;
  // Only this range's own marker goes from each end, so a neighbour sharing the line keeps its
  // marker.
  sci(view, SCI_MARKERDELETE, r.first, hidden_begin_marker);
  sci(view, SCI_MARKERDELETE, r.second, hidden_end_marker);
  for (std::optional<ViewId> v : {std::optional<ViewId>(view), other})
    if (v) sci(*v, SCI_SHOWLINES, r.first + 1, static_cast<intptr_t>(r.second - 1));
  return true;
}

}  // namespace pellucor
