/*
 * Turns hand-filled window state into flag words, a settings snapshot and a style bundle, and
 * checks each result bit by bit or field by field. The flag and snapshot tests read what the call
 * returns. The push test instead reads the fake host, which records what the window would have
 * received and is also where the snapshot gets its dock sizes. That host is state shared by the
 * tests, so the fixture resets it first. The closing style test needs no host and checks a round
 * trip between two settings objects.
 */
#include "src/desktop/window/ui_state.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"
#include "host/host.h"
#include "src/frame_layout.h"

namespace pellucor {
namespace {

class UiStateTest : public ::testing::Test {
 protected:
  void SetUp() override { host::reset_fake_host(); }
  AppState s;
};

TEST_F(UiStateTest, FullScreenDropsTheBarsAndStaysOnTop) {
  s.settings.toolbar = s.settings.status = s.settings.tabs = s.settings.menu = true;
  uint32_t normal = ui_flags_of(s);
  EXPECT_EQ(normal & (kUiToolbar | kUiStatusBar | kUiTabBars | kUiMenuBar),
            kUiToolbar | kUiStatusBar | kUiTabBars | kUiMenuBar);
  EXPECT_FALSE(normal & kUiAlwaysOnTop);
  s.full_screen = true;
  uint32_t full = ui_flags_of(s);
  EXPECT_FALSE(full & (kUiToolbar | kUiStatusBar | kUiTabBars | kUiMenuBar));
  EXPECT_TRUE(full & kUiAlwaysOnTop);
  EXPECT_TRUE(full & kUiFullScreen);
  s.full_screen = false;
  s.post_it = true;
  EXPECT_TRUE(ui_flags_of(s) & kUiPostIt);
  // The menu setting is still true here, so it is the post-it mode that takes the menu bar away.
  EXPECT_FALSE(ui_flags_of(s) & kUiMenuBar);
}

TEST_F(UiStateTest, NoTabBarOptionHidesTheTabBarsForTheRun) {
  s.settings.tabs = true;
  EXPECT_TRUE(ui_flags_of(s) & kUiTabBars);
  s.no_tabbar = true;
  EXPECT_FALSE(ui_flags_of(s) & kUiTabBars);
  EXPECT_TRUE(s.settings.tabs);  // the setting itself is kept
}

TEST_F(UiStateTest, CompletionTrayPanesAndDistractionFree) {
  // With completion off neither flag is set, although both accept options are false. They appear
  // only once completion is on and the key is not used to accept an entry.
  s.settings.completion = false;
  s.settings.edit.accept_tab = s.settings.edit.accept_enter = false;
  EXPECT_FALSE(ui_flags_of(s) & (kUiTabInsertsTab | kUiEnterInsertsBreak));
  s.settings.completion = true;
  EXPECT_EQ(ui_flags_of(s) & (kUiTabInsertsTab | kUiEnterInsertsBreak), kUiTabInsertsTab | kUiEnterInsertsBreak);
  // The tray choice sits in two bits from bit 19. A value of 5 must come out as 3, so it is held
  // to the range before the shift; masking alone would give 5 & 3 = 1.
  s.settings.tray = 5;
  EXPECT_EQ((ui_flags_of(s) >> 19) & 3, 3u);
  s.settings.tray = 2;
  EXPECT_EQ((ui_flags_of(s) >> 19) & 3, 2u);

  EXPECT_FALSE(ui_flags_of(s) & kUiTwoPanes);
  // One tab in the second pane is enough to count as two panes.
  s.panes[1].tabs.push_back(Tab{});
  EXPECT_TRUE(ui_flags_of(s) & kUiTwoPanes);
  s.distraction_free = true;
  // The second pane still has its tab, yet distraction-free mode reports a single pane, and the
  // extra flag tells that it is pane 1.
  s.active_pane = 1;
  uint32_t df = ui_flags_of(s);
  EXPECT_FALSE(df & kUiTwoPanes);
  EXPECT_TRUE(df & kUiDistractionFree);
  EXPECT_TRUE(df & kUiOnlyPaneOne);
}

TEST_F(UiStateTest, BarFlagsFollowTheBarsAndTheIconTheme) {
  Settings st;
  st.bars.vertical = true;
  // These two settings work in reverse: reduce off asks for the large font, and dim off asks for
  // the inactive window colour.
  st.bars.reduce = false;
  st.bars.dim = false;
  st.bars.icons.light.icons = 1;
  uint32_t f = bar_flags_of(st);
  EXPECT_TRUE(f & kBarVertical);
  EXPECT_TRUE(f & kBarLargeFont);
  EXPECT_TRUE(f & kBarInactiveWindowColour);
  EXPECT_TRUE(f & kBarLargeIcons);
  st.dark = true;  // the dark theme's icons (0) are small
  EXPECT_FALSE(bar_flags_of(st) & kBarLargeIcons);
}

TEST_F(UiStateTest, PushSendsColoursFlagsAndABorderHeldToThirty) {
  s.settings.view.border_width = 99;
  s.settings.view.border = true;
  // Tone 1 adds 0x100000 to the base 0x202020, so the first colour sent is 0x302020.
  s.settings.palette.tone = 1;
  push_ui_state(s);
  auto& f = host::fake_host();
  EXPECT_EQ(f.border, 30);
  EXPECT_TRUE(f.view_edge);
  EXPECT_EQ(f.ui_flags, ui_flags_of(s));
  EXPECT_EQ(f.colours[0], 0x202020u + 0x100000u);
}

TEST_F(UiStateTest, SnapshotUndoesTheRunsOverridesAndChecksZoneWidths) {
  s.settings.zoom_sync = true;
  // With zoom sync on, the first pane's value is written for both, so {2, 5} is saved as {2, 2}.
  s.settings.zoom = {2, 5};
  s.settings.top = true;
  s.top_before_override = 0;  // -alwaysOnTop turned it on for this run
  s.settings.spanish = false;
  s.spanish_before_override = 1;
  s.held_dialog_size = 12;
  // Dock widths come from the host: 60 is too small to keep and is saved as 200, while 300 passes
  // unchanged.
  host::host_size_value(0, 60);
  host::host_size_value(1, 300);
  s.docks[0].panels = {44070};
  s.docks[0].selected = 44070;
  // No panel is selected in this dock, so its front stays unset, but the map still counts as open
  // because the panel is listed.
  s.docks[1].panels = {kPanelDocumentMap};
  Settings out = snapshot_settings(s);
  EXPECT_EQ(out.zoom, (std::array<int64_t, 2>{2, 2}));
  EXPECT_FALSE(out.top);
  EXPECT_TRUE(out.spanish);
  EXPECT_EQ(out.dialog_size, 12u);
  EXPECT_EQ(out.docks.docks[0].width, 200);
  EXPECT_EQ(out.docks.docks[1].width, 300);
  EXPECT_EQ(out.docks.docks[0].front, 44070u);
  EXPECT_FALSE(out.docks.docks[1].front);
  EXPECT_TRUE(out.panels.map);
  EXPECT_FALSE(out.panels.outline);
  // Without a session the live docks are ignored and the stored ones are returned as they were.
  s.no_session = true;
  EXPECT_EQ(snapshot_settings(s).docks, s.settings.docks);
}

}  // namespace
}  // namespace pellucor

