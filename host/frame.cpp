/*
 * Draws the window frame (toolbar, tab bars, side zones, splitters, status bar) and turns mouse
 * actions on it into events for the logic. relayout copies the shared HostState into a FrameInput,
 * has layout_frame compute layout_ and places the child widgets by it. Painting and hit tests read
 * that same layout_, so a state change that moves anything needs a relayout before either is
 * right. Most clicks change no state here and leave through pellucor::event or raise_tab_event.
 * Splitter drags instead write sizes into HostState and lay out at once, and each tab bar's scroll
 * lives in layout_ itself.
 */
#include "host/frame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPixmap>
#include <QToolButton>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

#include "host/chrome_palette.h"
#include "host/dialogs.h"
#include "host/left_zone_header.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/toolbar.h"
#include "host/view_bridge.h"
#include "host/panel_icons.h"
#include "host/panels/document_list.h"
#include "host/window_events.h"
#include "host/zone_list.h"
#include "src/desktop/state_cell.h"

namespace pellucor::host {
namespace {

// Fixed light-mode colours are written the way the frame's palette keeps
// them: 0x00BBGGRR.
QColor bgr(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Stored as 0x00BBGGRR and read through bgr(): 0xFFD195 is red 0x95, green 0xD1, blue 0xFF.
constexpr uint32_t kTabColours[5] = {0xFFD195, 0xA1E08E, 0x8ECBFF, 0x9D9DFF, 0xFFADDB};

// Rect's right and bottom lie one past the last pixel, while QRect::right() and bottom() name the
// last pixel inside. Code that mixes the two forms has to allow for that difference of one.
QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

bool dark() { return dark_mode(); }
QColor chrome(ChromeColour c) { return chrome_colour(c); }
QColor face() { return dark() ? chrome(kChromeBackground) : QColor(0xF0, 0xF0, 0xF0); }

constexpr uint32_t kStatusClick = 15, kRestore = 27;

// Zone captions, page strips and the status bar: the interface font at 12 pixels.
QFont caption_font(const QFont& base) {
  QFont f = base;
  f.setPixelSize(12);
  return f;
}

// The restore button of full screen and post-it, hidden until one of them
// starts; its face comes then (give_restore_face).
QAbstractButton* make_restore_button(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName("restore");
  // The name is set apart from the text because the button's text stays empty when its face is
  // drawn as an icon.
  button->setAccessibleName(QStringLiteral("\u29C9"));
  // A click must not take the keyboard focus away from the text being edited.
  button->setFocusPolicy(Qt::NoFocus);
  button->hide();
  QObject::connect(button, &QAbstractButton::clicked, [] { pellucor::event(kRestore, 0, 0, nullptr); });
  return button;
}

// "⧉", drawn as two overlapping squares where the font has no such glyph:
// asking the fonts for it (and their fallbacks) is left to the first time
// the button shows.
void give_restore_face(QAbstractButton* button) {
  // relayout calls this whenever the button has a place, so a face already given, as text or as
  // icon, ends the call early.
  if (!button->text().isEmpty() || !button->icon().isNull()) return;
  if (QFontMetrics(button->font()).inFontUcs4(0x29C9)) {
    button->setText(QStringLiteral("\u29C9"));
  } else {
    QPixmap glyph(14, 14);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setPen(QPen(button->palette().color(QPalette::ButtonText), 1));
    p.drawRect(4, 1, 8, 8);
    // Clears the front square's 9 by 9 pixels before its outline is drawn, so the lines of the
    // back square do not show through it. drawRect(1, 4, 8, 8) with a one-pixel pen covers the
    // same 9 by 9 pixels.
    p.fillRect(1, 4, 9, 9, button->palette().color(QPalette::Button));
    p.drawRect(1, 4, 8, 8);
    button->setIcon(QIcon(glyph));
  }
}

}  // namespace

namespace {

constexpr uint32_t kPanelPageEvent = 44, kResultsEvent = 30, kFunctionListEvent = 28;
constexpr uint32_t kFunctionListPage = 44084;

}  // namespace

FrameWidget::FrameWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("frame");
  // Without tracking, Qt sends move events only while a button is held, and the tab hover, the
  // toolbar hover and the splitter cursors in mouseMoveEvent would stop working.
  setMouseTracking(true);
  // Qt no longer clears the background before a paint, so paintEvent has to cover every pixel
  // itself; its first fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (uint32_t v : {0u, 1u, 2u, 4u}) {
    if (QWidget* view = view_widget(v)) {
      view->setParent(this);
      // An explicit hide keeps the view from appearing along with the frame when the frame is
      // first shown. relayout shows it once it has a place for it.
      view->hide();
    }
  }
  // The document map never takes the focus: it only shows the text.
  if (QWidget* map = view_widget(2)) map->setFocusPolicy(Qt::NoFocus);
  for (int side = 0; side < 2; ++side) lists_[side] = make_zone_list(side, this);
  restore_ = make_restore_button(this);
  // The search box is given the right zone's list, so the lists have to be made first.
  search_ = make_search_box(this, lists_[1]);
  document_list_ = make_document_list(this);
}

void FrameWidget::fill_zone_list(int side) { host::fill_zone_list(lists_[side], side); }

void FrameWidget::set_search_text(const QString& text) { host::set_search_text(search_, text); }

// Three boxes of 24 pixels end at the right zone's right edge, in the 23-pixel row under its
// caption. With that edge at 1000 they start at 928, 952 and 976. The result is empty for an index
// outside 0 to 2 or while the search field has no place, which is how zone_click skips them.
Rect FrameWidget::tool_button(int index) const {
  if (layout_.search_edit.empty() || index < 0 || index > 2) return {};
  const Rect band = caption_band(2);
  const int32_t left = layout_.zones[2].right - 72 + 24 * index;
  return Rect{left, band.bottom, left + 24, band.bottom + 23};
}

namespace {

// The left zone's second row holds tool buttons (text A alone).
bool left_tool_buttons() {
  const HostState& hs = host_state();
  return !hs.text_a.isEmpty() && hs.text_b.isEmpty();
}

}  // namespace

// The height carries meaning: 19 pixels for an accented caption, 23 for a plain one. paint_zones
// recognises the accent by comparing the height with 19, so both places have to change together. A
// closed zone gives an empty band, and the close box and caption painting stop on that.
Rect FrameWidget::caption_band(int zone) const {
  const Rect& z = layout_.zones[zone];
  if (z.empty()) return {};
  const HostState& hs = host_state();
  const bool accent = zone == 1 || (zone == 2 && hs.strips[1].selected != kFunctionListPage) ||
                      (zone == 0 && (hs.document_list_shown || left_tool_buttons()));
  return Rect{z.left, z.top, z.right, z.top + (accent ? 19 : 23)};
}

