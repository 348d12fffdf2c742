/*
 * Feeds numeric menu commands to route_command_id and checks the resulting AppState and the calls
 * recorded by the fakes. Each test starts from a fresh fixture with three tabs in pane 0, and pane
 * 1 gets a tab only where a test needs two panes. Numbers either change the layout, the list
 * columns or the active tab directly, or run a command looked up by number.
 */
#include "src/desktop/program/routing.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"
#include "src/desktop/commands/lookups.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

class Routing : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    for (int i = 0; i < 3; ++i) add_tab(0);
  }
  // Appends a document without touching the pane's active index, then opens the records again so
  // that the fake views match the new tab.
  void add_tab(uint32_t pane) {
    uint64_t id = state.next_document_id++;
    state.documents[id].id = id;
    state.panes[pane].tabs.push_back(Tab{.document = id});
    pellucor::testing::open_records_on_views(state);
  }
  AppState state;
};

TEST_F(Routing, RotationNeedsTwoPanesAndFlipsOrientationAndOrder) {
  route_command_id(state, 2000);
  EXPECT_FALSE(state.settings.horizontal);
  add_tab(1);
  state.active_pane = 1;
  // The orientation flips in each row. The order flips for 2001 only if the panes were horizontal,
  // and for 2000 only if they were not: 2001 from horizontal, unrotated gives vertical, rotated.
  struct Case {
    uint32_t id;
    bool horizontal, rotated;
    bool horizontal_after, rotated_after;
  } cases[] = {{2001, false, false, true, false}, {2000, false, false, true, true},
               {2001, true, false, false, true},  {2000, true, true, false, true},
               {2001, true, true, false, false}};
  for (const Case& c : cases) {
    state.settings.horizontal = c.horizontal;
    state.settings.rotated = c.rotated;
    route_command_id(state, c.id);
    EXPECT_EQ(state.settings.horizontal, c.horizontal_after) << c.id << c.horizontal << c.rotated;
    EXPECT_EQ(state.settings.rotated, c.rotated_after) << c.id << c.horizontal << c.rotated;
  }
  EXPECT_EQ(host::fake_host().focused_view, 1);
}

TEST_F(Routing, DocumentListColumnsOnlyWhileTheListShows) {
  const Columns before = state.settings.documents;
  route_command_id(state, 7601);
  EXPECT_EQ(state.settings.documents, before);
  // Even with the list showing, 7603 must leave the columns alone.
  state.docks[0].selected = 44070;
  route_command_id(state, 7603);
  EXPECT_EQ(state.settings.documents, before);

  state.settings.documents.extension = true;
  state.settings.documents.path = false;
  state.document_list.sort_column = 1;
  state.document_list.sort_direction = -1;
  route_command_id(state, 7604);  // groups: the sort column stays shown
  EXPECT_EQ(state.settings.documents.groups, !before.groups);
  EXPECT_EQ(state.document_list.sort_column, 1u);
  route_command_id(state, 7601);  // Ext. hidden: the list sorts by Name, in the same direction
  EXPECT_FALSE(state.settings.documents.extension);
  EXPECT_EQ(state.document_list.sort_column, 0u);
  EXPECT_EQ(state.document_list.sort_direction, -1);
}

TEST_F(Routing, TabNumbersActivateTabsOfTheActivePane) {
  route_command_id(state, 11021);
  EXPECT_EQ(state.panes[0].active, 1u);
  route_command_id(state, 14022);
  EXPECT_EQ(state.panes[0].active, 2u);
  route_command_id(state, 11059);  // no such tab
  EXPECT_EQ(state.panes[0].active, 2u);
}

// Three numbers go in, but only the first may reach a view.
TEST_F(Routing, OtherNumbersRunTheirCommandByName) {
  route_command_id(state, 2469);  // SCI_SELECTIONDUPLICATE
  route_command_id(state, 7702);  // the Shortcut mapper is not open: no command has that number
  route_command_id(state, 25000);  // no saved macro
  ASSERT_EQ(host::fake_views().commands.size(), 1u);
  EXPECT_EQ(host::fake_views().commands[0].second, "SCI_SELECTIONDUPLICATE");
}

}  // namespace
}  // namespace pellucor
