/*
 * Checks two timing rules, each handed its date or moment as an argument so that nothing has to
 * wait: the next update check worked out from a day count and a yyyymmdd number, and whether a
 * session snapshot is due.
 */
#include "src/desktop/program/tick.h"
#include "src/desktop/updates/updater.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"

namespace pellucor {
namespace {

// A negative count is stored without its sign: -7 becomes 7 and moves 20260101 to 20260108.
// INT32_MIN has no positive counterpart in 32 bits, so it is stored as INT32_MAX.
TEST(NextUpdateCheck, DaysAndDates) {
  struct Case {
    int32_t days;
    uint32_t today;
    int32_t stored_days;
    uint32_t next;
  } cases[] = {
      {15, 20261231, 15, 20270115},
      {-7, 20260101, 7, 20260108},
      {1, 20240228, 1, 20240229},
      {1, 20230228, 1, 20230301},
      {365, 20240101, 365, 20241231},
      {0, 20261231, 0, 20261231},
      {10, 99991221, 10, 99991231},      // the last day of 9999
      {11, 99991221, 11, 99991231},      // past it: never
      {30, 99991225, 30, 99991231},      // beyond 9999: never
      {15, 20230230, 15, 99991231},      // not a real date
      {15, 9991231, 15, 99991231},
      {INT32_MIN, 20260101, INT32_MAX, 99991231},
  };
  for (const auto& c : cases) {
    Schedule s{1, c.days, 0};
    schedule_next_update_check(s, c.today);
    EXPECT_EQ(s.days, c.stored_days) << c.days << " " << c.today;
    EXPECT_EQ(s.next, c.next) << c.days << " " << c.today;
  }
}

TEST(SessionSnapshot, DueOnlyWhenChangedEnabledAndTheIntervalPassed) {
  AppState s;
  auto t0 = AppState::Clock::now();
  s.created_at = t0;
  s.settings.interval = 7;
  s.session_changed = true;
  EXPECT_FALSE(session_snapshot_due(s, t0 + std::chrono::seconds(6)));
  EXPECT_TRUE(session_snapshot_due(s, t0 + std::chrono::seconds(7)));
  // From here one condition at a time is turned off and put back, at 60 seconds, so the interval
  // cannot be the reason for the refusal.
  s.no_session = true;
  EXPECT_FALSE(session_snapshot_due(s, t0 + std::chrono::seconds(60)));
  s.no_session = false;
  s.settings.snapshot = false;
  EXPECT_FALSE(session_snapshot_due(s, t0 + std::chrono::seconds(60)));
  s.settings.snapshot = true;
  s.session_changed = false;
  EXPECT_FALSE(session_snapshot_due(s, t0 + std::chrono::seconds(60)));
}

}  // namespace
}  // namespace pellucor