Rect FrameWidget::close_box(int zone) const {
  const Rect band = caption_band(zone);
  if (band.empty()) return {};
  const int width = zone == 0 && left_tool_buttons() ? 14 : 21;
  return Rect{band.right - width, band.top, band.right, band.bottom};
}

bool FrameWidget::on_close_box(int zone, QPoint pt) const {
  const Rect band = caption_band(zone);
  if (band.empty() || pt.y() < band.top || pt.y() >= band.bottom || pt.x() >= band.right) return false;
  // The right zone's box takes its edge column too.
  return zone == 2 ? pt.x() >= band.right - 24 : pt.x() > band.right - 24;
}

Rect FrameWidget::strip_band(int zone) const {
  const Rect& z = layout_.zones[zone];
  if (z.empty()) return {};
  const HostState& hs = host_state();
  // Zones and strips are numbered differently: zone 1 takes its tabs from its own result items,
  // while zones 0 and 2 use strips 0 and 1. A zone with a single page needs no strip and gets an
  // empty band.
  const size_t count = zone == 1 ? static_cast<size_t>(hs.zones[1].items.size()) : hs.strips[zone == 0 ? 0 : 1].ids.size();
  if (count < 2) return {};
  return Rect{z.left, z.bottom - 23, z.right, z.bottom};
}

ToolbarColours FrameWidget::toolbar_colours() const {
  const bool d = dark();
  return ToolbarColours{d ? chrome(kChromeBackground) : QColor(Qt::white), d ? chrome(kChromeHot) : bgr(0xFFE8D4),
                        d ? chrome(kChromeHotEdge) : palette().color(QPalette::Highlight), d ? chrome(kChromeEdge) : bgr(0xCECECE),
                        d ? chrome(kChromeText) : bgr(0x1E1E1E)};
}

// relayout measures the names with this font and paint_tab_bar draws with it. Two different fonts
// would make the tabs too narrow or too wide for their names.
QFont FrameWidget::tab_font() const {
  QFont f = font();
  f.setPixelSize((host_state().bar_flags & kBarLargeFont) ? 14 : 12);
  return f;
}

// Has to run after any change to the sizes, tabs, titles or flags it reads. scroll_tab_bar passes
// false, since keeping the active tab visible would work against a scroll that moves it out of
// sight.
void FrameWidget::relayout(bool keep_active) {
  HostState& hs = host_state();
  FrameInput in;
  in.width = width();
  in.height = height();
  in.dpi = 96;  // Qt lays out in device-independent pixels
  in.ui = hs.ui_flags;
  in.bars = hs.bar_flags;
  in.border = hs.border;
  ++hs.layout_passes;
  const QFont font = tab_font();
  const QFontMetrics metrics(font);
  // Widths are kept apart for the 12-pixel font (0) and the 14-pixel font (1), so switching the
  // font size never reuses a width measured in the other.
  const size_t large = (hs.bar_flags & kBarLargeFont) ? 1 : 0;
  auto& widths = hs.tab_text_widths[large];
  if (widths.size() > 20000) widths.clear();  // names of tabs long closed
  for (int m = 0; m < 2; ++m) {
    TabBarInput& bar = in.tab_bars[m];
    // layout_ is replaced as a whole below, so the scroll has to be handed over from the previous
    // layout or every relayout would send the bar back to its start.
    bar.scroll = layout_.tab_bars[m].scroll;
    bar.keep_active_visible = keep_active;
    bar.text_widths.reserve(hs.tabs[m].size());
    for (size_t i = 0; i < hs.tabs[m].size(); ++i) {
      HostState::TabItem& item = hs.tabs[m][i];
      // A tab keeps its name's width; a name seen before is not measured again.
      if (item.widths[large] < 0) {
        auto known = widths.constFind(item.name);
        if (known == widths.constEnd()) {
          ++hs.text_measures;
          known = widths.insert(item.name, metrics.horizontalAdvance(item.name));
        }
        // known points at the entry found or at the one just inserted. A negative width means not
        // measured yet, so code that renames a tab in place has to make both widths negative
        // again, or the tab keeps the old name's width.
        item.widths[large] = *known;
      }
      bar.text_widths.push_back(item.widths[large]);
      // Bits of the flags as read here: 1 active, 2 modified, 4 read-only, 8 pinned, and the tab
      // colour from bit 4 up. If several tabs were marked active, the last one would count.
      if (item.flags & 1) bar.active = static_cast<int>(i);
    }
  }
  in.left_width = hs.left_width;
  in.right_width = hs.right_width;
  in.bottom_height = hs.bottom_height;
  in.ratio = hs.pane_ratio;
  in.search_bar = search_bar_shown();
  in.search_bar_top = search_bar_at_top();
  QWidget* docked = docked_dialog_widget();
  in.udl_docked = in.udl_shown = docked != nullptr;
  // A zone counts as open exactly when it has a title, so clearing the title closes it.
  for (int z = 0; z < 3; ++z) in.zones[z].open = !hs.zones[z].title.isEmpty();
  in.zones[0].page_count = static_cast<int>(hs.strips[0].ids.size());
  in.zones[0].text_a = hs.text_a.toStdString();
  in.zones[0].text_b = hs.text_b.toStdString();
  in.zones[0].control = hs.document_list_shown ? LeftControl::DocumentList : LeftControl::List;
  in.zones[2].page_count = static_cast<int>(hs.strips[1].ids.size());
  in.zones[2].selected_page = hs.strips[1].selected;
  in.zones[1].result_tabs = static_cast<int>(hs.zones[1].items.size());
  layout_ = layout_frame(in);
  for (int side = 0; side < 2; ++side) {
    const Rect& r = side == 0 ? layout_.left_control : layout_.right_control;
    QWidget* control = side == 0 && hs.document_list_shown ? static_cast<QWidget*>(document_list_) : lists_[side];
    // The document list and the plain list share the left zone's place. The one not in use is
    // hidden before the other is shown, so they never cover each other; the right zone has a
    // single list and nothing to swap.
    QWidget* other = side == 0 ? (control == document_list_ ? static_cast<QWidget*>(lists_[0]) : document_list_) : nullptr;
    if (other) other->hide();
    if (r.empty()) {
      control->hide();
    } else {
      control->setGeometry(qrect(r));
      control->show();
    }
  }
  if (QWidget* bar = search_bar_widget(); bar && in.search_bar) bar->setGeometry(qrect(layout_.search_bar));
  if (docked) docked->setGeometry(qrect(layout_.udl));
  if (layout_.search_edit.empty()) {
    search_->hide();
  } else {
    search_->setGeometry(qrect(layout_.search_edit));
    set_search_text(hs.function_list_search);
    search_->show();
  }
  for (int m = 0; m < 2; ++m) {
    QWidget* view = view_widget(static_cast<uint32_t>(m));
    if (!view) continue;
    const Rect& r = layout_.views[m];
    // With neither flag only view 0 shows. kUiOnlyPaneOne alone shows only view 1. kUiTwoPanes
    // shows both, whether or not kUiOnlyPaneOne is set with it.
    bool shown = m == 0 ? !((in.ui & kUiOnlyPaneOne) && !(in.ui & kUiTwoPanes)) : ((in.ui & (kUiTwoPanes | kUiOnlyPaneOne)) != 0);
    if (shown) {
      view->setGeometry(qrect(r));
      view->show();
    } else {
      view->hide();
    }
  }
  if (layout_.restore_button.empty()) {
    restore_->hide();
  } else {
    give_restore_face(restore_);
    restore_->setGeometry(qrect(layout_.restore_button));
    restore_->show();
    // Siblings added to the frame after the button would otherwise be stacked above it and could
    // cover it.
    restore_->raise();
  }
  for (auto [v, r] : {std::pair{2u, layout_.view2}, std::pair{4u, layout_.view4}}) {
    if (QWidget* view = view_widget(v)) {
      if (r.empty()) {
        view->hide();
      } else {
        view->setGeometry(qrect(r));
        view->show();
      }
    }
  }
  update();
}

