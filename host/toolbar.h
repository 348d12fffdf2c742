// The toolbar band of the frame and the stock icons: the buttons the logic
// filed with build_image_list, painted with their hot, checked and disabled
// states, their clicks, the chevron of a narrow window and the tool tips.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "src/frame_layout.h"

class QPainter;
class QWidget;

namespace pellucor::host {

struct ToolbarColours {
  QColor band;       // the band's fill: the window colour
  QColor hot_fill;   // a hot or checked button
  QColor hot_edge;
  QColor separator;
  QColor glyph;      // "»" and the drop-down arrow
};

// The toolbar's entries as filed: command number (0 a separator) and tool tip.
struct ToolbarEntryView {
  uint32_t id = 0;
  QString tip;
  bool has_icon = false;
};
std::vector<ToolbarEntryView> toolbar_entries();

// The entries' geometry in a band of the frame's width.
ToolbarLayout toolbar_layout(int width, int band_height);

void paint_toolbar(QPainter& p, int width, int band_height, const ToolbarColours& colours);

// A press in the band: the chevron raises kind 41 with the first entry that
// does not fit, the drop-down part of button 44019 kind 41 with -1, an
// enabled button kind 1 with its command. True when the press was in the band.
bool toolbar_press(QPoint at, int width, int band_height);

// The hot button follows the pointer (none outside the band); true when it
// changed, the two buttons' rectangles to repaint in `dirty`.
bool toolbar_hover(QPoint at, int width, int band_height, QRect* dirty);

// The tool tip of the button under the point and its rectangle; empty when none.
QString toolbar_tip(QPoint at, int width, int band_height, QRect* area);

// The image of stock slot 0 to 22 at `size` logical pixels; null when empty.
QPixmap stock_pixmap(int slot, int size, qreal ratio);

// The icon of the first toolbar button of command `id` at `size` logical
// pixels; null when no button of that command has one.
QPixmap command_pixmap(uint32_t id, int size, qreal ratio);

// The menu builder's reset (operation 0): no toolbar entries, no stock icons.
void reset_toolbar_images();

// The frame to repaint the buttons of a command whose state changed.
void toolbar_state_changed(uint32_t id);

}  // namespace pellucor::host
