/*
 * Draws the side panels' pictures from vector shapes at paint time, so no image is loaded and any
 * box size works. Each public painter opens a Grid on the caller's painter, picks shapes by number
 * and leaves with the painter's state put back. The small helpers for folder, page, box and red
 * dot work in grid coordinates and leave their own pen and brush set, so code that draws after one
 * sets what it needs. Later shapes cover earlier ones, so the drawing order matters. Nothing is
 * kept between calls; the dark flag only selects colours.
 */
#include "host/panel_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace pellucor::host {
namespace {

// Every picture is drawn on a 16 x 16 grid and scaled into the box.
struct Grid {
  // The move comes before the scaling so that the box's corner counts in the caller's units. In a
  // 24 x 24 box the factor is 1.5: grid point (8, 8) lands 12 units in from the corner, and a 0.9
  // pen becomes 1.35 wide. Width and height scale separately, so a box that isn't square stretches
  // the picture.
  Grid(QPainter& p, const QRect& box) : p(p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(box.topLeft());
    p.scale(box.width() / 16.0, box.height() / 16.0);
  }
  // Pairs with the save in the constructor, so the caller gets back its transform, pen, brush,
  // font and render hints however the painter function ends.
  ~Grid() { p.restore(); }
  QPainter& p;
};

QColor outline(bool dark) { return dark ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x50, 0x50, 0x50); }

// The darker back with its tab goes first and the front over it, which leaves a strip of the back
// in sight.
void folder(QPainter& p, bool open, QColor fill, bool dark) {
  p.setPen(QPen(outline(dark), 0.9));
  p.setBrush(fill.darker(115));
  QPainterPath back;
  back.moveTo(1.5, 3.5);
  back.lineTo(6, 3.5);
  back.lineTo(7.5, 5);
  back.lineTo(14.5, 5);
  back.lineTo(14.5, 13.5);
  back.lineTo(1.5, 13.5);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(fill);
  QPainterPath front;
  // The open front is slanted: its top edge is shifted right and starts lower, so more of the back
  // shows at the left.
  if (open) {
    front.moveTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13, 13.5);
    front.lineTo(1.5, 13.5);
  } else {
    front.moveTo(1.5, 6.5);
    front.lineTo(14.5, 6.5);
    front.lineTo(14.5, 13.5);
    front.lineTo(1.5, 13.5);
  }
  front.closeSubpath();
  p.drawPath(front);
}

void page(QPainter& p, bool dark) {
  p.setPen(QPen(outline(dark), 0.9));
  p.setBrush(dark ? QColor(0x3C, 0x3C, 0x3C) : QColor(Qt::white));
  QPainterPath sheet;
  sheet.moveTo(3.5, 1.5);
  sheet.lineTo(10, 1.5);
  sheet.lineTo(13.5, 5);
  sheet.lineTo(13.5, 14.5);
  sheet.lineTo(3.5, 14.5);
  sheet.closeSubpath();
  p.drawPath(sheet);
  // These two lines meet the sheet's cut corner, from (10, 1.5) to (13.5, 5), and complete the
  // folded triangle.
  p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
  p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
  p.setPen(QPen(dark ? QColor(0x8C, 0xA8, 0xD8) : QColor(0x6F, 0x8F, 0xC8), 0.9));
  for (double y : {7.5, 9.5, 11.5}) p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
}

void box(QPainter& p, QColor fill, bool dark) {
  p.setPen(QPen(outline(dark), 0.9));
  p.setBrush(fill);
  // The body starts at y 4.5 and the lid drawn next reaches down to 5.5, so the lid hides the
  // body's top edge.
  p.drawRoundedRect(QRectF(2.5, 4.5, 11, 9), 1.5, 1.5);
  p.setBrush(fill.lighter(130));
  p.drawRoundedRect(QRectF(1.5, 2.5, 13, 3), 1, 1);
  p.setPen(QPen(outline(dark), 1.2));
  p.drawLine(QPointF(6.5, 8), QPointF(9.5, 8));
}