void FrameWidget::resizeEvent(QResizeEvent*) {
  relayout();
  // The text of distraction-free mode is centred by the logic for the view's
  // width: the next refresh centres it again.
  if (host_state().ui_flags & kUiDistractionFree) host_state().ui_dirty = true;
}

int FrameWidget::status_part_at(QPoint p) const {
  if (!(host_state().ui_flags & kUiStatusBar)) return -1;
  for (int i = 0; i < 6; ++i)
    if (qrect(layout_.status_parts[i]).contains(p)) return i;
  return -1;
}

void FrameWidget::update_status_part(int part) {
  if (part >= 0 && part < 6 && (host_state().ui_flags & kUiStatusBar)) update(qrect(layout_.status_parts[part]));
}

// Unlike update_status_part, which queues a paint, this paints before it returns. The result is
// false when nothing could be painted: a part outside 0 to 5, a hidden status bar or a part
// without area.
bool FrameWidget::repaint_status_part(int part) {
  if (part < 0 || part >= 6 || !(host_state().ui_flags & kUiStatusBar) || layout_.status_parts[part].empty())
    return false;
  repaint(qrect(layout_.status_parts[part]));
  return true;
}

namespace {

bool vertical_tabs() { return host_state().bar_flags & kBarVertical; }

// A 12-pixel button whose far edge lies `end` from the tab's end: its right
// edge, vertically centred; on a vertical bar its top edge, horizontally
// centred.
Rect tab_button(const Rect& tab, int end) {
  if (vertical_tabs()) {
    const int left = tab.left + (tab.width() - 12) / 2;
    return Rect{left, tab.top + end, left + 12, tab.top + end + 12};
  }
  const int top = tab.top + (tab.height() - 12) / 2;
  // For a tab from 50 to 200, `end` 5 gives a box from 183 to 195 and `end` 25 one from 163 to
  // 175, which leaves 8 pixels between the close and pin buttons.
  return Rect{tab.right - end - 12, top, tab.right - end, top + 12};
}

}  // namespace

Rect FrameWidget::close_button(const Rect& tab) const { return tab_button(tab, 5); }

Rect FrameWidget::pin_button(const Rect& tab) const {
  // Without a close button the pin moves into its place at the end of the tab. tab_spot makes the
  // same choice for the click areas, so the two have to agree.
  return tab_button(tab, (host_state().ui_flags & kUiNoCloseButton) ? 5 : 25);
}

FrameWidget::TabSpot FrameWidget::tab_spot(int pane, int tab, QPoint p) const {
  const TabBarLayout& bar = layout_.tab_bars[pane];
  if (tab < 0 || static_cast<size_t>(tab) >= bar.tabs.size()) return TabSpot::Tab;
  const Rect& t = bar.tabs[static_cast<size_t>(tab)];
  // The distance from the tab's end.
  const int r = vertical_tabs() ? p.y() - t.top : t.right - p.x();
  const HostState& hs = host_state();
  const bool closes = !(hs.ui_flags & kUiNoCloseButton);
  // The click areas are larger than the 12-pixel buttons and meet without a gap. On a horizontal
  // tab whose right edge is 200, x from 180 takes the close button and x from 161 to 179 the pin.
  if (closes && r >= 0 && r <= 20) return TabSpot::Close;
  // Asked with `buttons` true because the tab under the pointer is hovered and therefore shows its
  // buttons. Without a close button the pin's area is the last 20 pixels instead.
  if (shows_pin_button(pane, tab, true) && (closes ? r > 20 && r < 40 : r >= 0 && r < 20)) return TabSpot::Pin;
  return TabSpot::Tab;
}

bool FrameWidget::shows_pin_button(int pane, int tab, bool buttons) const {
  const HostState& hs = host_state();
  if (hs.ui_flags & kUiNoPinButton) return false;
  if (tab < 0 || static_cast<size_t>(tab) >= hs.tabs[pane].size()) return false;
  const bool pinned = hs.tabs[pane][tab].flags & 0x8;
  if ((hs.bar_flags & kBarPinOnlyPinned) && !pinned) return false;
  // `buttons` tells whether the tab shows its buttons now (active, hovered or the setting for all
  // tabs). A pinned tab shows its pin even then when it does not, as that is the sign of its being
  // pinned.
  return buttons || pinned;
}

// Gives {-1, -1} outside both bars and {pane, -1} on a bar but on none of its tabs, the scroll
// arrows included. Callers test the pane first, then the tab.
std::pair<int, int> FrameWidget::tab_at(QPoint p) const {
  for (int m = 0; m < 2; ++m) {
    const TabBarLayout& bar = layout_.tab_bars[m];
    if (!qrect(bar.bar).contains(p)) continue;
    int32_t right = bar.overflow ? bar.bar.right - 36 : bar.bar.right;
    // The last 36 pixels of an overflowing bar hold the scroll arrows, painted over whatever tab
    // reaches under them, so that tab must not take the click.
    if (p.x() >= right) return {m, -1};
    for (size_t i = 0; i < bar.tabs.size(); ++i)
      if (qrect(bar.tabs[i]).contains(p)) return {m, static_cast<int>(i)};
    return {m, -1};
  }
  return {-1, -1};
}

void FrameWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // Kept for paint_tab_bar, which skips the tabs outside it; it has to be set before the bars are
  // painted.
  painted_ = e->rect();
  p.fillRect(rect(), face());
  const HostState& hs = host_state();
  if (hs.ui_flags & kUiToolbar) paint_toolbar(p, width(), layout_.top_band, toolbar_colours());
  if (hs.ui_flags & kUiTabBars) {
    for (int m = 0; m < 2; ++m) paint_tab_bar(p, m);
  }
  if (hs.ui_flags & kUiStatusBar) paint_status_bar(p);
  paint_zones(p);
  paint_splitters(p);
}

void FrameWidget::paint_zones(QPainter& p) {
  const HostState& hs = host_state();
  const bool d = dark();
  p.setFont(caption_font(font()));
  for (int z = 0; z < 3; ++z) {
    const Rect band = caption_band(z);
    if (band.empty()) continue;
    p.fillRect(qrect(layout_.zones[z]), d ? chrome(kChromeBackground) : QColor(Qt::white));
    const bool accent = band.height() == 19;
    const QColor fill = accent ? (d ? chrome(kChromeHot) : bgr(0xFA9632)) : (d ? chrome(kChromeHot) : bgr(0xFFE8D4));
    p.fillRect(qrect(band), fill);
    p.setPen(accent && !d ? QColor(Qt::white) : (d ? chrome(kChromeText) : bgr(0x1E1E1E)));
    const bool tools = z == 0 && left_tool_buttons();
    const int start = tools ? 1 : 5, end = tools ? 15 : 24;
    // The text leaves room for the close box: a caption 200 pixels wide gives its title 171, or
    // 184 beside tool buttons. The lower bound of 0 covers a zone narrower than those margins.
    QRect text(band.left + start, band.top, std::max(0, band.width() - start - end), band.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(hs.zones[z].title, Qt::ElideRight, text.width()));
    const Rect close = close_box(z);
    p.drawText(QRect(close.left + 1, close.top, close.width() - 1, close.height()), Qt::AlignCenter,
               QStringLiteral("\u00D7"));
    if (z == 0) paint_left_header(p, band, d);
    paint_strip(p, z);
    if (z == 2) paint_tool_buttons(p);
  }
}

namespace {

// The picture of a page without a toolbar button of its command: a stock
// image (0 to 5 the tab states and buttons, 6 to 16 the tree icons).
int page_stock_slot(uint32_t page) {
  constexpr int kTreeIcons = 6;
  switch (page) {
    case 44070: return 0;                  // Document List
    case 42052: return 1;                  // Clipboard History
    case 44085: return kTreeIcons + 4;     // Folder as Workspace
    case 44080: return kTreeIcons + 7;     // Document Map
    case 44084: return kTreeIcons + 8;     // Function List
    case 42051: return kTreeIcons + 9;     // character panel
    default: return kTreeIcons + 0;        // project panels and any other page
  }
}

}  // namespace

// Painting, hit tests and tips all get their tabs from here, so they agree on where a page is.
// Without a band the strip is empty and the selected index is -1; the index counts among all
// pages, not only those in sight.
PageStrip FrameWidget::page_strip(int z, int* selected_out) const {
  const Rect band = strip_band(z);
  const HostState& hs = host_state();
  int selected = -1;
  PageStrip strip;
  if (!band.empty() && z == 1) {
    selected = hs.zones[1].selected;
    strip = layout_result_tabs(band.width(), static_cast<int>(hs.zones[1].items.size()), selected);
  } else if (!band.empty()) {
    const HostState::Strip& s = hs.strips[z == 0 ? 0 : 1];
    for (size_t i = 0; i < s.ids.size(); ++i)
      if (s.ids[i] == s.selected) selected = static_cast<int>(i);
    // The selected tab's width follows the longest title of the zone's pages
    // in characters. It holds its icon, its title as this font draws it and a
    // small margin where the strip still keeps every page in sight then;
    // otherwise it keeps the width the characters give, and a title the font
    // draws wider is cut short with an ellipsis (the pointer over the tab
    // names it whole): a font wider than the rule's never hides a page.
    const int count = static_cast<int>(s.ids.size());
    strip = layout_page_strip(band.width(), count, selected, static_cast<int>(s.title_length));
    const int needed = QFontMetrics(caption_font(font())).horizontalAdvance(hs.zones[z].title) + 20 + 4;
    // Turns pixels back into characters, 6 pixels each over a fixed 28, rounded up: 100 pixels
    // give 12 and 101 give 13. The measured font has to be the one paint_zones sets, or the title
    // could still be cut.
    const int drawn_length = (needed - 28 + 5) / 6;
    if (!strip.overflow && drawn_length > static_cast<int>(s.title_length)) {
      PageStrip whole = layout_page_strip(band.width(), count, selected, drawn_length);
      if (!whole.overflow) strip = std::move(whole);
    }
  }
  if (selected_out) *selected_out = selected;
  return strip;
}

int FrameWidget::strip_page_at(int z, QPoint pt) const {
  const Rect band = strip_band(z);
  if (band.empty() || !qrect(band).contains(pt)) return -1;
  const PageStrip strip = page_strip(z);
  const int x = pt.x() - band.left;
  // The spans count from the band's left edge and leave out their right end, so neighbouring tabs
  // never both match. The result is a page index: with strip.first 2, a hit on the second visible
  // tab gives 3.
  for (size_t i = 0; i < strip.tabs.size(); ++i)
    if (x >= strip.tabs[i].first && x < strip.tabs[i].second) return strip.first + static_cast<int>(i);
  return -1;
}

QString FrameWidget::strip_tip(QPoint pt, QRect* area) const {
  // The result tabs of zone 1 have no tip. The selected page uses the zone's current title, which
  // can differ from its command's label; the other pages have only that label.
  for (int z : {0, 2}) {
    const int page = strip_page_at(z, pt);
    if (page < 0) continue;
    const HostState::Strip& s = host_state().strips[z == 0 ? 0 : 1];
    const uint32_t id = s.ids[static_cast<size_t>(page)];
    const QString name = id == s.selected ? host_state().zones[z].title : command_label(id);
    if (name.isEmpty()) return {};
    const Rect band = strip_band(z);
    const PageStrip strip = page_strip(z);
    const auto& span = strip.tabs[static_cast<size_t>(page - strip.first)];
    if (area) *area = QRect(band.left + span.first, band.top, span.second - span.first, band.height());
    return name;
  }
  return {};
}

