// Fitting a saved window placement to the monitors that exist now.
#pragma once

#include <vector>

#include "src/persisted_placement.h"

namespace pellucor {

inline constexpr size_t kMaxMonitors = 64;

// Moves and shrinks the placement so that the window lies on the monitor it
// overlaps most (the first listed wins a tie); with no usable monitor, 1024 x
// 700 at the origin, not maximised. `work_areas` are the monitors' work areas.
Placement fit_placement_to_monitors(const Placement& placement, const std::vector<Area>& work_areas);

}  // namespace pellucor
