/*
 * Drives two side docks of panels through plain application state and compares the outcome with
 * what the fake host recorded. Commands change state.docks, and the fake zones then hold the
 * title, the tab strip and the focus that followed; dock 1 shows up there as zones[2] and
 * strips[1]. Settings reach the docks by two routes: the start, which merges them with panels
 * already open, and an import, which replaces those. The page strip tests need no state, as they
 * check arithmetic on widths.
 */
#include "src/desktop/panels/docks.h"

#include <gtest/gtest.h>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/frame_layout.h"

namespace pellucor {
namespace {

class Docks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake zones are shared by all tests, so they are cleared here; the language is fixed
    // because panel titles depend on it.
    host::fake_zones() = {};
    state.settings.spanish = false;
  }
  AppState state;
};

TEST_F(Docks, TheCharacterPanelListsItsRowsAndEnterInsertsTheCharacter) {
  const std::vector<CharacterRow> rows = character_rows();
  // The 95 codes from 32 to 126 and the 96 from 160 to 255 make 191, so index 95 is the first row
  // after the gap.
  ASSERT_EQ(rows.size(), 191u);
  EXPECT_EQ(rows.front().text, " 32     0x20       " " ");  // the character itself is a space
  EXPECT_EQ(rows[95].text, "160     0xA0       \u00A0");
  EXPECT_EQ(rows.back().entry, "\u00FF");
  toggle_docked_panel(state, 42051);
  const host::FakeZones& z = host::fake_zones();
  EXPECT_EQ(z.zones[2].title, "ASCII Codes Insertion Panel");
  // Rows are joined with a break between them and none after the last: 191 rows, 190 breaks.
  EXPECT_EQ(std::count(z.zones[2].items.begin(), z.zones[2].items.end(), '\n'), 190);
  EXPECT_EQ(z.strips[1].ids, (std::vector<uint32_t>{42051}));
  EXPECT_EQ(z.strips[1].selected, 42051u);
  EXPECT_EQ(z.focused.back(), 2u);
  host::fake_zones().list_selection = 3;
  activate_panel_page(state, 42051, 2);  // Enter on "#"
  ASSERT_FALSE(host::fake_views().messages.empty());
  EXPECT_EQ(host::fake_views().messages[host::fake_views().messages.size() - 2].message, 2170u);
  toggle_docked_panel(state, 42051);  // the menu command again closes it
  EXPECT_TRUE(state.docks[1].panels.empty());
  EXPECT_EQ(state.docks[1].selected, kNoDockedPanel);
  EXPECT_EQ(host::fake_zones().zones[2].title, "");
}

TEST_F(Docks, ClosingAPageActivatesTheNextOrTheNewLast) {
  state.docks[1].panels = {42051, 44084, 42052};
  state.docks[1].selected = 42051;
  // The closed page was at index 0, so 44084 slides into its place and is chosen. Closing the last
  // page, as below, falls back to the new last one.
  close_docked_panel(state, 42051);
  EXPECT_EQ(state.docks[1].selected, 44084u);
  state.docks[1].selected = 42052;
  close_docked_panel(state, 42052);
  EXPECT_EQ(state.docks[1].selected, 44084u);
  activate_panel_page(state, 44075, 1);  // names no panel: ignored
  EXPECT_EQ(state.docks[1].panels, (std::vector<uint32_t>{44084}));
}

TEST_F(Docks, TitlesStripsAndLineBreaks) {
  EXPECT_EQ(panel_title(44085, true), "Carpeta como espacio de trabajo");
  EXPECT_EQ(panel_title(44075, true), "");
  state.docks[0].panels = {44070, 44081, 44082, 44083, 44085};
  state.docks[0].selected = kNoDockedPanel;
  dock_tab_strip(state, 0, true);
  EXPECT_EQ(host::fake_zones().strips[0].ids.size(), 5u);
  EXPECT_EQ(host::fake_zones().strips[0].selected, 0u);
  EXPECT_EQ(host::fake_zones().strips[0].title_length, 31u);  // characters, not bytes
  state.docks[1].panels = {42051};
  dock_tab_strip(state, 1, true);
  EXPECT_EQ(host::fake_zones().strips[1].title_length, 30u);
  // A CR and an LF become one space each, so seven characters in give seven out.
  EXPECT_EQ(flatten_line_breaks("a\r\nb\rc\n"), "a  b c ");
}

