// The second row of the left zone's header, under its caption: the three
// tool buttons of Folder as Workspace (text A alone, one tip a line, the
// first for the rightmost button) or the two menu labels of a project panel
// (texts A and B). A click raises kind 11: (10 + n, -1) on tool button n
// counted from the right; (2 or 3, the list's selected row) on the first or
// second label.
#pragma once

#include <QString>

#include "src/frame_layout.h"

class QPainter;
class QPoint;

namespace pellucor::host {

// The row's rectangle in a left zone whose caption band is `caption`; empty
// without text A.
Rect left_header_row(const Rect& caption);

void paint_left_header(QPainter& p, const Rect& caption, bool dark);

// A left click at `pt`: true when it fell on the row (and raised its event).
bool left_header_click(const Rect& caption, QPoint pt, int selected_row);

// The tip of the tool button under `pt`, or empty.
QString left_header_tip(const Rect& caption, QPoint pt);

}  // namespace pellucor::host
