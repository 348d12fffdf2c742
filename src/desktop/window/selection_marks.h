// Begin/End Select: the first use remembers the caret of the active pane,
// the second selects from that mark to the caret. The marks live apart from
// the application state, because the window layer moves them along with every
// insertion and deletion while the state may be in use.
#pragma once

#include <cstdint>
#include <optional>

namespace pellucor {

struct SelectionMark {
  uint64_t position = 0;
  bool column = false;  // the column-mode command set it
  bool operator==(const SelectionMark&) const = default;
};

// The mark of pane 0 or 1 (absent for any other pane).
std::optional<SelectionMark>& selection_mark(uint32_t pane);

// Called by the window layer for every text insertion or deletion in view 0
// or 1: a change that starts before the byte just ahead of the mark moves it.
void shift_selection_mark(uint32_t pane, int64_t position, int64_t length, bool insertion) noexcept;

}  // namespace pellucor