TEST_F(Docks, APanelTheCommandLineShowedStaysInFrontAfterTheRecordedOnes) {
  state.docks[0].panels = {44085};  // folders opened as a workspace before the docks were restored
  state.docks[0].selected = 44085;
  state.settings.docks.docks[0].panels = {44081, 44085};
  state.settings.docks.docks[0].front = 44081;
  dock_panels_at_start(state);
  // 44085 is both recorded and already open, yet it is listed once, at the end.
  EXPECT_EQ(state.docks[0].panels, (std::vector<uint32_t>{44081, 44085}));
  EXPECT_EQ(state.docks[0].selected, 44085u);
  EXPECT_EQ(state.left_panel_mode.kind, PanelModeKind::Folder);
}

TEST_F(Docks, StartKeepsOnlyAllowedPanelsWithoutASessionAndCarriesTheOlderSetting) {
  state.settings.docks.docks[1].panels = {42051, 44080};
  state.settings.docks.docks[1].front = 44080;
  state.no_session = true;
  state.settings.keep_panel[2] = true;  // the character panel, not the map
  dock_panels_at_start(state);
  // 44080 is not kept, and as it was the recorded front, the selection moves to the panel that
  // remains.
  EXPECT_EQ(state.docks[1].panels, (std::vector<uint32_t>{42051}));
  EXPECT_EQ(state.docks[1].selected, 42051u);

  AppState older;
  // No docks are recorded here, just the older left panel mode; the character panel still goes to
  // dock 1.
  older.settings.panels.left.kind = PanelModeKind::Characters;
  dock_panels_at_start(older);
  EXPECT_EQ(older.docks[1].panels, (std::vector<uint32_t>{42051}));
  EXPECT_EQ(older.docks[1].selected, 42051u);
}

TEST_F(Docks, ImportedDocksReplaceTheShownOnesAndAProjectWithUnsavedEditsStaysWhenKept) {
  state.docks[0].panels = {44081, 44085};
  state.docks[0].selected = 44085;
  state.docks[1].panels = {44084};
  state.docks[1].selected = 44084;
  state.settings.projects[0].dirty = true;
  state.settings.docks.docks[0].panels = {44070};
  state.settings.docks.docks[0].front = 44070;
  state.settings.docks.docks[0].width = 230;
  state.settings.docks.docks[1] = {};
  host::fake_host().box_answers = {2};  // Cancel: the project panel stays
  const size_t boxes = host::fake_host().boxes.size();
  dock_imported_panels(state);
  EXPECT_EQ(host::fake_host().boxes.size(), boxes + 1);
  // Imported pages come first. 44081 survives because its box was cancelled, while 44085 goes
  // without a box.
  EXPECT_EQ(state.docks[0].panels, (std::vector<uint32_t>{44070, 44081}));
  EXPECT_EQ(state.docks[0].selected, 44070u);
  EXPECT_EQ(state.docks[0].width, 230u);
  EXPECT_TRUE(state.docks[1].panels.empty());
  EXPECT_EQ(state.docks[1].selected, kNoDockedPanel);
}

TEST(PageStrip, SelectedWidthOverflowAndPicks) {
  PageStrip wide = layout_page_strip(200, 3, 1, 20);  // 20 x 6 + 28 = 148
  EXPECT_FALSE(wide.overflow);
  EXPECT_EQ(wide.shown, 3);
  // The other tabs are 22 wide, so 22 + 148 + 22 = 192 fits in 200, and x = 180 falls in the last
  // one, from 170 to 192.
  EXPECT_EQ(wide.tabs[1], (std::pair<int32_t, int32_t>{22, 170}));
  EXPECT_EQ(page_strip_pick(wide, 200, 3, 1, 10), 0);
  EXPECT_EQ(page_strip_pick(wide, 200, 3, 1, 180), 2);
  PageStrip narrow = layout_page_strip(150, 5, 4, 31);  // 214 wide, held to 116
  EXPECT_TRUE(narrow.overflow);
  EXPECT_EQ(narrow.selected_width, 116);
  EXPECT_EQ(narrow.shown, 1);
  EXPECT_EQ(narrow.first, 4);
  EXPECT_EQ(page_strip_pick(narrow, 150, 5, 4, 120), 3);  // "‹"
  EXPECT_EQ(page_strip_pick(narrow, 150, 5, 4, 140), std::nullopt);  // "›" past the last
  PageStrip tabs = layout_result_tabs(300, 4, 0);
  EXPECT_EQ(tabs.selected_width, 148);
  EXPECT_EQ(tabs.shown, 4);
}

}  // namespace
}  // namespace pellucor