void FrameWidget::paint_strip(QPainter& p, int z) {
  const Rect band = strip_band(z);
  if (band.empty()) return;
  const HostState& hs = host_state();
  const bool d = dark();
  int selected = -1;
  const PageStrip strip = page_strip(z, &selected);
  QString title;
  if (z == 1) {
    if (selected >= 0 && selected < hs.zones[1].items.size()) title = hs.zones[1].items[selected];
  } else {
    title = hs.zones[z].title;
  }
  p.fillRect(qrect(band), face());
  const QColor edge = d ? chrome(kChromeEdge) : bgr(0xCECECE);
  const qreal ratio = devicePixelRatioF();
  for (size_t i = 0; i < strip.tabs.size(); ++i) {
    const int index = strip.first + static_cast<int>(i);
    const QRect tab(band.left + strip.tabs[i].first, band.top, strip.tabs[i].second - strip.tabs[i].first, band.height());
    p.fillRect(QRect(tab.right(), tab.top(), 1, tab.height()), edge);
    // Each page shows the picture of its command's toolbar button, or its
    // own; a result tab the saved-document image.
    QPixmap icon;
    if (z == 1) {
      icon = stock_pixmap(0, 16, ratio);
    } else {
      const uint32_t id = hs.strips[z == 0 ? 0 : 1].ids[static_cast<size_t>(index)];
      icon = command_pixmap(id, 16, ratio);
      if (icon.isNull()) icon = stock_pixmap(page_stock_slot(id), 16, ratio);
    }
    if (!icon.isNull()) p.drawPixmap(QRect(tab.left() + 3, tab.top() + 3, 16, 16), icon);
    // Only the selected page shows a title and the stripe under it; the others end with their
    // icon.
    if (index != selected) continue;
    p.setPen(d ? chrome(kChromeText) : bgr(0x1E1E1E));
    QRect text(tab.left() + 20, tab.top(), std::max(0, tab.width() - 22), tab.height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    // QRect::bottom() is the last row inside, so three rows from bottom() - 2 end exactly at the
    // band's edge: rows 20 to 22 of a 23-pixel band.
    p.fillRect(QRect(tab.left(), tab.bottom() - 2, tab.width(), 3), bgr(0x329BFF));
  }
  if (strip.overflow) {
    p.fillRect(QRect(band.right - 34, band.top, 1, band.height()), edge);
    p.fillRect(QRect(band.right - 17, band.top, 1, band.height()), edge);
    p.setPen(d ? chrome(kChromeText) : bgr(0x1E1E1E));
    p.drawText(QRect(band.right - 34, band.top, 17, band.height()), Qt::AlignCenter, QStringLiteral("\u2039"));
    p.drawText(QRect(band.right - 17, band.top, 17, band.height()), Qt::AlignCenter, QStringLiteral("\u203A"));
  }
}

void FrameWidget::paint_tool_buttons(QPainter& p) {
  if (layout_.search_edit.empty()) return;
  const bool d = dark();
  for (int i = 0; i < 3; ++i) {
    const Rect box = tool_button(i);
    // The Sort button shows pressed while the list is sorted.
    if (i == 0 && host_state().function_list_value) p.fillRect(qrect(box), d ? chrome(kChromeHot) : bgr(0xFFE8D4));
    paint_tool_icon(p, QRect(box.left + 4, box.top + 5, 16, 16), i, d);
  }
}

bool FrameWidget::zone_click(QPoint pt, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return false;
  const HostState& hs = host_state();
  auto inside = [&pt](const Rect& r) { return !r.empty() && qrect(r).contains(pt); };
  // Asked before the close boxes: their 24-pixel click area reaches past the 14 pixels drawn in a
  // header with tool buttons, and would otherwise take clicks meant for the button beside it.
  if (left_header_click(caption_band(0), pt, lists_[0]->currentRow())) return true;
  // The Function List's tool buttons: Sort, Reload, Options, in their row
  // under the caption (the page strip below keeps its own clicks).
  for (int i = 0; i < 3; ++i) {
    if (!inside(tool_button(i))) continue;
    pellucor::event(kFunctionListEvent, i + 1, 0, nullptr);
    return true;
  }
  for (int z = 0; z < 3; ++z) {
    if (on_close_box(z, pt)) {
      // The result zone closes through its own event, while the side zones name their selected
      // page with 1 as the second value, where choosing a page sends 0. With no page selected
      // nothing is sent, but the click still counts as taken.
      if (z == 1) pellucor::event(kResultsEvent, 14, -1, nullptr);
      else if (uint32_t page = hs.strips[z == 0 ? 0 : 1].selected) pellucor::event(kPanelPageEvent, page, 1, nullptr);
      return true;
    }
    const Rect band = strip_band(z);
    if (!inside(band)) continue;
    int selected = -1;
    const PageStrip strip = page_strip(z, &selected);
    const int count = z == 1 ? static_cast<int>(hs.zones[1].items.size())
                             : static_cast<int>(hs.strips[z == 0 ? 0 : 1].ids.size());
    // A click on the strip that picks no page sends nothing, yet it is still reported as taken so
    // that mousePressEvent does not go on to try splitters or tabs under it.
    if (auto pick = page_strip_pick(strip, band.width(), count, selected, pt.x() - band.left)) {
      if (z == 1) pellucor::event(kResultsEvent, 16, *pick, nullptr);
      else pellucor::event(kPanelPageEvent, hs.strips[z == 0 ? 0 : 1].ids[static_cast<size_t>(*pick)], 0, nullptr);
    }
    return true;
  }
  return false;
}

namespace {

// What a tab shows of itself before its icon and buttons.
struct TabFace {
  QColor fill, separator, text;
  std::optional<QColor> stripe, colour;  // the active tab's stripe, the tab's colour
  QString name;
  int text_right = 0;                    // the room kept for the buttons
};

// The tab's face as a horizontal tab in `r`: the separator at its right end,
// the active stripe at its top, its colour at its bottom, its name between
// the state icon and the buttons.
void paint_tab_face(QPainter& p, const QRect& r, const TabFace& face) {
  // The order matters: the stripe and the colour are painted over the separator and so run the
  // full width of the tab. Everything is placed relative to `r`, which lets a vertical bar reuse
  // this with a rotated painter.
  p.fillRect(r, face.fill);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), face.separator);
  if (face.stripe) p.fillRect(QRect(r.left(), r.top(), r.width(), 3), *face.stripe);
  if (face.colour) p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), *face.colour);
  p.setPen(face.text);
  QRect text(r.left() + 22, r.top(), std::max(0, r.width() - 22 - face.text_right), r.height());
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             p.fontMetrics().elidedText(face.name, Qt::ElideRight, text.width()));
}

}  // namespace

