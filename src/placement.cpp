#include "src/placement.h"

#include <algorithm>
#include <cstdint>

namespace pellucor {

Placement fit_placement_to_monitors(const Placement& placement, const std::vector<Area>& work_areas) {
  int64_t x = placement.normal.x, y = placement.normal.y;
  int64_t w = std::max<int64_t>(placement.normal.width, 500);
  int64_t h = std::max<int64_t>(placement.normal.height, 300);

  const Area* best = nullptr;
  int64_t best_overlap = -1;
  size_t count = std::min(work_areas.size(), kMaxMonitors);
  for (size_t i = 0; i < count; ++i) {
    const Area& m = work_areas[i];
    if (m.width <= 0 || m.height <= 0) continue;
    int64_t ox = std::min<int64_t>(x + w, int64_t{m.x} + m.width) - std::max<int64_t>(x, m.x);
    int64_t oy = std::min<int64_t>(y + h, int64_t{m.y} + m.height) - std::max<int64_t>(y, m.y);
    int64_t overlap = ox > 0 && oy > 0 ? ox * oy : 0;
    if (overlap > best_overlap) {
      best_overlap = overlap;
      best = &m;
    }
  }
  if (!best) return Placement{Area{0, 0, 1024, 700}, false};

  const Area& m = *best;
  w = std::min<int64_t>(w, m.width);
  h = std::min<int64_t>(h, m.height);
  x = std::max<int64_t>(std::min<int64_t>(x, int64_t{m.x} + m.width - w), m.x);
  y = std::max<int64_t>(std::min<int64_t>(y, int64_t{m.y} + m.height - h), m.y);
  return Placement{Area{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h)},
                   placement.maximized};
}

}  // namespace pellucor
