/*
 * Lays tabs out in rows with two passes over their lengths: a greedy one from the last tab fixes
 * the number of rows, then one from the first tab shares the tabs out and stretches them.
 * host_int_array_callback only checks and copies raw arrays around pack_tab_rows. Nothing is kept
 * between calls.
 */
#include "src/chrome.h"

#include <algorithm>

namespace pellucor {

int32_t pack_tab_rows(const std::vector<int32_t>& in, int32_t available, bool vertical, bool regular_height,
                      int32_t active, std::vector<TabSlot>& out) {
  const int64_t row_height = regular_height ? 22 : 25;
  const size_t n = in.size();
  out.assign(n, TabSlot{});
  if (n == 0) return static_cast<int32_t>(row_height + 2);
  // A negative index counts as tab 0, so the first tab's row is then the active one.
  if (active < 1) active = 0;

  // 1, 2.
  const int64_t usable = std::max<int64_t>(1, std::clamp<int64_t>(available, 4, 1000000) - 4);
  std::vector<int64_t> len(n);
  // Cutting a length to the usable space means that any tab fits in a row by itself.
  for (size_t i = 0; i < n; ++i) len[i] = std::clamp<int64_t>(in[i], 1, usable);

  // 3. Greedy row ends, packing from the last tab.
  std::vector<size_t> ends;
  int64_t s = 0;
  for (size_t i = n; i-- > 0;) {
    // s includes a gap of 1 after each tab. With 100 available, 96 are usable; three tabs of 40
    // reach 82 after two, so the third opens a second row.
    if (s + len[i] > usable) {
      ends.push_back(i + 1);
      s = len[i] + 1;
    } else {
      s += len[i] + 1;
    }
  }
  std::reverse(ends.begin(), ends.end());
  const size_t rows = ends.size() + 1;

  // 4. Fill the rows from the first tab.
  size_t g = 0;
  size_t active_row = 0;
  size_t next_end = 0;  // index into `ends`
  for (size_t j = 0; j < rows; ++j) {
    size_t left = n - g, rows_left = rows - j;
    // Horizontal bars round the share up and vertical ones down: 3 tabs in 2 rows start with 2 or
    // with 1.
    size_t share = vertical ? left / rows_left : (left + rows_left - 1) / rows_left;
    while (next_end < ends.size() && ends[next_end] <= g) ++next_end;
    size_t greedy = next_end < ends.size() ? ends[next_end] : n;
    size_t end = std::max(g + share, greedy);
    int64_t run = 0;
    size_t k = g;
    while (k < n && k < end && run + len[k] <= usable) {
      run += len[k] + 1;
      ++k;
    }
    if (k == g && g < n) {  // a row always takes at least one tab
      run = len[g] + 1;
      k = g + 1;
    }
    // The 1 gives back the gap after the row's last tab. A single row keeps its natural lengths.
    int64_t spare = rows > 1 ? usable - run + 1 : 0;
    int64_t offset = 2;
    for (size_t t = g; t < k; ++t) {
      // Dividing by the tabs still left passes the remainder on, so the row fills exactly: 15
      // spare units over two tabs become 7 and 8.
      int64_t part = spare / static_cast<int64_t>(k - t);
      spare -= part;
      out[t].x = static_cast<int32_t>(offset);
      out[t].width = static_cast<int32_t>(len[t] + part);
      out[t].row = static_cast<int32_t>(j);
      offset += out[t].width + 1;
    }
    if (static_cast<size_t>(active) >= g && static_cast<size_t>(active) < k) active_row = j;
    g = k;
    if (g >= n) break;
  }
  // Tabs the rows could not take (only when every row was full) join the last row.
  for (size_t t = g; t < n; ++t) out[t] = TabSlot{2, static_cast<int32_t>(len[t]), static_cast<int32_t>(rows - 1)};

  // 5. The active row goes next to the document.
  const int32_t last = static_cast<int32_t>(rows - 1);
  if (static_cast<int32_t>(active_row) != last) {
    for (auto& slot : out) {
      // With three rows and row 0 active, 0 becomes 2, 1 becomes 0 and 2 becomes 1.
      if (slot.row == static_cast<int32_t>(active_row)) {
        slot.row = last;
      } else if (slot.row > static_cast<int32_t>(active_row)) {
        --slot.row;
      }
    }
  }
  // 6.
  if (rows == 1) return static_cast<int32_t>(row_height + 2);
  return static_cast<int32_t>((row_height + 3) * static_cast<int64_t>(rows) - 4);
}

int32_t host_int_array_callback(const int32_t* lengths, uint32_t count, int32_t available, bool vertical,
                                bool regular_height, int32_t active, TabSlot* out) noexcept {
  // The early values equal the row height plus 2. Otherwise out must have room for count slots.
  if (!lengths || !out || count == 0 || count > 1000000) return regular_height ? 24 : 27;
  std::vector<int32_t> in(lengths, lengths + count);
  std::vector<TabSlot> slots;
  int32_t thickness = pack_tab_rows(in, available, vertical, regular_height, active, slots);
  std::copy(slots.begin(), slots.end(), out);
  return thickness;
}

}  // namespace pellucor