void FrameWidget::paint_tab_bar(QPainter& p, int m) {
  const HostState& hs = host_state();
  const TabBarLayout& bar = layout_.tab_bars[m];
  // The scroll arrows further down read bar.tabs.back(), so an empty bar has to end here.
  if (bar.bar.empty() || bar.tabs.empty()) return;
  p.save();
  // Scrolled tabs keep rectangles that reach outside the bar, and without the clip they would be
  // painted over its neighbours. The restore at the end removes the clip for the later painters.
  p.setClipRect(qrect(bar.bar));
  p.setFont(tab_font());
  const bool d = dark();
  const bool vertical = vertical_tabs();
  const qreal ratio = devicePixelRatioF();
  // Only the tabs in sight are drawn: a bar of many tabs shows few of them.
  const QRect shown = qrect(bar.bar).intersected(painted_);
  // Both lengths are checked because layout_ dates from the last relayout, and the tabs in
  // HostState may have grown or shrunk since.
  for (size_t i = 0; i < bar.tabs.size() && i < hs.tabs[m].size(); ++i) {
    const auto& item = hs.tabs[m][i];
    QRect r = qrect(bar.tabs[i]);
    if (!r.intersects(shown)) continue;
    const bool active = item.flags & 1;
    const bool hovered = hover_ == std::pair<int, int>{m, static_cast<int>(i)};
    TabFace look;
    look.fill = active    ? (d ? chrome(kChromeBackground) : QColor(Qt::white))
                : hovered ? (d ? chrome(kChromeHot) : bgr(0xFFE8D4))
                : (hs.bar_flags & kBarInactiveWindowColour) ? face()
                : (d ? chrome(kChromeSofter) : bgr(0xC0C0C0));
    look.separator = d ? chrome(kChromeEdge) : bgr(0xCECECE);
    if (active && !(hs.ui_flags & kUiNoActiveStripe)) look.stripe = hs.active_view == m ? bgr(0x3CAAFA) : bgr(0xB0CAFF);
    // The colour number starts at bit 4; 0 means none, and numbers past 5 wrap round. Flags 0x21
    // are an active tab with colour 2, which takes kTabColours[1].
    if (const int colour = (item.flags >> 4) & 0xFFFFFFF; colour > 0) look.colour = bgr(kTabColours[(colour - 1) % 5]);
    look.text = active ? (d ? chrome(kChromeText) : bgr(0x1E1E1E)) : (d ? chrome(kChromeDarkerText) : bgr(0x808080));
    look.name = item.name;
    // The room is kept even while the buttons are hidden, so the name does not change its cut when
    // the pointer enters the tab. With both buttons it is 40 pixels, leaving 88 for the name on a
    // tab 150 wide after the 22 for the icon.
    look.text_right = ((hs.ui_flags & kUiNoPinButton) ? 4 : 22) + ((hs.ui_flags & kUiNoCloseButton) ? 0 : 18);
    if (vertical) {
      // Drawn as a horizontal tab turned a quarter to the left: its name
      // reads from bottom to top, its end is the tab's top edge.
      p.save();
      // With the origin at the tab's bottom left corner and a turn of -90 degrees, a point (x, y)
      // lands y to the right of and x above that corner. A tab 30 wide and 150 tall is thus
      // painted as one 150 wide and 30 tall.
      p.translate(r.left(), r.top() + r.height());
      p.rotate(-90);
      paint_tab_face(p, QRect(0, 0, r.height(), r.width()), look);
      p.restore();
    } else {
      paint_tab_face(p, r, look);
    }
    // The state image (saved, modified, read-only), faded on inactive tabs;
    // a small sign where the images are not loaded. Upright on every bar.
    const int state_slot = (item.flags & 4) ? 2 : (item.flags & 2) ? 1 : 0;
    const QRect icon = vertical ? QRect(r.left() + (r.width() - 16) / 2, r.top() + r.height() - 4 - 16, 16, 16)
                                : QRect(r.left() + 4, r.top() + (r.height() - 16) / 2, 16, 16);
    const QRect mark(icon.left() + (vertical ? 4 : 0), icon.top() + 4, 8, 8);
    if (const QPixmap image = stock_pixmap(state_slot, 16, ratio); !image.isNull()) {
      p.setOpacity(active ? 1.0 : 0.5);
      p.drawPixmap(icon, image);
      p.setOpacity(1.0);
    } else if (item.flags & 4) {
      p.fillRect(mark, d ? chrome(kChromeDisabledText) : bgr(0x808080));
    } else if (item.flags & 2) {
      p.setBrush(bgr(0x3C3CE0));
      p.setPen(Qt::NoPen);
      p.drawEllipse(mark);
    }
    // Set again because the modified mark leaves the painter without a pen, and the restore after
    // a vertical tab brings back the earlier one. The button signs below are text and need it.
    p.setPen(look.text);
    const bool buttons = active || hovered || (hs.ui_flags & kUiAllTabButtons);
    if (buttons && !(hs.ui_flags & kUiNoCloseButton)) {
      const QRect close = qrect(close_button(bar.tabs[i]));
      if (const QPixmap image = stock_pixmap(5, 12, ratio); !image.isNull()) p.drawPixmap(close, image);
      else p.drawText(close, Qt::AlignCenter, QStringLiteral("\u00D7"));
    }
    const bool pinned = item.flags & 0x8;
    if (shows_pin_button(m, static_cast<int>(i), buttons)) {
      const QRect pin = qrect(pin_button(bar.tabs[i]));
      if (const QPixmap image = stock_pixmap(pinned ? 4 : 3, 12, ratio); !image.isNull()) p.drawPixmap(pin, image);
      else p.drawText(pin, Qt::AlignCenter, pinned ? QStringLiteral("\u25C6") : QStringLiteral("\u25C7"));
    }
  }
  if (bar.overflow) {
    // The scroll buttons, each greyed while the bar cannot scroll its way:
    // back while no tab is scrolled out, forward once the last tab ends
    // before the buttons.
    const QRect arrows(bar.bar.right - 36, bar.bar.top, 36, bar.bar.height());
    p.fillRect(arrows, face());
    const bool back = bar.scroll >= 1, forward = bar.tabs.back().right > bar.bar.right - 36;
    const QColor ink = d ? chrome(kChromeText) : bgr(0x1E1E1E);
    const QColor greyed = d ? chrome(kChromeDisabledText) : palette().color(QPalette::Disabled, QPalette::WindowText);
    p.setPen(back ? ink : greyed);
    p.drawText(QRect(arrows.left() + 1, arrows.top() + 5, 16, 17), Qt::AlignCenter, QStringLiteral("\u25C2"));
    p.setPen(forward ? ink : greyed);
    p.drawText(QRect(arrows.left() + 18, arrows.top() + 5, 16, 17), Qt::AlignCenter, QStringLiteral("\u25B8"));
  }
  p.restore();
}

