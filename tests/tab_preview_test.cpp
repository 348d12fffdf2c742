#include "src/desktop/panels/tab_preview.h"

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/documents/documents.h"

namespace pellucor {
namespace {

// Three documents on the real views: "one" and "two" in pane 0, "three" in
// pane 1; the active tab of each pane is its first.
class TabPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_zones() = {};
    for (const char* text : {"one", "two", "three"}) {
      state.active_pane = text == std::string("three") ? 1 : 0;
      Document meta;
      meta.name = text;
      add_document_tab(state, create_document_tab(state, std::move(meta), text, 0, {}), false);
    }
    state.panes[0].active = 0;
    state.active_pane = 0;
  }
  ViewId map_view() { return check_view_index(document_views(), 2); }
  AppState state;
};

TEST_F(TabPreviewTest, TheSettingsTheMapAndTheDocumentsOnScreenChooseWhatShows) {
  struct Case {
    bool tab_peek, map_peek, map_shown;
    int32_t pane, tab;
    bool map, peek;  // the hovered tab's document in the map, the preview window asked for
  } cases[] = {
      {true, false, true, 0, 1, false, true},
      {true, true, true, 0, 1, true, true},
      {false, true, true, 0, 1, true, false},
      {false, true, false, 0, 1, false, false},  // the map is not shown: no target
      {false, false, true, 0, 1, false, false},
      {true, true, true, 0, 0, false, false},  // pane 0's active tab
      {true, true, true, 1, 0, false, false},  // pane 1's active tab
      {true, true, true, 0, 5, false, false},  // no such tab
      {true, true, true, 2, 0, false, false},
      {true, true, true, 0, -1, false, false},
  };
  const uint64_t hovered = state.panes[0].tabs[1].document;
  for (const Case& c : cases) {
    attach_document_to_view(map_view(), document_by_id(state, state.panes[0].tabs[0].document));
    const int shows = host::fake_zones().preview.shows;
    state.settings.tab_peek = c.tab_peek;
    state.settings.map_peek = c.map_peek;
    state.document_map_shown = c.map_shown;
    tab_preview(state, c.pane, c.tab);
    const auto at = ::testing::Message() << c.tab_peek << c.map_peek << c.map_shown << " " << c.pane << "/" << c.tab;
    EXPECT_EQ(get_text(map_view()) == "two", c.map) << at;
    EXPECT_EQ(host::fake_zones().preview.shows > shows, c.peek) << at;
    if (c.peek) EXPECT_EQ(host::fake_zones().preview.tab, 1) << at;
    EXPECT_EQ(state.preview_shown, c.map || c.peek) << at;
    EXPECT_EQ(state.preview_document, c.map || c.peek ? hovered : 0u) << at;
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
  EXPECT_TRUE(host::fake_zones().preview.shows == 1 && !state.preview_shown);
}

}  // namespace
}  // namespace pellucor
