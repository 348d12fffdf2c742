#include "host/frame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "host/dialogs.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "host/window_events.h"
#include "src/desktop/state_cell.h"

namespace pellucor::host {
namespace {

// Fixed light-mode colours are written the way the frame's palette keeps
// them: 0x00BBGGRR.
QColor bgr(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The interface colours of dark mode: 0xRRGGBB.
QColor rgb(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

enum Chrome { kBackground, kSofter, kHot, kPure, kError, kText, kDarkerText, kDisabledText, kLink, kEdge, kHotEdge, kDisabledEdge };

constexpr uint32_t kTabColours[5] = {0xFFD195, 0xA1E08E, 0x8ECBFF, 0x9D9DFF, 0xFFADDB};

QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

bool dark() { return host_state().ui_flags & kUiDark; }
QColor chrome(Chrome c) { return rgb(host_state().colours[c]); }
QColor face() { return dark() ? chrome(kBackground) : QColor(0xF0, 0xF0, 0xF0); }

}  // namespace

FrameWidget::FrameWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("frame");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (uint32_t v : {0u, 1u, 2u, 4u}) {
    if (QWidget* view = view_widget(v)) {
      view->setParent(this);
      view->hide();
    }
  }
}

QFont FrameWidget::tab_font() const {
  QFont f = font();
  f.setPixelSize((host_state().bar_flags & kBarLargeFont) ? 14 : 12);
  return f;
}

void FrameWidget::relayout(bool keep_active) {
  const HostState& hs = host_state();
  FrameInput in;
  in.width = width();
  in.height = height();
  in.dpi = 96;  // Qt lays out in device-independent pixels
  in.ui = hs.ui_flags;
  in.bars = hs.bar_flags;
  in.border = hs.border;
  QFontMetrics metrics(tab_font());
  for (int m = 0; m < 2; ++m) {
    TabBarInput& bar = in.tab_bars[m];
    bar.scroll = layout_.tab_bars[m].scroll;
    bar.keep_active_visible = keep_active;
    for (size_t i = 0; i < hs.tabs[m].size(); ++i) {
      bar.text_widths.push_back(metrics.horizontalAdvance(hs.tabs[m][i].name));
      if (hs.tabs[m][i].flags & 1) bar.active = static_cast<int>(i);
    }
  }
  in.left_width = hs.left_width;
  in.right_width = hs.right_width;
  in.bottom_height = hs.bottom_height;
  in.ratio = hs.pane_ratio;
  in.search_bar = search_bar_shown();
  in.search_bar_top = search_bar_at_top();
  layout_ = layout_frame(in);
  if (QWidget* bar = search_bar_widget(); bar && in.search_bar) bar->setGeometry(qrect(layout_.search_bar));
  for (int m = 0; m < 2; ++m) {
    QWidget* view = view_widget(static_cast<uint32_t>(m));
    if (!view) continue;
    const Rect& r = layout_.views[m];
    bool shown = m == 0 ? !((in.ui & kUiOnlyPaneOne) && !(in.ui & kUiTwoPanes)) : ((in.ui & (kUiTwoPanes | kUiOnlyPaneOne)) != 0);
    if (shown) {
      view->setGeometry(qrect(r));
      view->show();
    } else {
      view->hide();
    }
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

void FrameWidget::resizeEvent(QResizeEvent*) { relayout(); }

Rect FrameWidget::pin_button(const Rect& tab) const {
  const int end = (host_state().ui_flags & kUiNoCloseButton) ? 5 : 25;
  const int top = tab.top + tab.height() / 2 - 6;
  return Rect{tab.right - end - 12, top, tab.right - end, top + 12};
}

bool FrameWidget::shows_pin_button(int pane, int tab, bool buttons) const {
  const HostState& hs = host_state();
  if (hs.ui_flags & kUiNoPinButton) return false;
  if (tab < 0 || static_cast<size_t>(tab) >= hs.tabs[pane].size()) return false;
  const bool pinned = hs.tabs[pane][tab].flags & 0x8;
  if ((hs.bar_flags & kBarPinOnlyPinned) && !pinned) return false;
  return buttons || pinned;
}

std::pair<int, int> FrameWidget::tab_at(QPoint p) const {
  for (int m = 0; m < 2; ++m) {
    const TabBarLayout& bar = layout_.tab_bars[m];
    if (!qrect(bar.bar).contains(p)) continue;
    int32_t right = bar.overflow ? bar.bar.right - 36 : bar.bar.right;
    if (p.x() >= right) return {m, -1};
    for (size_t i = 0; i < bar.tabs.size(); ++i)
      if (qrect(bar.tabs[i]).contains(p)) return {m, static_cast<int>(i)};
    return {m, -1};
  }
  return {-1, -1};
}

void FrameWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), face());
  const HostState& hs = host_state();
  if (hs.ui_flags & kUiToolbar) {
    p.fillRect(QRect(0, 0, width(), layout_.top_band), dark() ? chrome(kBackground) : QColor(Qt::white));
  }
  if (hs.ui_flags & kUiTabBars) {
    for (int m = 0; m < 2; ++m) paint_tab_bar(p, m);
  }
  if (hs.ui_flags & kUiStatusBar) paint_status_bar(p);
  paint_splitters(p);
}

void FrameWidget::paint_tab_bar(QPainter& p, int m) {
  const HostState& hs = host_state();
  const TabBarLayout& bar = layout_.tab_bars[m];
  if (bar.bar.empty() || bar.tabs.empty()) return;
  p.save();
  p.setClipRect(qrect(bar.bar));
  p.setFont(tab_font());
  const bool d = dark();
  for (size_t i = 0; i < bar.tabs.size() && i < hs.tabs[m].size(); ++i) {
    const auto& item = hs.tabs[m][i];
    QRect r = qrect(bar.tabs[i]);
    const bool active = item.flags & 1;
    const bool hovered = hover_ == std::pair<int, int>{m, static_cast<int>(i)};
    QColor fill = active    ? (d ? chrome(kBackground) : QColor(Qt::white))
                  : hovered ? (d ? chrome(kHot) : bgr(0xFFE8D4))
                  : (hs.bar_flags & kBarInactiveWindowColour) ? face()
                  : (d ? chrome(kSofter) : bgr(0xC0C0C0));
    p.fillRect(r, fill);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), d ? chrome(kEdge) : bgr(0xCECECE));
    if (active && !(hs.ui_flags & kUiNoActiveStripe))
      p.fillRect(QRect(r.left(), r.top(), r.width(), 3), hs.active_view == m ? bgr(0x3CAAFA) : bgr(0xB0CAFF));
    int colour = (item.flags >> 4) & 0xFFFFFFF;
    if (colour > 0) p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), bgr(kTabColours[(colour - 1) % 5]));
    // State mark: read-only and modified tabs carry a small sign before the name.
    QRect mark(r.left() + 4, r.center().y() - 4, 8, 8);
    if (item.flags & 4) {
      p.fillRect(mark, d ? chrome(kDisabledText) : bgr(0x808080));
    } else if (item.flags & 2) {
      p.setBrush(bgr(0x3C3CE0));
      p.setPen(Qt::NoPen);
      p.drawEllipse(mark);
    }
    p.setPen(active ? (d ? chrome(kText) : bgr(0x1E1E1E)) : (d ? chrome(kDarkerText) : bgr(0x808080)));
    int right_pad = ((hs.ui_flags & kUiNoPinButton) ? 4 : 22) + ((hs.ui_flags & kUiNoCloseButton) ? 0 : 18);
    QRect text(r.left() + 22, r.top(), std::max(0, r.width() - 22 - right_pad), r.height());
    QString shown = p.fontMetrics().elidedText(item.name, Qt::ElideRight, text.width());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    const bool buttons = active || hovered || (hs.ui_flags & kUiAllTabButtons);
    if (buttons && !(hs.ui_flags & kUiNoCloseButton)) {
      QRect close(r.right() - 5 - 12, r.center().y() - 6, 12, 12);
      p.drawText(close, Qt::AlignCenter, QStringLiteral("\u00D7"));
    }
    const bool pinned = item.flags & 0x8;
    if (shows_pin_button(m, static_cast<int>(i), buttons))
      p.drawText(qrect(pin_button(bar.tabs[i])), Qt::AlignCenter,
                 pinned ? QStringLiteral("\u25C6") : QStringLiteral("\u25C7"));
  }
  if (bar.overflow) {
    QRect arrows(bar.bar.right - 36, bar.bar.top, 36, bar.bar.height());
    p.fillRect(arrows, face());
    p.setPen(d ? chrome(kText) : bgr(0x1E1E1E));
    p.drawText(QRect(arrows.left() + 1, arrows.top(), 17, arrows.height()), Qt::AlignCenter, QStringLiteral("\u25C2"));
    p.drawText(QRect(arrows.left() + 18, arrows.top(), 17, arrows.height()), Qt::AlignCenter, QStringLiteral("\u25B8"));
  }
  p.restore();
}

