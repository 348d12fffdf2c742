// What the recording fake keeps of the left zone's tree and of the last
// popup menu, in the forms the panel tests compare.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"

namespace pellucor::testing_support {

// Depth, icon and expander of each tree row of the left list.
inline std::vector<std::array<uint8_t, 3>> left_tree_rows() {
  const auto& bytes = host::fake_zones().tree_rows[0];
  std::vector<std::array<uint8_t, 3>> out;
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) out.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return out;
}

// The items of the last popup menu: each id with its enabled state, a
// separator as (0, false).
inline std::vector<std::pair<uint32_t, bool>> last_popup_items() {
  std::vector<std::pair<uint32_t, bool>> out;
  for (const auto& call : host::fake_menus().calls) {
    if (call.kind == 6) out.clear();
    if (call.kind == 3) out.push_back({call.id, (call.state & 1) != 0});
    if (call.kind == 4) out.push_back({0, false});
  }
  return out;
}

}  // namespace pellucor::testing_support
