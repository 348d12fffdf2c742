#include "src/desktop/panels/document_switcher.h"

#include <gtest/gtest.h>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

std::array<Pane, 2> panes_of(std::vector<uint64_t> first, std::vector<uint64_t> second, size_t active) {
  std::array<Pane, 2> panes;
  for (uint64_t id : first) panes[0].tabs.push_back(Tab{id});
  for (uint64_t id : second) panes[1].tabs.push_back(Tab{id});
  panes[0].active = active;
  return panes;
}

std::vector<uint64_t> ids(const SwitcherEntries& built) {
  std::vector<uint64_t> out;
  for (const SwitcherEntry& e : built.entries) out.push_back(e.document);
  return out;
}

TEST(DocumentSwitcherEntries, TabOrderOrRecentUseWithTheActiveTabSelected) {
  const auto panes = panes_of({1, 2, 3}, {4, 2}, 2);
  // Tab order: the active pane's tabs, then the other pane's.
  SwitcherEntries built = build_switcher_entries({2, 3}, panes, 0, false);
  EXPECT_EQ(ids(built), (std::vector<uint64_t>{1, 2, 3, 4, 2}));
  EXPECT_EQ(built.selected, 2u);
  // By recent use; never used ones after, in tab order; a document in both
  // panes keeps both entries side by side.
  built = build_switcher_entries({3, 2}, panes, 0, true);
  EXPECT_EQ(ids(built), (std::vector<uint64_t>{3, 2, 2, 1, 4}));
  EXPECT_EQ(built.entries[2].pane, 1u);
  EXPECT_EQ(built.selected, 0u);
  // From the second pane, whose active tab is 4.
  built = build_switcher_entries({}, panes, 1, false);
  EXPECT_EQ(ids(built), (std::vector<uint64_t>{4, 2, 1, 2, 3}));
  EXPECT_EQ(built.selected, 0u);
}

class DocumentSwitcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_zones() = {};
    for (uint64_t id : {1, 2, 3}) {
      state.documents[id].id = id;
      state.documents[id].name = "d" + std::to_string(id);
    }
    state.panes = panes_of({1, 2}, {3}, 1);
    state.recently_used = {2, 1};
    pellucor::testing::open_records_on_views(state);
  }
  AppState state;
};

TEST_F(DocumentSwitcherTest, StepsWrapKeysChooseAndCtrlReleaseCommits) {
  step_document_switcher(state, 1);
  ASSERT_TRUE(state.switcher.has_value());
  EXPECT_EQ(host::fake_zones().note.rows, (std::vector<std::string>{"d2", "d1", "d3"}));
  EXPECT_EQ(host::fake_zones().note.selected, 1);
  // Shift+Tab twice from there wraps to the last entry.
  EXPECT_TRUE(handle_switcher_key(state, 0x400 | 0x100 | 9));
  EXPECT_TRUE(handle_switcher_key(state, 0x400 | 0x100 | 9));
  EXPECT_EQ(host::fake_zones().note.selected, 2);
  EXPECT_TRUE(handle_switcher_key(state, 36));  // Home
  EXPECT_EQ(host::fake_zones().note.selected, 0);
  EXPECT_TRUE(handle_switcher_key(state, 'Q'));  // taken, nothing else
  EXPECT_TRUE(handle_switcher_key(state, 40));   // Down
  handle_switcher_event(state, 0, 0);            // Ctrl released
  EXPECT_FALSE(state.switcher.has_value());
  EXPECT_TRUE(host::fake_zones().note.rows.empty());
  EXPECT_EQ(state.panes[0].active, 0u);
  // A click on a row beyond the rows does nothing; on a row it commits it.
  step_document_switcher(state, 1);
  handle_switcher_event(state, 3, 5);
  EXPECT_TRUE(state.switcher.has_value());
  handle_switcher_event(state, 3, 2);
  EXPECT_EQ(state.active_pane, 1u);
  // Escape closes without a switch; closed, keys go on.
  step_document_switcher(state, -1);
  EXPECT_TRUE(handle_switcher_key(state, 27));
  EXPECT_FALSE(state.switcher.has_value());
  EXPECT_EQ(state.active_pane, 1u);
  EXPECT_FALSE(handle_switcher_key(state, 27));
}

TEST_F(DocumentSwitcherTest, WithoutTheTaskListEachStepSwitchesAcrossPanesAndOneDocumentDoesNothing) {
  state.settings.task_list = false;
  step_document_switcher(state, 1);  // after the last tab of pane 0 comes pane 1's first
  EXPECT_FALSE(state.switcher.has_value());
  EXPECT_TRUE(host::fake_zones().note.rows.empty());
  EXPECT_EQ(state.active_pane, 1u);
  EXPECT_EQ(state.panes[1].active, 0u);

  state.settings.task_list = true;
  state.panes = panes_of({1}, {}, 0);
  step_document_switcher(state, 1);
  EXPECT_FALSE(state.switcher.has_value());
  EXPECT_TRUE(host::fake_zones().note.rows.empty());
}

}  // namespace
}  // namespace pellucor
