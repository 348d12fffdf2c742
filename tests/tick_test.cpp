#include "src/desktop/program/tick.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"
#include "src/desktop/documents_services.h"
#include "src/desktop/documents/snapshot_place.h"

namespace pellucor {
namespace {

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
  s.no_session = true;
  EXPECT_FALSE(session_snapshot_due(s, t0 + std::chrono::seconds(60)));
  s.no_session = false;
  s.settings.snapshot = false;
  EXPECT_FALSE(session_snapshot_due(s, t0 + std::chrono::seconds(60)));
  s.settings.snapshot = true;
  s.session_changed = false;
  EXPECT_FALSE(session_snapshot_due(s, t0 + std::chrono::seconds(60)));
}

// The tick's snapshot writes fail, then work: the user is told once that the
// unsaved texts are not protected (status bar and box) and once that they are
// again, whatever the number of ticks in between. Each write is told by the
// tick after the snapshot worker has written it, and one on its way holds
// back the next.
TEST(SessionSnapshot, TheUserIsToldOnceWhenTextsAreNotProtectedAndOnceWhenTheyAreAgain) {
  static bool fail = false;
  static int writes = 0;
  document_services().start_session_snapshot = [](AppState& s, const std::string& path) {
    ++writes;
    s.session_changed = false;
    s.snapshot_writer.start([path](TextCopies&) {
      Status written;
      if (fail) written = failure("No queda espacio en el dispositivo", "No space left on device");
      return SnapshotOutcome{true, written, path, 0};
    });
  };
  host::reset_fake_host();
  AppState s;
  s.instance.folder = "/profile";
  s.settings.spanish = false;
  s.settings.interval = 1;
  struct Step {
    bool fail;
    size_t boxes;       // boxes shown so far
    const char* status;  // the start of status field 0
  } steps[] = {
      {false, 0, ""},
      {true, 1, "Unsaved text is not protected: session.json could not be written."},
      {true, 1, "Error de recuperación: No queda espacio en el dispositivo"},
      {true, 1, "Error de recuperación: No queda espacio en el dispositivo"},
      {false, 2, "session.json was written again: unsaved text is protected again."},
      {false, 2, "session.json was written again"},
  };
  for (const Step& step : steps) {
    fail = step.fail;
    s.session_changed = true;
    s.created_at = AppState::Clock::now() - std::chrono::seconds(2);
    handle_background_results(s);
    // Nothing is told while the worker writes; a second tick then starts no other.
    handle_background_results(s);
    settle_session_snapshot(s);
    handle_background_results(s);
    EXPECT_EQ(host::fake_host().boxes.size(), step.boxes);
    EXPECT_EQ(host::fake_host().status[0].rfind(step.status, 0), 0u) << host::fake_host().status[0];
    EXPECT_EQ(s.session_changed, step.fail);
  }
  EXPECT_EQ(writes, 6);
  const auto& boxes = host::fake_host().boxes;
  EXPECT_EQ(boxes[0].text.rfind("The recovery snapshot session.json could not be written:\nNo space left on device\n\n"
                                "Until it can be written, unsaved text is not protected",
                                0),
            0u);
  EXPECT_EQ(boxes[1].text, "session.json was written again: unsaved text is protected again.");
  document_services().start_session_snapshot = nullptr;
}

}  // namespace
}  // namespace pellucor
