// Window placement of the recording fake.
#include <algorithm>

#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

FakePlacement& fake_placement() {
  static FakePlacement placement;
  return placement;
}

int32_t count_monitors(int32_t* areas, int32_t max) {
  const auto& monitors = fake_placement().monitors;
  // At most max entries are written, four numbers each, so areas needs room for 4 * max values:
  // with max 2 and three monitors the second lands at areas + 4 and 2 is returned.
  int32_t n = std::min<int32_t>(max, static_cast<int32_t>(monitors.size()));
  for (int32_t i = 0; i < n; ++i) std::copy(monitors[i].begin(), monitors[i].end(), areas + 4 * i);
  return n;
}

bool get_window_placement(int32_t area[4], bool* maximized) {
  FakePlacement& p = fake_placement();
  // On failure neither output is written, so callers must test the result before reading them.
  if (!p.area || (*p.area)[2] < 1 || (*p.area)[3] < 1) return false;
  std::copy(p.area->begin(), p.area->end(), area);
  *maximized = p.maximized;
  return true;
}

void set_window_placement(int32_t x, int32_t y, int32_t width, int32_t height, bool maximized) {
  FakePlacement& p = fake_placement();
  p.area = std::array<int32_t, 4>{x, y, width, height};
  p.maximized = maximized;
  ++p.sets;
}

void set_window_position(int32_t x, int32_t y) {
  FakePlacement& p = fake_placement();
  // A position set before any placement gets a size too, otherwise get_window_placement would
  // still fail afterwards.
  if (!p.area) p.area = std::array<int32_t, 4>{x, y, 1024, 700};
  (*p.area)[0] = x;
  (*p.area)[1] = y;
}

void bring_main_window_to_front() {
  ++fake_placement().raises;
  fake_placement().shown = true;
}

bool main_window_shown() { return fake_placement().shown; }

}  // namespace pellucor::host
