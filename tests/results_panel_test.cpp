/*
 * Drives the search results panel against a fake host and checks the bottom zone's title, items
 * and selection next to the model in state.find. Tests publish a group or send a numbered command,
 * then read back what the panel passed to the fakes. The fakes are global, so what one test leaves
 * there is visible to the next unless it is reset.
 */
#include "src/desktop/search/results_panel.h"

#include <gtest/gtest.h>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/search.h"

namespace pellucor {
namespace {

// The query stands once on each of count lines, so the group ends up with count hits: "abc" and 2
// give "abc\nabc\n".
SearchGroup group_with_hits(const std::string& query, size_t count) {
  SearchGroup g = new_search_group(query, 0, false, true, false);
  std::string text;
  for (size_t i = 0; i < count; ++i) text += query + "\n";
  auto matcher = compile_search_query(query, 0);
  ResultFile file;
  file.display = "doc";
  file.document = 1;
  EXPECT_TRUE(collect_document_hits(*matcher, text, g, file));
  return g;
}

class ResultsPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    host::fake_zones() = {};
    host::fake_menus() = {};
    // The expected titles are the English ones.
    state.settings.spanish = false;
  }
  AppState state;
};

TEST_F(ResultsPanel, PublishingTitlesTheBottomZoneAndCloseEmptiesItKeepingTheModel) {
  publish_search_group(state, group_with_hits("abc", 2));
  const host::FakeZones& z = host::fake_zones();
  EXPECT_EQ(z.zones[1].title, "Search results - (2 hits)");
  EXPECT_EQ(z.zones[1].items, "Search results");
  EXPECT_EQ(z.zones[1].selected, 0);
  EXPECT_EQ(host::fake_host().status[0], "Search results - (2 hits)");
  EXPECT_TRUE(state.find.panel.shown);
  results_panel_command(state, 14, -1);
  EXPECT_EQ(z.zones[1].title, "");
  EXPECT_FALSE(state.find.panel.shown);
  EXPECT_EQ(state.find.results.groups.size(), 1u);
  show_results_panel(state);  // shows the same history again
  EXPECT_EQ(z.zones[1].title, "Search results - (2 hits)");
  EXPECT_EQ(z.focused.back(), 1u);
  // Purge toggled: the next search replaces the history.
  state.settings.finder.purge = true;
  // Without purge this group would join the one for "abc" and the history would hold two.
  publish_search_group(state, group_with_hits("de", 1));
  EXPECT_EQ(state.find.results.groups.size(), 1u);
  results_panel_command(state, 7, -1);  // clear all
  EXPECT_TRUE(state.find.results.groups.empty());
  EXPECT_EQ(z.zones[1].title, "Search results");
}

TEST_F(ResultsPanel, TheContextMenuOffersItsItemsWithTheirStates) {
  host::fake_views().answers[{kResultsView, 2006}] = 10;  // the view has text
  state.settings.finder.wrap = true;
  results_panel_command(state, 15, -1);
  std::vector<std::pair<uint32_t, uint32_t>> items;
  for (const auto& call : host::fake_menus().calls)
    if (call.kind == 3) items.emplace_back(call.id, call.state);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {3512, 1}, {3501, 1}, {3502, 1}, {3505, 0}, {3503, 1}, {3504, 1},
      {3506, 1}, {3507, 1}, {3508, 1}, {3510, 3}, {3509, 1}};
  EXPECT_EQ(items, expected);
  // SetUp resets only the zones and menus, so an answer left here would still be given in later
  // tests.
  host::fake_views().answers.clear();
}

TEST_F(ResultsPanel, AResultsTabKeepsItsModelWhileAnotherIsShown) {
  publish_search_group(state, group_with_hits("abc", 1));
  state.find.panel.tabs.push_back(ResultsTab{});
  // state.find.results holds the model of the shown tab alone; selecting another tab puts the old
  // model aside and brings in that tab's own.
  select_results_tab(state, 1);
  EXPECT_TRUE(state.find.results.groups.empty());  // a tab never used opens empty
  EXPECT_EQ(host::fake_zones().zones[1].items, "Search results\nSearch results");
  EXPECT_EQ(host::fake_zones().zones[1].selected, 1);
  select_results_tab(state, 0);
  ASSERT_EQ(state.find.results.groups.size(), 1u);
  EXPECT_EQ(state.find.results.groups[0].query, "abc");
}

}  // namespace
}  // namespace pellucor