void FrameWidget::paint_status_bar(QPainter& p) {
  const HostState& hs = host_state();
  const bool d = dark();
  QFont f = font();
  f.setPixelSize(12);
  p.setFont(f);
  for (int i = 0; i < 6; ++i) {
    QRect r = qrect(layout_.status_parts[i]);
    if (i > 0) p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), d ? chrome(kEdge) : bgr(0xAEAEAE));
    QRect text = r.adjusted(5, 0, -3, 0);
    p.setPen(d ? chrome(kText) : bgr(0x1E1E1E));
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(hs.status[i], Qt::ElideRight, text.width()));
  }
}

void FrameWidget::paint_splitters(QPainter& p) {
  const bool d = dark();
  for (int k = 0; k < 4; ++k) {
    const Rect& r = layout_.splitters[k];
    if (r.empty()) continue;
    if (k != 2) {
      p.fillRect(qrect(r), d ? chrome(kEdge) : bgr(0xCECECE));
      continue;
    }
    p.fillRect(qrect(r), face());
    const bool vertical = r.height() > r.width();
    const int length = vertical ? r.height() : r.width();
    if (length < 30) continue;
    // The grip: pairs of light and shadow dots along the splitter.
    for (int at = 15; at + 20 <= length; at += 4) {
      QPoint o = vertical ? QPoint(r.left + r.width() / 2 - 2, r.top + at) : QPoint(r.left + at, r.top + r.height() / 2 - 2);
      p.fillRect(QRect(o, QSize(2, 2)), d ? chrome(kDisabledEdge) : QColor(Qt::white));
      p.fillRect(QRect(o + QPoint(2, 2), QSize(2, 2)), d ? chrome(kEdge) : bgr(0xA6A6A6));
    }
  }
}

