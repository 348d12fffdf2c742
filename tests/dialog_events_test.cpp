// The table of dialog event handlers as the dispatcher uses it: every dialog
// the program builds finds its handler, the colour dialog's events reach the
// dialog that opened it, and an event no handler takes is reported.
#include "src/desktop/dialog_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/dispatcher.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

struct Seen {
  int32_t dialog;
  int32_t control;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> seen;
constexpr int32_t kTestKind = 90;
void record(AppState&, int32_t control) { seen.push_back({kTestKind, control}); }
void record_other(AppState&, int32_t control) { seen.push_back({-1, control}); }
void record_lent(AppState&, int32_t dialog, int32_t control) { seen.push_back({dialog, control}); }

class DialogEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    seen.clear();
    state.documents[1].id = 1;
    state.panes[0].tabs.push_back(Tab{.document = 1});
    pellucor::testing::open_records_on_views(state);
  }
  // The event as the window layer raises it; what the standard error stream got.
  std::string raise(intptr_t dialog, intptr_t control) {
    ::testing::internal::CaptureStderr();
    handle_event(state, kEventDialogAction, dialog, control, "");
    return ::testing::internal::GetCapturedStderr();
  }
  AppState state;
};

TEST_F(DialogEvents, EveryDialogOfTheProgramHasItsHandler) {
  // Find, Preferences, Style Configurator, Shortcut mapper, Plugins Admin,
  // Column Editor, Run, digests, Conversion Panel, User Defined Language, the
  // macro dialogs, character range, the find bar, the colour dialog, Find in
  // search results, find-in-files progress, Windows, advanced search,
  // preference colours, Shortcut, status bar fields, import and export,
  // Styler, proxy, Update, Go To, Change file full path name.
  for (int32_t kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 29,
                       30, 31})
    EXPECT_TRUE(dialog_has_event_handler(kind)) << "dialog kind " << kind;
}

TEST_F(DialogEvents, AnEventGoesToItsKindsHandlerAndOneNoHandlerTakesIsReported) {
  register_dialog_events(kTestKind, &record);
  EXPECT_EQ(raise(kTestKind, 7), "");
  EXPECT_EQ(seen, (std::vector<Seen>{{kTestKind, 7}}));

  struct Case {
    intptr_t dialog, control;
    const char* report;
  };
  const Case cases[] = {
      {91, 3, "internal error: dialog kind 91 has no event handler (control 3)\n"},
      {0, 1, "internal error: dialog kind 0 has no event handler (control 1)\n"},
      {intptr_t{INT32_MAX} + 1, 1, "internal error: dialog kind 2147483648 has no event handler (control 1)\n"},
      {kTestKind, intptr_t{INT32_MIN} - 1,
       "internal error: dialog kind 90 has no event handler (control -2147483649)\n"},
  };
  for (const Case& c : cases) {
    seen.clear();
    EXPECT_EQ(raise(c.dialog, c.control), c.report) << c.dialog << ", " << c.control;
    EXPECT_TRUE(seen.empty()) << c.dialog << ", " << c.control;
  }

  unregister_dialog_events(kTestKind);
  EXPECT_EQ(raise(kTestKind, 7), "internal error: dialog kind 90 has no event handler (control 7)\n");
  EXPECT_TRUE(seen.empty());
}

TEST_F(DialogEvents, TheColourDialogsEventsGoToTheDialogThatOpenedIt) {
  register_dialog_events(kTestKind, &record_lent);
  state.colour_dialog_owner = kTestKind;
  EXPECT_EQ(raise(kColourDialogKind, 12), "");
  EXPECT_EQ(seen, (std::vector<Seen>{{kColourDialogKind, 12}}));

  // An owner that takes no lent events, and none at all.
  for (auto [owner, report] :
       {std::pair{91, "internal error: the events of dialog kind 16 go to dialog kind 91, which has no handler for "
                      "them (control 12)\n"},
        std::pair{0, "internal error: the events of dialog kind 16 go to dialog kind 0, which has no handler for them "
                     "(control 12)\n"}}) {
    register_dialog_events(91, &record_other);
    seen.clear();
    state.colour_dialog_owner = owner;
    EXPECT_EQ(raise(kColourDialogKind, 12), report) << owner;
    EXPECT_TRUE(seen.empty()) << owner;
  }
}

// The registry the test changed is the one the next test finds again.
TEST_F(DialogEvents, ATestsRegistrationsEndWithIt) {
  register_dialog_events(kTestKind, &record);
  {
    DialogEventRegistryScope scope;
    register_dialog_events(kTestKind, &record_other);
    register_dialog_events(91, &record_other);
  }
  EXPECT_FALSE(dialog_has_event_handler(91));
  EXPECT_EQ(raise(kTestKind, 4), "");
  EXPECT_EQ(seen, (std::vector<Seen>{{kTestKind, 4}}));
}

}  // namespace
}  // namespace pellucor