void FrameWidget::paint_status_bar(QPainter& p) {
  const HostState& hs = host_state();
  const bool d = dark();
  p.setFont(caption_font(font()));
  for (int i = 0; i < 6; ++i) {
    QRect r = qrect(layout_.status_parts[i]);
    if (i > 0) p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), d ? chrome(kChromeEdge) : bgr(0xAEAEAE));
    QRect text = r.adjusted(5, 0, -3, 0);
    p.setPen(d ? chrome(kChromeText) : bgr(0x1E1E1E));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(hs.status[i], Qt::ElideRight, text.width()));
  }
}

void FrameWidget::paint_splitters(QPainter& p) {
  const bool d = dark();
  // Splitter 0 sizes the left zone, 1 the bottom zone, 2 the two panes and 3 the right zone. Only
  // the one between the panes gets a grip; mouseMoveEvent uses the same numbers.
  for (int k = 0; k < 4; ++k) {
    const Rect& r = layout_.splitters[k];
    if (r.empty()) continue;
    if (k != 2) {
      p.fillRect(qrect(r), d ? chrome(kChromeEdge) : bgr(0xCECECE));
      continue;
    }
    p.fillRect(qrect(r), face());
    const bool vertical = r.height() > r.width();
    const int length = vertical ? r.height() : r.width();
    if (length < 30) continue;
    // The grip: pairs of light and shadow dots along the splitter.
    for (int at = 15; at + 20 <= length; at += 4) {
      // The dots keep clear of the 15 pixels at each end, which mousePressEvent treats as buttons.
      // On a splitter 100 long the pairs start at 15 to 79 and the last one covers 79 to 82.
      QPoint o = vertical ? QPoint(r.left + r.width() / 2 - 2, r.top + at) : QPoint(r.left + at, r.top + r.height() / 2 - 2);
      p.fillRect(QRect(o, QSize(2, 2)), d ? chrome(kChromeDisabledEdge) : QColor(Qt::white));
      p.fillRect(QRect(o + QPoint(2, 2), QSize(2, 2)), d ? chrome(kChromeEdge) : bgr(0xA6A6A6));
    }
  }
}

void FrameWidget::mousePressEvent(QMouseEvent* e) {
  QPoint pt = e->position().toPoint();
  // The areas are tried in a fixed order (toolbar, zones, splitters, status bar, tabs), and the
  // first that takes the press ends the handling.
  if (e->button() == Qt::LeftButton && toolbar_press(pt, width(), layout_.top_band)) return;
  if (zone_click(pt, e->button())) return;
  int k = hit_splitter(layout_, pt.x(), pt.y());
  if (k >= 0 && e->button() == Qt::LeftButton) {
    const Rect& s = layout_.splitters[k];
    if (k == 2) {
      const bool vertical = s.height() > s.width();
      int along = vertical ? pt.y() - s.top : pt.x() - s.left;
      int length = vertical ? s.height() : s.width();
      HostState& hs = host_state();
      // Pressing either end of the pane splitter gives all the room to one pane instead of
      // starting a drag. On a splitter 400 long, 0 to 14 sets the ratio to 0 and 386 to 399 sets
      // it to 1.
      if (along < 15) {
        hs.pane_ratio = 0;
        relayout();
        return;
      }
      if (length - along < 15) {
        hs.pane_ratio = 1;
        relayout();
        return;
      }
    }
    // Nothing moves yet: mouseMoveEvent resizes while this is set, and the release puts it back to
    // -1.
    dragging_ = k;
    return;
  }
  if (k == 2 && e->button() == Qt::RightButton) {
    pellucor::event(39, 0, 0, nullptr);
    return;
  }
  if (int part = status_part_at(pt); part >= 0) {
    // Only the right button acts on a press; the left one waits for a double click. Either way the
    // press ends here.
    if (e->button() == Qt::RightButton) pellucor::event(kStatusClick, part, 1, nullptr);
    return;
  }
  auto [pane, tab] = tab_at(pt);
  if (pane < 0) return;
  if (tab < 0) {
    // The arrows of an overflowing bar scroll it by one tab.
    if (e->button() == Qt::LeftButton)
      if (int step = arrow_at(pane, pt)) scroll_tab_bar(pane, step);
    return;
  }
  if (e->button() == Qt::LeftButton) {
    const TabSpot spot = tab_spot(pane, tab, pt);
    if (spot != TabSpot::Tab) {
      raise_tab_event(spot == TabSpot::Close ? 4 : 23, pane, tab);
      return;
    }
    raise_tab_event(3, pane, tab);
    // Only remembers where a drag could begin. The release decides whether the pointer went far
    // enough for the tab to move.
    if (!(host_state().ui_flags & kUiNoTabDrag)) drag_tab_ = {pane, tab, pt};
  } else if (e->button() == Qt::MiddleButton) {
    raise_tab_event(4, pane, tab);
  } else if (e->button() == Qt::RightButton) {
    raise_tab_event(14, pane, tab);
  }
}

void FrameWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  QPoint pt = e->position().toPoint();
  if (hit_splitter(layout_, pt.x(), pt.y()) == 2) {
    host_state().pane_ratio = 0.5;
    relayout();
    return;
  }
  if (int part = status_part_at(pt); part >= 0) {
    if (e->button() == Qt::LeftButton) pellucor::event(kStatusClick, part, 0, nullptr);
    return;
  }
  auto [pane, tab] = tab_at(pt);
  if (pane < 0) return;
  // Tested before the empty part of the bar, since tab_at gives -1 over the arrows too and a quick
  // pair of clicks there would otherwise raise event 21. Qt delivers the second press of a pair as
  // a double click and not as a press.
  if (int step = arrow_at(pane, pt)) {
    scroll_tab_bar(pane, step);  // the second click of a quick pair
    return;
  }
  if (tab < 0) {
    raise_tab_event(21, pane, 0);
    return;
  }
  // The second press of a quick pair on a tab's buttons counts as a press;
  // elsewhere on the tab it closes the tab where the settings ask for it.
  if (e->button() != Qt::LeftButton) return;
  const TabSpot spot = tab_spot(pane, tab, pt);
  if (spot == TabSpot::Close || (host_state().ui_flags & kUiDoubleClickCloses)) raise_tab_event(4, pane, tab);
  else if (spot == TabSpot::Pin) raise_tab_event(23, pane, tab);
}

