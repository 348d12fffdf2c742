/*
 * Pins the pixel arithmetic of the window: status bar parts, bands, zones, splitters, tab bars,
 * views and toolbar buttons. Each test fills an input, runs a layout function and compares
 * rectangles, whose right and bottom edges are exclusive. Several tests change the same input step
 * by step, so settings from earlier steps still apply to later calls. Apart from the high-DPI
 * cases, sizes are for 96 dpi.
 */
#include "src/frame_layout.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

FrameInput base(int32_t w, int32_t h) {
  FrameInput in;
  in.width = w;
  in.height = h;
  in.ui = kUiToolbar | kUiStatusBar | kUiTabBars;
  return in;
}

TEST(StatusBar, FixedWidthsFromTheRightThenProportional) {
  // The last five parts are 220, 260, 110, 120 and 67 wide, 777 together, so the first gets 1200 -
  // 777 = 423.
  auto wide = status_bar_parts(1200, 700, 725, 96);
  std::array<int32_t, 6> lefts{0, 423, 643, 903, 1013, 1133};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(wide[i].left, lefts[i]) << i;
  EXPECT_EQ(wide[5].right, 1200);
  auto narrow = status_bar_parts(500, 0, 25, 96);
  // Below 995 the fixed widths shrink in proportion, in integer arithmetic: 500 * 67 / 995 = 33
  // and 500 * 220 / 995 = 110. The first part absorbs what rounding leaves.
  EXPECT_EQ(narrow[5].width(), 500 * 67 / 995);
  EXPECT_EQ(narrow[1].width(), 500 * 220 / 995);
  EXPECT_EQ(narrow[0].left, 0);
  EXPECT_EQ(narrow[0].right, narrow[1].left);
  auto hidpi = status_bar_parts(3000, 0, 50, 192);  // r = s(995) = 1990
  EXPECT_EQ(hidpi[1].width(), 1990 * 220 / 995);
}

TEST(FrameLayout, BandsPanesAndViews) {
  FrameLayout l = layout_frame(base(1166, 756));
  EXPECT_EQ(l.top_band, 25);
  // The status bar takes the bottom 25 pixels, 756 - 25 = 731, and the tab bar the first 24 below
  // the top band.
  EXPECT_EQ(l.status_parts[0].top, 731);
  EXPECT_EQ(l.pane_area, (Rect{0, 25, 1166, 731}));
  EXPECT_EQ(l.tab_bars[0].bar, (Rect{0, 25, 1166, 49}));
  EXPECT_EQ(l.views[0], (Rect{0, 49, 1166, 731}));
  EXPECT_TRUE(l.views[1].empty());

  FrameInput big = base(1166, 756);
  big.bars = kBarLargeIcons | kBarLargeFont;
  big.border = 2;
  FrameLayout lb = layout_frame(big);
  EXPECT_EQ(lb.top_band, 41);
  // Large icons deepen the top band to 41, the large font makes the tab bar 27, and the border of
  // 2 insets the view on each side: 41 + 27 + 2 = 70.
  EXPECT_EQ(lb.views[0], (Rect{2, 41 + 27 + 2, 1164, 729}));
}

TEST(FrameLayout, LeftZoneIsHeldToHalfTheWindow) {
  FrameInput in = base(800, 600);
  in.zones[0].open = true;
  // 700 exceeds half of 800, so the zone stops at 400 and its 4 pixel splitter follows.
  in.left_width = 700;
  FrameLayout l = layout_frame(in);
  EXPECT_EQ(l.zones[0].right, 400);
  EXPECT_EQ(l.splitters[0], (Rect{400, 25, 404, 575}));
  EXPECT_EQ(l.pane_area.left, 404);
  EXPECT_EQ(l.left_control.top, 25 + 23);  // no second row
  in.zones[0].text_a = "a\nb";
  EXPECT_EQ(layout_frame(in).left_control.top, 25 + 50);
  in.zones[0].text_b = "b";
  EXPECT_EQ(layout_frame(in).left_control.top, 25 + 46);
  // Both texts are still set here, yet the document list starts 19 below the band. With two pages,
  // 23 pixels at the bottom are kept free.
  in.zones[0].control = LeftControl::DocumentList;
  in.zones[0].page_count = 2;
  FrameLayout doc = layout_frame(in);
  EXPECT_EQ(doc.left_control.top, 25 + 19);
  EXPECT_EQ(doc.left_control.bottom, 575 - 23);
}

