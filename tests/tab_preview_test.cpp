#include "src/desktop/panels/tab_preview.h"

#include <gtest/gtest.h>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/documents_services.h"

namespace pellucor {
namespace {

// What the views were asked to show: pane, tab, map, preview window.
struct Shown {
  uint32_t pane;
  size_t tab;
  bool map, peek;
  bool operator==(const Shown&) const = default;
};
std::vector<Shown>* shown = nullptr;

class TabPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_zones() = {};
    for (uint64_t id : {1, 2, 3}) state.documents[id].id = id;
    for (uint64_t id : {1, 2}) state.panes[0].tabs.push_back(Tab{id});
    state.panes[1].tabs.push_back(Tab{3});
    shown = &calls;
    document_services().show_tab_preview_views = [](AppState&, uint32_t pane, size_t tab, bool map, bool peek) {
      shown->push_back({pane, tab, map, peek});
    };
  }
  void TearDown() override { document_services().show_tab_preview_views = nullptr; }
  std::vector<Shown> calls;
  AppState state;
};

TEST_F(TabPreviewTest, TheSettingsTheMapAndTheDocumentsOnScreenChooseWhatShows) {
  struct Case {
    bool tab_peek, map_peek, map_shown;
    int32_t pane, tab;
    std::vector<Shown> expected;
  } cases[] = {
      {true, false, true, 0, 1, {{0, 1, false, true}}},
      {true, true, true, 0, 1, {{0, 1, true, true}}},
      {false, true, true, 0, 1, {{0, 1, true, false}}},
      {false, true, false, 0, 1, {}},  // the map is not shown: no target
      {false, false, true, 0, 1, {}},
      {true, true, true, 0, 0, {}},  // pane 0's active tab
      {true, true, true, 1, 0, {}},  // pane 1's active tab
      {true, true, true, 0, 5, {}},  // no such tab
      {true, true, true, 2, 0, {}},
      {true, true, true, 0, -1, {}},
  };
  for (const Case& c : cases) {
    calls.clear();
    state.settings.tab_peek = c.tab_peek;
    state.settings.map_peek = c.map_peek;
    state.document_map_shown = c.map_shown;
    tab_preview(state, c.pane, c.tab);
    EXPECT_EQ(calls, c.expected) << c.tab_peek << c.map_peek << c.map_shown << " " << c.pane << "/" << c.tab;
    EXPECT_EQ(state.preview_shown, !c.expected.empty());
    EXPECT_EQ(state.preview_document, c.expected.empty() ? 0u : 2u);
    end_tab_preview(state);
  }
}

TEST_F(TabPreviewTest, ANewHoverOrItsEndHidesTheOldPreviewAndTheSwitcherHoldsItBack) {
  state.settings.tab_peek = true;
  tab_preview(state, 0, 1);
  EXPECT_TRUE(state.preview_shown);
  tab_preview(state, 0, -1);
  EXPECT_FALSE(state.preview_shown);
  EXPECT_EQ(host::fake_zones().preview.tab, -1);
  state.switcher = SwitcherState{};
  tab_preview(state, 0, 1);
  EXPECT_TRUE(calls.size() == 1 && !state.preview_shown);
}

}  // namespace
}  // namespace pellucor
