// Tab rows: where each tab of a multi-row (or vertical) tab bar goes.
#pragma once

#include <cstdint>
#include <vector>

namespace pellucor {

struct TabSlot {
  int32_t x = 0;      // offset from the start of the bar
  int32_t width = 0;  // length after stretching
  int32_t row = 0;    // 0 is the row farthest from the document
  bool operator==(const TabSlot&) const = default;
};

// Packs the tabs into as few rows as possible, balances them, stretches each
// row to fill the bar when there are several, and moves the active tab's row
// next to the document. Lengths are in 96-DPI units. Returns the bar's
// thickness; `out` gets one slot per tab.
int32_t pack_tab_rows(const std::vector<int32_t>& lengths, int32_t available, bool vertical, bool regular_height,
                      int32_t active, std::vector<TabSlot>& out);

// The window layer's entry: nothing is written for null pointers or a count of
// 0 or above 1,000,000, and the thickness of one empty row comes back.
int32_t host_int_array_callback(const int32_t* lengths, uint32_t count, int32_t available, bool vertical,
                                bool regular_height, int32_t active, TabSlot* out) noexcept;

}  // namespace pellucor