TEST(FrameLayout, BottomZoneTakesAtMostSixtyPercent) {
  FrameInput in = base(1000, 600);
  in.zones[1].open = true;
  in.bottom_height = 2000;
  FrameLayout l = layout_frame(in);
  const int32_t between = 575 - 25;
  // 550 * 6 / 10 = 330, so the zone starts at 575 - 330 = 245 and the panes end at 241, above the
  // splitter.
  EXPECT_EQ(l.zones[1].height(), between * 6 / 10);
  EXPECT_EQ(l.splitters[1].bottom, l.zones[1].top);
  EXPECT_EQ(l.pane_area.bottom, l.zones[1].top - 4);
  EXPECT_EQ(l.view4.top, l.zones[1].top + 19);
}

TEST(FrameLayout, PaneRatioExtremesAndStacking) {
  FrameInput in = base(1000, 600);
  in.ui |= kUiTwoPanes;
  // At either extreme the 8 pixel splitter stays whole inside the pane area and one view shrinks
  // to width 0, so it can still be dragged back.
  in.ratio = 0;
  FrameLayout l0 = layout_frame(in);
  EXPECT_EQ(l0.splitters[2], (Rect{0, 25, 8, 575}));
  EXPECT_EQ(l0.views[0].width(), 0);
  in.ratio = 1;
  FrameLayout l1 = layout_frame(in);
  EXPECT_EQ(l1.splitters[2], (Rect{992, 25, 1000, 575}));
  EXPECT_EQ(l1.views[1].width(), 0);
  in.ratio = 0.5;
  // Swapping moves the panes on screen but not their indexes: views[0] is still the first pane,
  // now on the right.
  in.ui |= kUiSwapPanes;
  FrameLayout swapped = layout_frame(in);
  EXPECT_GT(swapped.views[0].left, swapped.views[1].left);
  in.ui = (in.ui & ~kUiSwapPanes) | kUiStacked;
  FrameLayout st = layout_frame(in);
  // Stacked panes share 550 pixels of height, so the splitter is centred on 25 + 275 = 300.
  EXPECT_EQ(st.splitters[2], (Rect{0, 25 + 275 - 4, 1000, 25 + 275 + 4}));
  EXPECT_LT(st.views[0].bottom, st.views[1].top);
}

TEST(FrameLayout, DistractionFreeHidesTheZones) {
  FrameInput in = base(1000, 600);
  for (auto& z : in.zones) z.open = true;
  in.ui |= kUiDistractionFree;
  FrameLayout l = layout_frame(in);
  for (const auto& z : l.zones) EXPECT_TRUE(z.empty());
  EXPECT_EQ(l.pane_area, (Rect{0, 25, 1000, 575}));
}

TEST(SingleRowTabs, FitExactlyThenOverflowByOnePixel) {
  TabBarInput in;
  in.text_widths = {100 - 64, 100 - 64};  // each tab 100 wide with both buttons
  TabBarLayout bar;
  bar.bar = Rect{0, 0, 200, 24};
  layout_single_row(bar, in, 0, 96);
  EXPECT_FALSE(bar.overflow);
  EXPECT_EQ(bar.tabs[1], (Rect{100, 0, 200, 24}));
  // Two tabs of 100 fill the 200 pixel bar exactly; 201 no longer fits.
  in.text_widths[1] += 1;
  layout_single_row(bar, in, 0, 96);
  EXPECT_TRUE(bar.overflow);
  // A bar of 54 pixels or less never shows arrows.
  bar.bar = Rect{0, 0, 54, 24};
  layout_single_row(bar, in, 0, 96);
  EXPECT_FALSE(bar.overflow);
}