// Covers the lower right corner of the grid, so it must be drawn after the picture it marks.
void dirty_mark(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE0, 0x3C, 0x3C));
  p.drawEllipse(QRectF(10, 9.5, 6, 6));
}

}  // namespace

void paint_tree_icon(QPainter& painter, const QRect& area, int icon, bool dark) {
  // Also turns away kTreeIconCount itself, and leaves before the painter is touched.
  if (icon < 0 || icon >= kTreeIconCount) return;
  Grid g(painter, area);
  QPainter& p = g.p;
  const QColor yellow = dark ? QColor(0xC8, 0xA0, 0x40) : QColor(0xF4, 0xC8, 0x5A);
  switch (icon) {
    case kIconWorkspace:
    case kIconWorkspaceDirty:
      box(p, dark ? QColor(0x50, 0x78, 0xB0) : QColor(0x7A, 0xA7, 0xE0), dark);
      if (icon == kIconWorkspaceDirty) dirty_mark(p);
      break;
    case kIconProject:
      p.setPen(QPen(outline(dark), 0.9));
      p.setBrush(dark ? QColor(0x4F, 0x8F, 0x5F) : QColor(0x86, 0xC8, 0x8E));
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      p.setBrush(dark ? QColor(0x3C, 0x3C, 0x3C) : QColor(Qt::white));
      p.drawRect(QRectF(5, 5, 6, 6));
      break;
    case kIconFolderOpen:
    case kIconFolderClosed:
      folder(p, icon == kIconFolderOpen, yellow, dark);
      break;
    case kIconRootOpen:
    case kIconRootClosed:
      folder(p, icon == kIconRootOpen, dark ? QColor(0x5A, 0x8C, 0xC8) : QColor(0x8C, 0xB8, 0xEE), dark);
      break;
    case kIconFile:
      page(p, dark);
      break;
    case kIconFileMissing:
      page(p, dark);
      p.setPen(QPen(QColor(0xE0, 0x3C, 0x3C), 2.0, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 7), QPointF(12, 13));
      p.drawLine(QPointF(12, 7), QPointF(6, 13));
      break;
    case kIconClass: {
      // A block of three members.
      p.setPen(QPen(outline(dark), 0.9));
      p.setBrush(dark ? QColor(0x9A, 0x6C, 0xC8) : QColor(0xB8, 0x8C, 0xE8));
      p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
      p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap));
      for (double y : {5.5, 8.0, 10.5}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
      break;
    }
    case kIconFunction: {
      // A small cube.
      const QColor face = dark ? QColor(0xD0, 0x7A, 0x3C) : QColor(0xF0, 0x9A, 0x4C);
      p.setPen(QPen(outline(dark), 0.9));
      // The three faces share their corner points: the front ends at x 2.5 + 8 = 10.5, where the
      // top and side begin. A lighter top and a darker side give the depth.
      p.setBrush(face);
      QPainterPath front;
      front.addRect(QRectF(2.5, 6.5, 8, 8));
      p.drawPath(front);
      p.setBrush(face.lighter(125));
      QPainterPath top;
      top.moveTo(2.5, 6.5);
      top.lineTo(6, 3);
      top.lineTo(14, 3);
      top.lineTo(10.5, 6.5);
      top.closeSubpath();
      p.drawPath(top);
      p.setBrush(face.darker(120));
      QPainterPath side;
      side.moveTo(10.5, 6.5);
      side.lineTo(14, 3);
      side.lineTo(14, 11);
      side.lineTo(10.5, 14.5);
      side.closeSubpath();
      p.drawPath(side);
      break;
    }
    default:
      break;
  }
}

