/*
 * Lays out, paints and hit-tests the row below the left zone's caption. Painting, clicks and tips
 * each recompute the rectangle from the caption and the shared host state, so nothing is cached
 * between calls and an empty rectangle turns all three off. Whether text B is empty picks the
 * mode: tool buttons without it, two labels with it.
 */
#include "host/left_zone_header.h"

#include <QPainter>
#include <QPoint>
#include <QStringList>

#include "host/chrome_palette.h"
#include "host/main_window.h"
#include "host/panel_icons.h"
#include "src/desktop/state_cell.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kPanelAction = 11;
constexpr int kButton = 23;

QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// The tool button (0 the rightmost) under a point of the row, or -1.
int button_at(const Rect& row, QPoint pt) {
  if (!qrect(row).contains(pt)) return -1;
  // Cells are 23 wide, counted from the right edge: with row.right at 200, x 177 to 199 gives 0
  // and x 176 gives 1. Past the third cell the result is -1.
  const int n = (row.right - pt.x() - 1) / kButton;
  return n >= 0 && n <= 2 ? n : -1;
}

}  // namespace

Rect left_header_row(const Rect& caption) {
  const HostState& hs = host_state();
  if (caption.empty() || hs.text_a.isEmpty()) return {};
  // Down to where the zone's list starts: 46 below the zone's top with two
  // labels, 50 with tool buttons.
  return Rect{caption.left, caption.bottom, caption.right, caption.top + (hs.text_b.isEmpty() ? 50 : 46)};
}

void paint_left_header(QPainter& p, const Rect& caption, bool dark) {
  const Rect row = left_header_row(caption);
  if (row.empty()) return;
  const HostState& hs = host_state();
  const QColor ink = dark ? chrome_colour(kChromeText) : QColor(0x1E, 0x1E, 0x1E);
  const QColor edge = dark ? chrome_colour(kChromeEdge) : QColor(0xCE, 0xCE, 0xCE);
  p.save();
  p.fillRect(qrect(row), dark ? chrome_colour(kChromeBackground) : QColor(Qt::white));
  p.fillRect(QRect(row.left, row.bottom - 1, row.width(), 1), edge);
  if (!hs.text_b.isEmpty()) {
    // left_header_click() repeats this 64% split, so both must change together. A row 200 wide
    // divides 128 pixels in.
    const int split = row.left + row.width() * 64 / 100;
    p.setPen(ink);
    const QRect first(row.left + 5, row.top, split - row.left - 5, row.height());
    const QRect second(split + 5, row.top, row.right - split - 5, row.height());
    p.drawText(first, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(hs.text_a + QStringLiteral(" \u25BE"), Qt::ElideRight, first.width()));
    p.drawText(second, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(hs.text_b + QStringLiteral(" \u25BE"), Qt::ElideRight, second.width()));
    p.fillRect(QRect(split, row.top + 4, 1, row.height() - 8), edge);
  } else {
    for (int n = 0; n < 3; ++n)
      paint_tool_icon(p, QRect(row.right - 20 - kButton * n, caption.bottom + 6, 16, 16), 3 + n, dark);
  }
  p.restore();
}

bool left_header_click(const Rect& caption, QPoint pt, int selected_row) {
  const Rect row = left_header_row(caption);
  if (row.empty() || !qrect(row).contains(pt)) return false;
  const HostState& hs = host_state();
  if (!hs.text_b.isEmpty()) {
    const bool first = pt.x() < row.left + row.width() * 64 / 100;
    pellucor::event(kPanelAction, first ? 2 : 3, selected_row, nullptr);
    return true;
  }
  // A click on the row beside the buttons raises no event but still counts as handled.
  if (const int n = button_at(row, pt); n >= 0) pellucor::event(kPanelAction, 10 + n, -1, nullptr);
  return true;
}

QString left_header_tip(const Rect& caption, QPoint pt) {
  const HostState& hs = host_state();
  const Rect row = left_header_row(caption);
  if (row.empty() || !hs.text_b.isEmpty()) return {};
  const int n = button_at(row, pt);
  const QStringList tips = hs.text_a.split('\n');
  // With fewer lines in text A than buttons, the remaining buttons have no tip.
  return n >= 0 && n < tips.size() ? tips[n] : QString();
}

}  // namespace pellucor::host
