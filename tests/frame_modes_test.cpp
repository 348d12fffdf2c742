/*
 * Drives the window's three modes, distraction free, full screen and post-it, through mode names
 * and through the window's restore event. The table gives each starting combination, the command
 * and the combination expected after it. For each case the test then compares the state with the
 * flags sent to the fake host, and uses the focused view to tell a real change from a refused
 * command.
 */
#include "src/desktop/frame/frame_modes.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/dispatcher.h"
#include "src/frame_layout.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

// The initialisers in the table follow the field order: distraction free, full screen, post-it.
struct Modes {
  bool df = false, fs = false, pi = false;
  bool operator==(const Modes&) const = default;
};

TEST(FrameModes, CommandsMoveBetweenTheModesOnlyAlongTheirRules) {
  struct Case {
    Modes before;
    const char* mode;
    Modes after;
  } cases[] = {
      {{}, "POSTIT", {false, false, true}},
      {{false, false, true}, "POSTIT", {}},
      {{}, "FULLSCREENTOGGLE", {false, true, false}},
      {{false, true, false}, "POSTIT", {false, true, true}},
      {{false, true, true}, "FULLSCREENTOGGLE", {false, false, true}},
      {{}, "DISTRACTIONFREE", {true, true, true}},
      {{true, true, true}, "DISTRACTIONFREE", {}},
      {{false, true, false}, "DISTRACTIONFREE", {false, true, false}},  // not from full screen
      {{false, false, true}, "DISTRACTIONFREE", {false, false, true}},  // nor from post-it
      {{true, true, true}, "POSTIT", {true, true, true}},
      {{true, true, true}, "FULLSCREENTOGGLE", {true, true, true}},
      {{true, true, true}, "RESTORE", {}},
      {{false, true, true}, "RESTORE", {}},
      {{}, "RESTORE", {}},
      {{}, "ALWAYSONTOP", {}},
  };
  for (const Case& c : cases) {
    // The fake host is shared by the cases, so without this reset the flags and focus of the
    // previous case would satisfy the checks of the next.
    host::reset_fake_host();
    host::fake_views() = {};
    AppState state;
    state.distraction_free = c.before.df;
    state.full_screen = c.before.fs;
    state.post_it = c.before.pi;
    set_frame_mode(state, c.mode);
    EXPECT_EQ((Modes{state.distraction_free, state.full_screen, state.post_it}), c.after) << c.mode;
    // A change reaches the window; the view takes the focus with its caret in sight.
    const bool changed = !(c.before == c.after);
    const uint32_t flags = host::fake_host().ui_flags;
    if (changed) {
      EXPECT_EQ((flags & kUiFullScreen) != 0, c.after.fs) << c.mode;
      EXPECT_EQ((flags & kUiPostIt) != 0, c.after.pi) << c.mode;
      EXPECT_EQ((flags & kUiDistractionFree) != 0, c.after.df) << c.mode;
      EXPECT_EQ(host::fake_host().focused_view, 0) << c.mode;
      ASSERT_FALSE(host::fake_views().messages.empty());
      EXPECT_EQ(host::fake_views().messages.back().message, 2169u /* SCI_SCROLLCARET */);
    } else {
      // -1 is the value left by the reset: a command that changes no mode must not take the focus.
      EXPECT_EQ(host::fake_host().focused_view, -1) << c.mode;
    }
  }
}

TEST(FrameModes, TheRestoreEventLeavesEveryMode) {
  host::reset_fake_host();
  AppState state;
  state.documents[1].id = 1;
  state.panes[0].tabs.emplace_back().document = 1;
  pellucor::testing::open_records_on_views(state);
  state.full_screen = state.post_it = true;
  // Goes through the dispatcher instead of calling set_frame_mode, so the routing of event 27 is
  // covered too; 1 is its result.
  EXPECT_EQ(handle_event(state, 27, 0, 0, ""), 1);
  EXPECT_FALSE(state.full_screen || state.post_it);
  EXPECT_FALSE(host::fake_host().ui_flags & (kUiFullScreen | kUiPostIt));
}

}  // namespace
}  // namespace pellucor