// The state isn't range-checked: 2 and above draw the padlock, 0 and negative numbers the bare
// page.
void paint_state_icon(QPainter& painter, const QRect& area, int state, bool dark) {
  Grid g(painter, area);
  QPainter& p = g.p;
  page(p, dark);
  if (state == 1) {
    dirty_mark(p);
  } else if (state >= 2) {
    // A padlock.
    p.setPen(QPen(outline(dark), 1.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse. Its ends lie at y 7.5 + 3 = 10.5, right on top of the lock's
    // body.
    p.drawArc(QRectF(9.5, 7.5, 5, 6), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(0xB0, 0xB0, 0xB0) : QColor(0x70, 0x70, 0x70));
    p.drawRect(QRectF(9, 10.5, 6, 5));
  }
}

void paint_tool_icon(QPainter& painter, const QRect& area, int tool, bool dark) {
  Grid g(painter, area);
  QPainter& p = g.p;
  const QColor ink = outline(dark);
  const QColor accent = dark ? QColor(0x6C, 0xA8, 0xF0) : QColor(0x2E, 0x6E, 0xC8);
  switch (tool) {
    case 0: {  // Sort: A over Z beside a downward arrow
      QFont f = p.font();
      // The size is in grid units and scales with the box.
      f.setPixelSize(7);
      f.setBold(true);
      p.setFont(f);
      p.setPen(ink);
      p.drawText(QRectF(0.5, 0, 8, 8), Qt::AlignCenter, QStringLiteral("A"));
      p.drawText(QRectF(0.5, 8, 8, 8), Qt::AlignCenter, QStringLiteral("Z"));
      p.setPen(QPen(accent, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(12, 2), QPointF(12, 13.5));
      p.drawLine(QPointF(9.5, 11), QPointF(12, 13.5));
      p.drawLine(QPointF(14.5, 11), QPointF(12, 13.5));
      break;
    }
    case 1: {  // Reload: a circular arrow
      p.setPen(QPen(accent, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Runs from 60 to 340 degrees, leaving an 80 degree gap at the right; the head sits on the
      // 60 degree end and points clockwise into it.
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      QPainterPath head;
      head.moveTo(9.5, 0.8);
      head.lineTo(13.8, 3.6);
      head.lineTo(9.2, 6);
      head.closeSubpath();
      p.drawPath(head);
      break;
    }
    case 2: {  // Options: three sliders
      p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
      for (double y : {3.5, 8.0, 12.5}) p.drawLine(QPointF(2, y), QPointF(14, y));
      p.setPen(QPen(ink, 0.9));
      p.setBrush(accent);
      // Each knob is centred on its track's y and drawn later, so it covers the line.
      p.drawEllipse(QPointF(10, 3.5), 2, 2);
      p.drawEllipse(QPointF(5, 8), 2, 2);
      p.drawEllipse(QPointF(11, 12.5), 2, 2);
      break;
    }
    case 3: {  // Locate Current File: a target over a page
      p.setPen(QPen(ink, 1.1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(8, 8), 5, 5);
      p.setPen(QPen(accent, 1.4, Qt::SolidLine, Qt::RoundCap));
      // Each tick crosses the ring, which has radius 5 around (8, 8): the top one runs from 0.8 to
      // 4.5, across the ring at y 3.
      for (auto [a, b] : {std::pair{QPointF(8, 0.8), QPointF(8, 4.5)}, std::pair{QPointF(8, 11.5), QPointF(8, 15.2)},
                          std::pair{QPointF(0.8, 8), QPointF(4.5, 8)}, std::pair{QPointF(11.5, 8), QPointF(15.2, 8)}})
        p.drawLine(a, b);
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
      break;
    }
    case 4:    // Collapse All: a box with a minus under chevrons that close
    case 5: {  // Expand All: a box with a plus
      p.setPen(QPen(ink, 1.0));
      p.setBrush(dark ? QColor(0x3C, 0x3C, 0x3C) : QColor(Qt::white));
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      p.setPen(QPen(accent, 1.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(5, 8), QPointF(11, 8));
      if (tool == 5) p.drawLine(QPointF(8, 5), QPointF(8, 11));
      break;
    }
    default:
      break;
  }
}

}  // namespace pellucor::host