void FrameWidget::mouseMoveEvent(QMouseEvent* e) {
  QPoint pt = e->position().toPoint();
  HostState& hs = host_state();
  if (dragging_ >= 0) {
    const Rect area = layout_.pane_area;
    switch (dragging_) {
      case 0:
        hs.left_width = std::max(120, pt.x());
        break;
      case 1:
        // The zone grows by the distance of the pointer above its top edge: at height 200 and top
        // 500, a pointer at 480 gives 220. The relayout below moves that top, so the next move
        // counts from the new edge.
        hs.bottom_height = std::max(90, hs.bottom_height + (layout_.zones[1].top - pt.y()));
        break;
      case 2: {
        const bool stacked = hs.ui_flags & kUiStacked;
        int extent = stacked ? area.height() : area.width();
        // Keeps the division below away from zero when the panes have no room.
        if (extent < 2) extent = 1;
        // The ratio is the first pane's share: with the area starting at 100 and 800 wide, a
        // pointer at 300 gives 0.25. The clamp holds it in range once the pointer leaves the area.
        double r = static_cast<double>(stacked ? pt.y() - area.top : pt.x() - area.left) / extent;
        hs.pane_ratio = std::clamp(r, 0.0, 1.0);
        break;
      }
      case 3:
        hs.right_width = std::max(140, hs.right_width + (layout_.zones[2].left - pt.x()));
        break;
    }
    relayout();
    return;
  }
  if (QRect dirty; toolbar_hover(pt, width(), layout_.top_band, &dirty)) update(dirty);
  int k = hit_splitter(layout_, pt.x(), pt.y());
  const bool ns = k == 1 || (k == 2 && (hs.ui_flags & kUiStacked));
  setCursor(k < 0 ? Qt::ArrowCursor : ns ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  auto hit = tab_at(pt);
  // The empty part of a bar counts as no tab, so crossing from one bar's empty part to the other's
  // raises no event 33.
  if (hit.second < 0) hit = {-1, -1};
  if (hit != hover_) {
    hover_ = hit;
    raise_tab_event(33, hit.first, hit.second);
    update();
  }
}

void FrameWidget::mouseReleaseEvent(QMouseEvent* e) {
  dragging_ = -1;
  // A tab dropped on another tab of its bar moves there.
  const DragTab drag = drag_tab_;
  // Cleared before the checks below, so a release that fails any of them still ends the drag.
  drag_tab_ = {};
  if (drag.pane < 0 || e->button() != Qt::LeftButton) return;
  const QPoint pt = e->position().toPoint();
  // A click with a slight tremble of the hand stays a click and does not reorder the tabs.
  if ((pt - drag.start).manhattanLength() < QApplication::startDragDistance()) return;
  auto [pane, tab] = tab_at(pt);
  // Here the first value is the tab's old position and not its pane, unlike the other tab events.
  // Drops on the other bar, on an empty part or on the tab itself do nothing.
  if (pane == drag.pane && tab >= 0 && tab != drag.tab) raise_tab_event(17, drag.tab, tab);
}

bool FrameWidget::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    QRect area;
    QString tip = toolbar_tip(help->pos(), width(), layout_.top_band, &area);
    if (tip.isEmpty()) tip = left_header_tip(caption_band(0), help->pos());
    // The first source with a text wins. The strip is asked last and fills in the area of the
    // page's tab, so Qt hides the tip as soon as the pointer leaves that tab.
    if (tip.isEmpty()) tip = strip_tip(help->pos(), &area);
    if (tip.isEmpty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this, area);
    }
    return true;
  }
  return QWidget::event(e);
}

void FrameWidget::leaveEvent(QEvent*) {
  if (QRect dirty; toolbar_hover(QPoint(-1, -1), width(), layout_.top_band, &dirty)) update(dirty);
  drop_tab_hover();
}

void FrameWidget::drop_tab_hover() {
  // Without a hovered tab nothing is raised, so repeated calls do not send event 33 again.
  if (hover_.first < 0) return;
  hover_ = {-1, -1};
  raise_tab_event(33, -1, -1);
  update();
}

void FrameWidget::wheelEvent(QWheelEvent* e) {
  auto [pane, tab] = tab_at(e->position().toPoint());
  if (pane < 0) return;
  const auto mods = e->modifiers();
  const int turn = e->angleDelta().y();
  // A step of 0 means the turn asks for no tab event, and it goes on to scroll the bar instead.
  if (int32_t step = tab_wheel_step(mods & Qt::ControlModifier, mods & Qt::ShiftModifier, turn)) {
    raise_tab_event(37, pane, step);
    return;
  }
  // Plain wheel scrolls an overflowing bar by one tab.
  scroll_tab_bar(pane, turn > 0 ? -1 : 1);
}

// Gives -1 for back, 1 for forward and 0 elsewhere, so callers can use it as a condition. With the
// bar's right edge at 600, x from 564 to 581 is back and from 582 to 599 forward.
int FrameWidget::arrow_at(int pane, QPoint p) const {
  const TabBarLayout& bar = layout_.tab_bars[pane];
  if (!bar.overflow || !qrect(bar.bar).contains(p) || p.x() < bar.bar.right - 36) return 0;
  return p.x() < bar.bar.right - 18 ? -1 : 1;
}

void FrameWidget::scroll_tab_bar(int pane, int step) {
  TabBarLayout& bar = layout_.tab_bars[pane];
  if (!bar.overflow) return;
  // Stays 0 when no tab lies further that way, and the bar then keeps its scroll.
  int32_t delta = 0;
  if (step > 0) {
    for (const Rect& t : bar.tabs)
      if (t.left > bar.bar.left) {
        delta = t.left - bar.bar.left;
        break;
      }
  } else {
    // Runs on without a break to find the last tab starting before the bar's edge, the nearest one
    // scrolled out. With the bar at 0 and tabs at -140, -40 and 60 the step back is -40, and a
    // step forward would be 60.
    for (const Rect& t : bar.tabs)
      if (t.left < bar.bar.left) delta = t.left - bar.bar.left;
  }
  // relayout reads this value back from layout_ as its starting scroll, so it has to be changed
  // before the call.
  bar.scroll += delta;
  relayout(false);
}

}  // namespace pellucor::host
