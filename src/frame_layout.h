// The geometry of the main window's frame: toolbar band, search bar, the three
// panel zones with their captions, the panes with their tab bars, the four
// splitters and the status bar. Pure computations over 96-DPI values scaled
// to the window's DPI, so the window layer only moves and paints.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/chrome.h"

namespace pellucor {

// UiFlags: how the interface looks, pushed by the logic.
enum UiFlag : uint32_t {
  kUiTwoPanes = 0x1,
  kUiDark = 0x4,
  kUiToolbar = 0x8,
  kUiStatusBar = 0x10,
  kUiTabBars = 0x20,
  kUiMenuBar = 0x40,
  kUiAlwaysOnTop = 0x80,
  kUiStacked = 0x100,
  kUiNoPinButton = 0x200,
  kUiNoCloseButton = 0x400,
  kUiDoubleClickCloses = 0x800,
  kUiAllTabButtons = 0x1000,
  kUiNoTabDrag = 0x2000,
  kUiNoActiveStripe = 0x4000,
  kUiFullScreen = 0x8000,
  kUiPostIt = 0x10000,
  kUiDistractionFree = 0x20000,
  kUiOnlyPaneOne = 0x40000,
  kUiMinimizeToTray = 0x80000,
  kUiCloseToTray = 0x100000,
  kUiRightClickKeepsSelection = 0x200000,
  kUiNoControlCharacters = 0x400000,
  kUiNoWheelToOtherPane = 0x800000,
  kUiTabInsertsTab = 0x1000000,
  kUiEnterInsertsBreak = 0x2000000,
  kUiSwapPanes = 0x4000000,
};

// BarFlags: how the tab bars and toolbar look.
enum BarFlag : uint32_t {
  kBarVertical = 0x1,
  kBarMultiRow = 0x2,
  kBarLargeFont = 0x4,
  kBarInactiveWindowColour = 0x8,
  kBarPinOnlyPinned = 0x10,
  kBarLargeIcons = 0x40,
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

// s(v): a 96-DPI value at the given DPI (MulDiv rounding).
int32_t scale(int32_t value, uint32_t dpi);
// Back to 96-DPI units.
int32_t unscale(int32_t pixels, uint32_t dpi);

enum class LeftControl { List, DocumentList };

struct ZoneState {
  bool open = false;  // the zone has a caption
  // Left zone only.
  LeftControl control = LeftControl::List;
  std::string text_a;
  std::string text_b;
  int page_count = 0;            // pages of the zone's strip
  uint32_t selected_page = 0;    // right zone: the selected page's command
  int result_tabs = 0;           // bottom zone: result titles
};

struct TabBarInput {
  std::vector<int32_t> text_widths;  // each tab's name, in pixels at the window's DPI
  int active = -1;                   // the tab whose flags hold 0x1
  int32_t scroll = 0;                // scroll offset of a single-row bar
  bool keep_active_visible = true;
};

struct FrameInput {
  int32_t width = 0, height = 0;  // client size
  uint32_t dpi = 96;
  uint32_t ui = 0, bars = 0;
  int32_t border = 0;  // editor border width, 0 to 30
  bool search_bar = false, search_bar_top = false;
  bool udl_docked = false, udl_shown = false;
  int32_t vscroll_width = 17;
  std::array<ZoneState, 3> zones;  // left, bottom, right
  int32_t left_width = 200, right_width = 200, bottom_height = 201;  // 96-DPI units
  double ratio = 0.5;
  std::array<TabBarInput, 2> tab_bars;
};

struct TabBarLayout {
  Rect bar;
  std::vector<Rect> tabs;
  bool overflow = false;
  int32_t scroll = 0;
};

struct FrameLayout {
  int32_t top_band = 0;  // toolbar band height
  std::array<Rect, 6> status_parts;
  Rect search_bar;
  Rect udl;  // docked user-language dialog (empty when hidden)
  std::array<Rect, 3> zones;
  std::array<Rect, 4> splitters;
  Rect pane_area;
  std::array<Rect, 2> views;  // views 0 and 1; empty: hidden
  std::array<TabBarLayout, 2> tab_bars;
  Rect view4, left_control, right_control, search_edit, view2;  // empty: hidden
  Rect restore_button;
};

FrameLayout layout_frame(const FrameInput& in);

// The six status-bar parts for a client width, from `top` to `bottom`.
std::array<Rect, 6> status_bar_parts(int32_t width, int32_t top, int32_t bottom, uint32_t dpi);

// Single-row tab bar: widths, overflow and the clamped scroll offset.
void layout_single_row(TabBarLayout& bar, const TabBarInput& in, uint32_t ui, uint32_t dpi);

// Which splitter (0 to 3) a client point is on, or -1.
int hit_splitter(const FrameLayout& layout, int32_t x, int32_t y);

// The page strip at the bottom of the left or right zone (shown from two pages
// on): the zone `width` in 96-DPI units, the page count, the selected page
// (-1: none) and the selected page's title length in characters. The shown
// pages run from `first` for `shown` pages, in 96-DPI units from the zone's
// left edge; an overflowing strip keeps its last 34 for the two arrows.
struct PageStrip {
  bool overflow = false;
  int32_t selected_width = 0;
  int32_t shown = 0;
  int32_t first = 0;
  std::vector<std::pair<int32_t, int32_t>> tabs;  // left, right of pages first .. first + shown - 1
};
PageStrip layout_page_strip(int32_t width, int32_t count, int32_t selected, int32_t title_length);
// What a click at `x` (96-DPI units from the zone's left edge) picks: a page
// index, or none (a click on no page, or an arrow with no page that way).
std::optional<int32_t> page_strip_pick(const PageStrip& strip, int32_t width, int32_t count, int32_t selected,
                                       int32_t x);

// The toolbar band: its entries (a command number, 0 for a separator) placed
// left to right from x = 0 in 96-DPI units, a separator 8 wide, a button 23
// (39 with large icons) and the show-all-characters button 44019 34 (50),
// for its drop-down arrow; every entry 22 high (38). When the last entry ends
// beyond the client width, the entries from the first one that ends beyond
// width - s(18) on do not fit, and the chevron takes the band's last s(18).
struct ToolbarLayout {
  std::vector<Rect> entries;
  size_t fitting = 0;  // the entries before the first that does not fit
  Rect chevron;        // empty when every entry fits
};
ToolbarLayout layout_toolbar(const std::vector<uint32_t>& ids, int32_t client_width, int32_t band_height, bool large,
                             uint32_t dpi);

// The result tabs under the bottom zone (shown from two titles on).
PageStrip layout_result_tabs(int32_t width, int32_t count, int32_t selected);

}  // namespace pellucor
