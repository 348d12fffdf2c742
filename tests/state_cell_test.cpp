#include "src/desktop/state_cell.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/utf8.h"

namespace pellucor {
namespace {

std::unique_ptr<AppState> state_with_document() {
  auto s = std::make_unique<AppState>();
  new_document(*s);
  return s;
}

class StateCellTest : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_fake_host(); }
  void TearDown() override {
    take_app_state().reset();
    host::reset_fake_host();
  }
};

TEST_F(StateCellTest, RefusesEventsBeforeInstallAndAfterShutdown) {
  EXPECT_EQ(event(kEventUiRefresh, 0, 0, nullptr), 0);
  install_app_state(state_with_document());
  EXPECT_EQ(event(kEventUiRefresh, 0, 0, nullptr), 1);
  auto taken = take_app_state();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(event(kEventUiRefresh, 0, 0, nullptr), 0);
  EXPECT_EQ(event(kEventClose, 0, 0, nullptr), 0);
  EXPECT_EQ(host::fake_host().quit_posts, 0);
}

TEST_F(StateCellTest, RefusesReentrantCallsWhileAHandlerRuns) {
  install_app_state(state_with_document());
  std::vector<intptr_t> nested;
  host::fake_host().during_call = [&] {
    nested.push_back(event(kEventTick, 0, 0, nullptr));
    nested.push_back(event(kEventClose, 0, 0, "x"));
    on_started();
    EXPECT_EQ(take_app_state(), nullptr);  // the borrowed record cannot be taken either
  };
  EXPECT_EQ(event(kEventClose, 0, 0, nullptr), 1);
  EXPECT_EQ(nested, (std::vector<intptr_t>{0, 0}));
  EXPECT_EQ(host::fake_host().quit_posts, 1);  // the nested close did not run
  host::fake_host().during_call = nullptr;
  // Nothing was queued: the next tick runs normally.
  EXPECT_EQ(event(kEventTick, 0, 0, nullptr), 1);
}

TEST_F(StateCellTest, KindsOutsideTheTableAndATornDownStateGiveZero) {
  install_app_state(state_with_document());
  for (uint32_t kind : {0u, 20u, 42u, 48u, 1000u}) EXPECT_EQ(event(kind, 0, 0, nullptr), 0) << kind;
  EXPECT_EQ(event(kEventTick, 0, 0, nullptr), 1);

  install_app_state(std::make_unique<AppState>());  // replaces the record; no document at all
  EXPECT_EQ(event(kEventTick, 0, 0, nullptr), 0);
  EXPECT_EQ(event(kEventClose, 0, 0, nullptr), 0);
}

TEST(Utf8, IllFormedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in, out;
  };
  const std::string R = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"", ""},
      {"plain ascii", "plain ascii"},
      {"\xC3\xB1", "\xC3\xB1"},                              // ñ
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},              // an emoji
      {"a\xFF" "b", "a" + R + "b"},                          // a byte that never starts a sequence
      {"\xC3", R},                                           // truncated at the end
      {"\xE2\x82" "x", R + "x"},                             // truncated in the middle: one replacement
      {"\xC0\xAF", R + R},                                   // overlong
      {"\xED\xA0\x80", R + R + R},                           // a surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},                   // above U+10FFFF
      {"\x80\x80", R + R},                                   // lone continuation bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sanitize_utf8(c.in), c.out);
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out);
  }
}

}  // namespace
}  // namespace pellucor
