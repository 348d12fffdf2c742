/*
 * Runs fit_placement_to_monitors over a table of window placements and monitor lists, comparing
 * the whole result, flag included. Sizes are held between 500 by 300 and the monitor, then the
 * window is moved inside it.
 */
#include "src/placement.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

TEST(FitPlacement, MovesAndShrinksOntoTheMostOverlappedMonitor) {
  const Area hd{0, 0, 1920, 1080};
  // For the far window, x becomes 1920 - 800 = 1120 and y 1080 - 600 = 480. In the tie, columns
  // 1420 to 2420 cover 500 of each monitor, so list order decides. Without a usable monitor the
  // default comes back with the flag cleared.
  struct Case {
    const char* what;
    Placement in;
    std::vector<Area> monitors;
    Placement out;
  } cases[] = {
      {"too small", {{50, 50, 200, 100}, false}, {hd}, {{50, 50, 500, 300}, false}},
      {"far away", {{5000, 5000, 800, 600}, true}, {hd}, {{1120, 480, 800, 600}, true}},
      {"too large", {{10, 10, 3000, 2000}, false}, {{0, 0, 1920, 1040}}, {{0, 0, 1920, 1040}, false}},
      {"no monitors", {{10, 10, 800, 600}, true}, {}, {{0, 0, 1024, 700}, false}},
      {"unusable monitors only", {{10, 10, 800, 600}, false}, {{0, 0, 0, 1080}}, {{0, 0, 1024, 700}, false}},
      {"tie: first listed", {{1420, 0, 1000, 500}, false}, {hd, {1920, 0, 1920, 1080}}, {{920, 0, 1000, 500}, false}},
      {"second has more", {{1820, 0, 1000, 500}, false}, {hd, {1920, 0, 1920, 1080}}, {{1920, 0, 1000, 500}, false}},
      {"negative left monitor", {{-900, 100, 600, 400}, false}, {{-1280, 0, 1280, 1024}, hd},
       {{-900, 100, 600, 400}, false}},
      {"exactly 500 by 300 stays", {{0, 0, 500, 300}, false}, {hd}, {{0, 0, 500, 300}, false}},
  };
  for (const auto& c : cases) {
    Placement got = fit_placement_to_monitors(c.in, c.monitors);
    EXPECT_EQ(got, c.out) << c.what << ": " << got.normal.x << "," << got.normal.y << " " << got.normal.width << "x"
                          << got.normal.height;
  }
}

}  // namespace
}  // namespace pellucor
