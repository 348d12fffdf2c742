// Begin/End Select: the mark of each pane, which the window layer shifts along with every
// insertion and deletion before the next use.
#include "src/desktop/window/selection_marks.h"

#include <array>
#include <limits>

namespace pellucor {

std::optional<SelectionMark>& selection_mark(uint32_t pane) {
  thread_local std::array<std::optional<SelectionMark>, 2> marks;
  thread_local std::optional<SelectionMark> none;
  if (pane > 1) {
    none.reset();
    return none;
  }
  return marks[pane];
}

void shift_selection_mark(uint32_t pane, int64_t position, int64_t length, bool insertion) noexcept {
  if (pane > 1 || position < 0 || length <= 0) return;
  std::optional<SelectionMark>& mark = selection_mark(pane);
  if (!mark) return;
  const uint64_t m = mark->position;
  const uint64_t limit = m == 0 ? 0 : m - 1;
  if (static_cast<uint64_t>(position) >= limit) return;
  const auto n = static_cast<uint64_t>(length);
  if (insertion) mark->position = m > std::numeric_limits<uint64_t>::max() - n ? std::numeric_limits<uint64_t>::max() : m + n;
  else mark->position = m > n ? m - n : 0;
}

}  // namespace pellucor