namespace pellucor {
namespace {

TEST(StyleSettings, TheStylePartOfTheSettingsGoesAndComesBackWhole) {
  Settings st;
  st.dark = true;
  st.font = "Mono";
  st.size = 13;
  st.active_theme = "Night";
  st.themes.push_back(Theme{});
  st.themes.back().name = "Night";
  st.styles.global_mask["Night"] = 5;
  st.styles.updates["Night"]["cpp"]["COMMENT"] = Face{};
  StyleSettings styles = style_settings_of(st);
  EXPECT_TRUE(styles.dark);
  EXPECT_EQ(styles.font, "Mono");
  EXPECT_EQ(styles.size, 13u);
  EXPECT_EQ(styles.active_theme, "Night");
  EXPECT_EQ(styles.themes.size(), 1u);
  EXPECT_EQ(styles.global_mask.at("Night"), 5);
  EXPECT_EQ(styles.styles.count("Night"), 1u);
  // Starts from defaults, so the values set above can only arrive through the style bundle.
  Settings back;
  keep_style_settings(back, styles);
  EXPECT_EQ(back.dark, st.dark);
  EXPECT_EQ(back.font, st.font);
  EXPECT_EQ(back.size, st.size);
  EXPECT_EQ(back.active_theme, st.active_theme);
  EXPECT_EQ(back.themes, st.themes);
  EXPECT_EQ(back.styles.updates, st.styles.updates);
  EXPECT_EQ(back.styles.global_mask, st.styles.global_mask);
}

}  // namespace
}  // namespace pellucor