void FrameWidget::mousePressEvent(QMouseEvent* e) {
  QPoint pt = e->position().toPoint();
  int k = hit_splitter(layout_, pt.x(), pt.y());
  if (k >= 0 && e->button() == Qt::LeftButton) {
    const Rect& s = layout_.splitters[k];
    if (k == 2) {
      const bool vertical = s.height() > s.width();
      int along = vertical ? pt.y() - s.top : pt.x() - s.left;
      int length = vertical ? s.height() : s.width();
      HostState& hs = host_state();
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
    dragging_ = k;
    return;
  }
  if (k == 2 && e->button() == Qt::RightButton) {
    pellucor::event(39, 0, 0, nullptr);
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
    const Rect& r = layout_.tab_bars[pane].tabs[tab];
    const HostState& hs = host_state();
    const bool on_close = !(hs.ui_flags & kUiNoCloseButton) && pt.x() >= r.right - 5 - 12 && pt.x() < r.right - 5;
    const Rect pin = pin_button(r);
    const bool on_pin = shows_pin_button(pane, tab, true) && pt.x() >= pin.left && pt.x() < pin.right;
    if (on_pin) {
      raise_tab_event(23, pane, tab);
      return;
    }
    raise_tab_event(on_close ? 4 : 3, pane, tab);
    if (!on_close && !(hs.ui_flags & kUiNoTabDrag)) drag_tab_ = {pane, tab, pt};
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
  auto [pane, tab] = tab_at(pt);
  if (pane < 0) return;
  if (int step = arrow_at(pane, pt)) {
    scroll_tab_bar(pane, step);  // the second click of a quick pair
    return;
  }
  if (tab < 0) {
    raise_tab_event(21, pane, 0);
  } else if (host_state().ui_flags & kUiDoubleClickCloses) {
    raise_tab_event(4, pane, tab);
  }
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
        hs.bottom_height = std::max(90, hs.bottom_height + (layout_.zones[1].top - pt.y()));
        break;
      case 2: {
        const bool stacked = hs.ui_flags & kUiStacked;
        int extent = stacked ? area.height() : area.width();
        if (extent < 2) extent = 1;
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
  int k = hit_splitter(layout_, pt.x(), pt.y());
  const bool ns = k == 1 || (k == 2 && (hs.ui_flags & kUiStacked));
  setCursor(k < 0 ? Qt::ArrowCursor : ns ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  auto hit = tab_at(pt);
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
  drag_tab_ = {};
  if (drag.pane < 0 || e->button() != Qt::LeftButton) return;
  const QPoint pt = e->position().toPoint();
  if ((pt - drag.start).manhattanLength() < QApplication::startDragDistance()) return;
  auto [pane, tab] = tab_at(pt);
  if (pane == drag.pane && tab >= 0 && tab != drag.tab) raise_tab_event(17, drag.tab, tab);
}

void FrameWidget::leaveEvent(QEvent*) {
  if (hover_.first >= 0) {
    hover_ = {-1, -1};
    raise_tab_event(33, -1, -1);
    update();
  }
}

void FrameWidget::wheelEvent(QWheelEvent* e) {
  auto [pane, tab] = tab_at(e->position().toPoint());
  if (pane < 0) return;
  const auto mods = e->modifiers();
  const int turn = e->angleDelta().y();
  if (int32_t step = tab_wheel_step(mods & Qt::ControlModifier, mods & Qt::ShiftModifier, turn)) {
    raise_tab_event(37, pane, step);
    return;
  }
  // Plain wheel scrolls an overflowing bar by one tab.
  scroll_tab_bar(pane, turn > 0 ? -1 : 1);
}

int FrameWidget::arrow_at(int pane, QPoint p) const {
  const TabBarLayout& bar = layout_.tab_bars[pane];
  if (!bar.overflow || !qrect(bar.bar).contains(p) || p.x() < bar.bar.right - 36) return 0;
  return p.x() < bar.bar.right - 18 ? -1 : 1;
}

void FrameWidget::scroll_tab_bar(int pane, int step) {
  TabBarLayout& bar = layout_.tab_bars[pane];
  if (!bar.overflow) return;
  int32_t delta = 0;
  if (step > 0) {
    for (const Rect& t : bar.tabs)
      if (t.left > bar.bar.left) {
        delta = t.left - bar.bar.left;
        break;
      }
  } else {
    for (const Rect& t : bar.tabs)
      if (t.left < bar.bar.left) delta = t.left - bar.bar.left;
  }
  bar.scroll += delta;
  relayout(false);
}

}  // namespace pellucor::host