TEST(SingleRowTabs, TheActiveTabIsScrolledIntoView) {
  TabBarInput in;
  in.text_widths.assign(10, 36);  // ten tabs of 100
  in.active = 9;
  TabBarLayout bar;
  bar.bar = Rect{0, 0, 400, 24};
  layout_single_row(bar, in, 0, 96);
  EXPECT_TRUE(bar.overflow);
  // Overflow takes 36 of the 400 pixels, leaving 364 for tabs. Scrolling by 636 puts the right
  // edge of the last tab, 1000, exactly at 364.
  EXPECT_EQ(bar.scroll, 1000 - 364);
  EXPECT_EQ(bar.tabs[9].right, 364);
  in.active = 0;
  in.scroll = bar.scroll;
  layout_single_row(bar, in, 0, 96);
  EXPECT_EQ(bar.scroll, 0);
  EXPECT_EQ(bar.tabs[0].left, 0);
}

TEST(FrameLayout, MultiRowBarsTakeThePackersDepth) {
  FrameInput in = base(300, 600);
  in.bars = kBarMultiRow;
  in.tab_bars[0].text_widths.assign(5, 36);  // 100 each: two per row on a 300 bar
  in.tab_bars[0].active = 0;
  FrameLayout l = layout_frame(in);
  // Five tabs at two per row need three rows: 25 * 3 - 4 = 71, which also pushes the view down to
  // 96.
  EXPECT_EQ(l.tab_bars[0].bar.height(), (22 + 3) * 3 - 4);
  EXPECT_EQ(l.views[0].top, 25 + (22 + 3) * 3 - 4);
  ASSERT_EQ(l.tab_bars[0].tabs.size(), 5u);
  // The active tab's row is next to the document.
  EXPECT_GT(l.tab_bars[0].tabs[0].top, l.tab_bars[0].tabs[4].top);
}

TEST(FrameLayout, SplitterHits) {
  FrameInput in = base(1000, 600);
  in.ui |= kUiTwoPanes;
  in.zones[0].open = true;
  FrameLayout l = layout_frame(in);
  EXPECT_EQ(hit_splitter(l, l.splitters[0].left, 100), 0);
  EXPECT_EQ(hit_splitter(l, l.splitters[2].left + 1, 100), 2);
  // y = 10 is in the top band, above the point where the splitters begin; -1 means no splitter was
  // hit.
  EXPECT_EQ(hit_splitter(l, 500, 10), -1);
}

}  // namespace
}  // namespace pellucor

namespace pellucor {
namespace {

TEST(ToolbarLayout, ButtonsSeparatorsAndTheChevron) {
  // New, a separator, Show All Characters with its arrow, Undo.
  const std::vector<uint32_t> ids = {41001, 0, 44019, 42003};
  // Widths are 23 for a button, 8 for the separator (id 0) and 34 for a button with an arrow, 88
  // in total.
  ToolbarLayout small = layout_toolbar(ids, 400, 25, false, 96);
  EXPECT_EQ(small.entries, (std::vector<Rect>{{0, 0, 23, 22}, {23, 0, 31, 22}, {31, 0, 65, 22}, {65, 0, 88, 22}}));
  EXPECT_EQ(small.fitting, 4u);
  EXPECT_TRUE(small.chevron.empty());
  ToolbarLayout large = layout_toolbar(ids, 400, 41, true, 144);
  // 39 * 1.5 = 58.5 is rounded up to 59.
  EXPECT_EQ(large.entries[0], (Rect{0, 0, 59, 57}));  // 39 x 38 at 1.5 times
  EXPECT_EQ(large.entries[2], (Rect{71, 0, 146, 57}));  // 47 .. 97
  // Exactly as wide as the buttons: no chevron.
  EXPECT_TRUE(layout_toolbar(ids, 88, 25, false, 96).chevron.empty());
  // One pixel narrower: the buttons ending beyond width - 18 give way to it.
  ToolbarLayout narrow = layout_toolbar(ids, 87, 25, false, 96);
  EXPECT_EQ(narrow.chevron, (Rect{69, 0, 87, 25}));
  EXPECT_EQ(narrow.fitting, 3u);  // Undo ends beyond 69
}

}  // namespace
}  // namespace pellucor
