/*
 * Turns window measurements into rectangles, working in 96-DPI units that are scaled to pixels.
 * layout_frame drives the main path: it cuts the bands, the docked dialog and the three zones off
 * the client area one after another, splits what remains into one or two panes, and gives each
 * shown pane to one of the two tab-bar layouts before its view. The page strip, result tabs and
 * toolbar are separate entry points; the two strips share place_pages, and page_strip_pick reads
 * back what a strip layout produced. No state is kept between calls.
 */
#include "src/frame_layout.h"

#include <algorithm>
#include <cmath>

namespace pellucor {

// Rounds to the nearest pixel with halves going away from zero, so a value and its negative scale
// alike: 5 at 144 DPI is 7.5 and gives 8, -5 gives -8. The product is formed in 64 bits so that it
// cannot overflow.
int32_t scale(int32_t v, uint32_t dpi) {
  int64_t n = static_cast<int64_t>(v) * dpi;
  int64_t r = n >= 0 ? (n + 48) / 96 : -((-n + 48) / 96);
  return static_cast<int32_t>(r);
}

int32_t unscale(int32_t pixels, uint32_t dpi) {
  // A DPI of 0 would divide by zero below, so the value is passed through unchanged.
  if (dpi == 0) return pixels;
  int64_t n = static_cast<int64_t>(pixels) * 96;
  int64_t half = dpi / 2;
  return static_cast<int32_t>(n >= 0 ? (n + half) / dpi : -((-n + half) / dpi));
}

std::array<Rect, 6> status_bar_parts(int32_t width, int32_t top, int32_t bottom, uint32_t dpi) {
  // Widths of parts 5, 4, 3, 2 and 1, taken from the right edge.
  static constexpr int32_t kParts[5] = {67, 120, 110, 260, 220};
  std::array<Rect, 6> parts;
  // From 995 scaled units up the parts keep full width; below that they shrink in proportion. At
  // 96 DPI and width 500, part 5 gets 67 * 500 / 995 = 33.
  const int32_t r = std::min(scale(995, dpi), width);
  int32_t right = width;
  for (int i = 5; i >= 1; --i) {
    int32_t w = static_cast<int32_t>(static_cast<int64_t>(r) * kParts[5 - i] / 995);
    parts[i] = Rect{right - w, top, right, bottom};
    right -= w;
  }
  // Part 0 takes whatever the other five leave, including the pixels lost to their truncation, so
  // the parts cover the width without a gap.
  parts[0] = Rect{0, top, right, bottom};
  return parts;
}

// Expects bar.bar to be set already; fills in the tabs, overflow and scroll. The tabs are first
// placed unscrolled, then all are moved by the final offset.
void layout_single_row(TabBarLayout& bar, const TabBarInput& in, uint32_t ui, uint32_t dpi) {
  const Rect& b = bar.bar;
  const int32_t extra = ((ui & kUiNoCloseButton) ? 0 : scale(18, dpi)) + scale((ui & kUiNoPinButton) ? 28 : 46, dpi);
  // A tab is no wider than the bar less the 36 given up on overflow, so a single tab can still be
  // seen whole; the floor of 80 wins on very narrow bars.
  const int32_t max_width = std::max(scale(80, dpi), b.width() - scale(36, dpi));
  bar.tabs.clear();
  int32_t x = b.left;
  for (int32_t text : in.text_widths) {
    int32_t w = std::min(text + extra, max_width);
    bar.tabs.push_back(Rect{x, b.top, x + w, b.bottom});
    x += w;
  }
  const int32_t total_right = x;
  int32_t usable_right = b.right;
  bar.overflow = total_right > b.right && b.width() > scale(54, dpi);
  if (bar.overflow) usable_right -= scale(36, dpi);
  int32_t offset = in.scroll;
  if (in.keep_active_visible && in.active >= 0 && in.active < static_cast<int>(bar.tabs.size())) {
    const Rect& t = bar.tabs[in.active];
    // The left edge is tested after the right one, so when the active tab is wider than the
    // visible part its beginning is what shows.
    if (t.right > usable_right + offset) offset = t.right - usable_right;
    if (t.left < b.left + offset) offset = t.left - b.left;
  }
  // Also discards a stale offset: once all tabs fit, the upper bound is 0. With a bar from 0 to
  // 300 and tabs ending at 400 at 96 DPI, usable_right is 264 and the offset is at most 136.
  offset = std::clamp(offset, 0, std::max(0, total_right - usable_right));
  for (Rect& t : bar.tabs) {
    t.left -= offset;
    t.right -= offset;
  }
  bar.scroll = offset;
}

namespace {

// Multi-row and vertical bars: the tab-row packer places the tabs; `pane` gives
// up the bar's depth at its top (or left edge for vertical bars).
void layout_multi_row(TabBarLayout& bar, Rect& pane, const TabBarInput& in, uint32_t ui, uint32_t bars, uint32_t dpi) {
  const bool vertical = bars & kBarVertical;
  const bool large = bars & kBarLargeFont;
  const int32_t extra = ((ui & kUiNoCloseButton) ? 0 : 18) + ((ui & kUiNoPinButton) ? 28 : 46);
  std::vector<int32_t> lengths;
  // The packer works in 96-DPI units, so the pixel widths are converted back before the unscaled
  // button space is added.
  for (int32_t text : in.text_widths) lengths.push_back(unscale(text, dpi) + extra);
  const int32_t length = unscale(vertical ? pane.height() : pane.width(), dpi);
  std::vector<TabSlot> slots;
  const int32_t depth = pack_tab_rows(lengths, length, vertical, !large, std::max(0, in.active), slots);
  const int32_t across = unscale(vertical ? pane.width() : pane.height(), dpi);
  // Leaves at least 45 units of the pane to the view. A pane 100 high allows 55 of bar; one under
  // 46 allows none.
  const int32_t limit = across >= 46 ? across - 45 : 0;
  const int32_t excess = std::max(0, depth - limit);
  const int32_t thickness = large ? 25 : 22;
  const int32_t pitch = large ? 28 : 25;
  const int32_t lift = vertical ? 2 : (depth == (large ? 27 : 24) ? 2 : 0);
  bar.tabs.clear();
  for (const TabSlot& s : slots) {
    int32_t a0 = s.x, a1 = s.x + s.width;
    // Rows beyond the allowed depth are pushed out over the pane's top or left edge: depth 80 with
    // limit 55 moves every tab back by 25.
    int32_t c0 = s.row * pitch + lift - excess, c1 = c0 + thickness;
    if (vertical) {
      bar.tabs.push_back(Rect{pane.left + scale(c0, dpi), pane.top + scale(a0, dpi), pane.left + scale(c1, dpi),
                              pane.top + scale(a1, dpi)});
    } else {
      bar.tabs.push_back(Rect{pane.left + scale(a0, dpi), pane.top + scale(c0, dpi), pane.left + scale(a1, dpi),
                              pane.top + scale(c1, dpi)});
    }
  }
  const int32_t taken = scale(std::min(depth, limit), dpi);
  if (vertical) {
    bar.bar = Rect{pane.left, pane.top, pane.left + taken, pane.bottom};
    pane.left += taken;
  } else {
    bar.bar = Rect{pane.left, pane.top, pane.right, pane.top + taken};
    pane.top += taken;
  }
  bar.overflow = false;
  bar.scroll = 0;
}

}  // namespace

// The free area is held in c (top), b (bottom), x0 (left) and usable (right). Each step moves one
// of these edges inwards and later steps build on the result, so changing the order changes which
// part runs along which.
FrameLayout layout_frame(const FrameInput& in) {
  FrameLayout out;
  const uint32_t dpi = in.dpi;
  auto s = [dpi](int32_t v) { return scale(v, dpi); };
  const int32_t W = in.width, H = in.height;
  const int32_t t = s(4);
  const bool distraction_free = in.ui & kUiDistractionFree;

  // 1.1 Top band and status bar.
  int32_t c = (in.ui & kUiToolbar) ? ((in.bars & kBarLargeIcons) ? s(41) : s(25)) : 0;
  out.top_band = c;
  int32_t b = (in.ui & kUiStatusBar) ? H - s(25) : H;
  // 1.2
  out.status_parts = status_bar_parts(W, b, H, dpi);
  // 1.3 Incremental search bar.
  if (in.search_bar) {
    int32_t h = s(31);
    if (in.search_bar_top) {
      out.search_bar = Rect{0, c, W, c + h};
      c += h;
    } else {
      out.search_bar = Rect{0, b - h, W, b};
      b -= h;
    }
  }
  // 1.4 Docked user-language dialog.
  int32_t usable = W;
  if (in.udl_docked && in.udl_shown && !distraction_free) {
    // Leaves 190 units beside the dialog where it can; in a narrow window the minimum of 48 takes
    // precedence.
    int32_t w = std::clamp(W - s(190), s(48), s(724) + in.vscroll_width);
    out.udl = Rect{W - w, c, W, c + std::max(b - c, s(10))};
    usable = std::max(0, W - w - s(8));
  }
  // 1.6 Bottom zone.
  const ZoneState& bottom = in.zones[1];
  if (bottom.open && !distraction_free) {
    // At most 60% of the height still free: with c = 25 and b = 225 the zone gets no more than
    // 120.
    int32_t h = std::min((b - c) * 6 / 10, s(in.bottom_height));
    out.zones[1] = Rect{0, b - h, usable, b};
    int32_t top = out.zones[1].top;
    int32_t zone_bottom = bottom.result_tabs >= 2 ? b - s(23) : b;
    // The caption takes 19 at the top; the max keeps the rectangle from turning inside out when
    // the zone is too low for caption and tabs.
    out.view4 = Rect{0, top + s(19), usable, std::max(top + s(19), zone_bottom)};
    b = top - t;
    out.splitters[1] = Rect{0, b, usable, b + t};
  }
  // 1.7 Left zone.
  int32_t x0 = 0;
  const ZoneState& left = in.zones[0];
  if (left.open && !distraction_free) {
    int32_t C = std::min(usable / 2, s(in.left_width));
    out.zones[0] = Rect{0, c, C, b};
    out.splitters[0] = Rect{C, c, C + t, b};
    x0 = C + t;
    // Depth of what stands above the list. text_b counts only when text_a is set.
    int32_t d = left.control == LeftControl::DocumentList ? s(19)
                : left.text_a.empty()                     ? s(23)
                : !left.text_b.empty()                    ? s(46)
                                                          : s(50);
    int32_t q = left.page_count >= 2 ? s(23) : 0;
    out.left_control = Rect{0, c + d, C, std::max(c + d, b - q)};
  }
  // 1.9 Right zone.
  const ZoneState& right = in.zones[2];
  if (right.open && !distraction_free) {
    // The cap is 45% of the width left after the left zone: with x0 = 204 and usable = 1000 it is
    // 358.
    int32_t E = std::min(static_cast<int32_t>(std::trunc((usable - x0) * 0.45)), s(in.right_width));
    int32_t x = usable - E;
    out.zones[2] = Rect{x, c, usable, b};
    int32_t q = right.page_count >= 2 ? s(23) : 0;
    int32_t offset = s(19);
    if (right.selected_page == 44084) {
      out.search_edit = Rect{x + s(2), c + s(25), x + s(2) + (usable - s(75) - x - s(2)), c + s(46)};
      offset = s(49);
    }
    int32_t h = std::max(0, b - c - offset - q);
    Rect control{x, c + offset, usable, c + offset + h};
    if (right.selected_page == 44080) {
      out.view2 = control;
    } else {
      out.right_control = control;
    }
    usable = x - t;
    out.splitters[3] = Rect{usable, c, usable + t, b};
  }
  // 1.10
  out.pane_area = Rect{x0, c, usable, b};
  // 1.11, 1.12 The panes.
  std::array<Rect, 2> pane{};
  std::array<bool, 2> shown{true, false};
  if (in.ui & kUiTwoPanes) {
    shown = {true, true};
    const bool stacked = in.ui & kUiStacked;
    int32_t a = stacked ? b - c : usable - x0;
    int32_t p = static_cast<int32_t>(std::trunc(a * in.ratio));
    // The splitter reaches t to either side of p, so p stays t away from both ends. The inner max
    // keeps the clamp's bounds in order when the area is narrower than two t.
    p = std::clamp(p, t, std::max(t, a - t));
    Rect first, second;
    if (stacked) {
      p += c;
      out.splitters[2] = Rect{x0, p - t, usable, p + t};
      first = Rect{x0, c, usable, p - t};
      second = Rect{x0, p + t, usable, b};
    } else {
      p += x0;
      out.splitters[2] = Rect{p - t, c, p + t, b};
      first = Rect{x0, c, p - t, b};
      second = Rect{p + t, c, usable, b};
    }
    // Only the rectangles change places; index 0 still belongs to view 0 and its tab bar.
    if (in.ui & kUiSwapPanes) std::swap(first, second);
    pane = {first, second};
  } else if (in.ui & kUiOnlyPaneOne) {
    shown = {false, true};
    pane[1] = out.pane_area;
  } else {
    pane[0] = out.pane_area;
  }
  // 1.13 Tab bars and views.
  for (int m = 0; m < 2; ++m) {
    if (!shown[m]) continue;
    Rect R = pane[m];
    TabBarLayout& bar = out.tab_bars[m];
    bar.bar = R;
    if (in.ui & kUiTabBars) {
      if (in.bars & (kBarVertical | kBarMultiRow)) {
        // R is passed by reference and comes back without the bar's depth, as the single-row
        // branch does by setting R.top itself.
        layout_multi_row(bar, R, in.tab_bars[m], in.ui, in.bars, dpi);
      } else {
        bar.bar.bottom = std::min(R.bottom, R.top + ((in.bars & kBarLargeFont) ? s(27) : s(24)));
        R.top = bar.bar.bottom;
        layout_single_row(bar, in.tab_bars[m], in.ui, dpi);
      }
      int32_t bw = s(in.border);
      // Capped at half the size so that a thick border cannot cross over itself in a small pane.
      int32_t dx = std::min(bw, R.width() / 2), dy = std::min(bw, R.height() / 2);
      R = Rect{R.left + dx, R.top + dy, R.right - dx, R.bottom - dy};
    } else {
      // Without tab bars the bar has no height, yet the tabs and the scroll offset are still
      // worked out.
      bar.bar.bottom = R.top;
      layout_single_row(bar, in.tab_bars[m], in.ui, dpi);
    }
    R.right = std::max(R.right, R.left);
    R.bottom = std::max(R.bottom, R.top);
    out.views[m] = R;
  }
  // 1.14 Restore button.
  if (in.ui & (kUiFullScreen | kUiPostIt)) out.restore_button = Rect{W - s(60), 1, W - s(60) + s(30), 1 + s(23)};
  return out;
}

int hit_splitter(const FrameLayout& layout, int32_t x, int32_t y) {
  for (int k = 0; k < 4; ++k) {
    const Rect& r = layout.splitters[k];
    // Right and bottom edges are exclusive; splitters that were not placed are empty and never
    // hit.
    if (!r.empty() && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return k;
  }
  return -1;
}

namespace {

// The other pages are 22 wide; the selected one `selected_width`.
void place_pages(PageStrip& strip, int32_t selected) {
  int32_t x = 0;
  for (int32_t i = strip.first; i < strip.first + strip.shown; ++i) {
    const int32_t w = i == selected ? strip.selected_width : 22;
    strip.tabs.emplace_back(x, x + w);
    x += w;
  }
}

}  // namespace

PageStrip layout_page_strip(int32_t width, int32_t count, int32_t selected, int32_t title_length) {
  PageStrip strip;
  if (count <= 0) return strip;
  strip.selected_width = std::clamp(title_length * 6 + 28, 90, 240);
  strip.overflow = width < count * 22 + strip.selected_width - 22;
  const int32_t usable = std::max(1, strip.overflow ? width - 34 : width);
  strip.selected_width = std::min(strip.selected_width, usable);
  // The selected page's width is reserved first and the rest filled with pages of 22. Width 220, 5
  // pages and a title of 20 characters give a selected width of 148, an overflow with 186 usable,
  // and 2 pages shown.
  strip.shown = std::min(count, std::max(0, usable - strip.selected_width) / 22 + 1);
  // Centres the window on the selected page, then holds it within the pages; in the same example
  // page 3 gives first = 2.
  strip.first = std::clamp(std::max(selected, 0) - strip.shown / 2, 0, count - strip.shown);
  place_pages(strip, selected);
  return strip;
}

std::optional<int32_t> page_strip_pick(const PageStrip& strip, int32_t width, int32_t count, int32_t selected,
                                       int32_t x) {
  if (strip.overflow && x >= width - 34) {
    // The left 17 units step back and the rest step forward. With nothing selected (-1), forward
    // picks page 0 and back picks none.
    const int32_t pick = x < width - 17 ? selected - 1 : selected + 1;
    if (pick < 0 || pick >= count) return std::nullopt;
    return pick;
  }
  for (size_t i = 0; i < strip.tabs.size(); ++i)
    if (x >= strip.tabs[i].first && x < strip.tabs[i].second) return strip.first + static_cast<int32_t>(i);
  return std::nullopt;
}

ToolbarLayout layout_toolbar(const std::vector<uint32_t>& ids, int32_t client_width, int32_t band_height, bool large,
                             uint32_t dpi) {
  constexpr uint32_t kShowAllCharacters = 44019;
  ToolbarLayout out;
  const int32_t icon = large ? 32 : 16, height = large ? 38 : 22;
  int32_t x = 0;
  for (uint32_t id : ids) {
    const int32_t width = id == 0 ? 8 : icon + (id == kShowAllCharacters ? 18 : 7);
    // Both edges are scaled from the running 96-DPI position, so neighbours meet exactly and
    // rounding does not add up: at 120 DPI three buttons of 23 end at 29, 58 and 86.
    out.entries.push_back(Rect{scale(x, dpi), 0, scale(x + width, dpi), scale(height, dpi)});
    x += width;
  }
  out.fitting = out.entries.size();
  // Tested against the full width first; room for the chevron is given up only when the last entry
  // does not fit.
  if (out.entries.empty() || out.entries.back().right <= client_width) return out;
  const int32_t limit = client_width - scale(18, dpi);
  for (size_t i = 0; i < out.entries.size(); ++i)
    if (out.entries[i].right > limit) {
      out.fitting = i;
      break;
    }
  out.chevron = Rect{client_width - scale(18, dpi), 0, client_width, band_height};
  return out;
}

PageStrip layout_result_tabs(int32_t width, int32_t count, int32_t selected) {
  PageStrip strip;
  if (count <= 0) return strip;
  // The selected tab takes what the others leave, within 94 to 148: width 200 with 5 tabs gives
  // 112, and all 5 fit.
  strip.selected_width = std::clamp(width - count * 22 + 22, 94, 148);
  // Shows at least three tabs, or all if fewer, even when they run past the width. overflow stays
  // false here, so no space is set aside for arrows.
  strip.shown = std::clamp((width - strip.selected_width) / 22 + 1, std::min(count, 3), count);
  strip.first = std::clamp(std::max(selected, 0) - strip.shown / 2, 0, count - strip.shown);
  place_pages(strip, selected);
  return strip;
}

}  // namespace pellucor
