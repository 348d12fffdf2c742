// The lists of the left and right docking zones: rows of text and, where the
// panel gives them, tree rows (an indent by depth, an expander and an icon).
// They raise the zones' list events: a click on a row's expander raises kind
// 11 (8 on an expanded row, 9 on a collapsed one, row) for the left list and
// kind 28 (5 or 6, row) for the right one; a double click on a row of the
// left list raises kind 11 (0, row); Enter or a double click in the right
// list raises kind 44 (page, 2), or on the Function List page kind 28 (0,
// row); there Left, Right and Escape raise kind 28 (5, 6 or 7, row).
#pragma once

#include <QLineEdit>
#include <QListWidget>

namespace pellucor::host {

// The list of the left (0) or right (1) zone, a child of `parent`, hidden.
QListWidget* make_zone_list(int side, QWidget* parent);

// Fills the list from the host state: the zone's rows and its selected row.
void fill_zone_list(QListWidget* list, int side);

// An edit box over row `row` of the left list holding `text` (all of it
// selected); its end raises kind 43 (row, 1 Enter, 0 Escape, 2 focus lost,
// the text). A box already open ends as cancelled.
void begin_row_edit(QListWidget* list, int row, const QString& text);
// The Function List's search box (control 113), a child of `parent`, hidden:
// a change of its text raises kind 28 (4, 0, text), Enter kind 28 (8, 0),
// Escape kind 28 (7, 0); Down moves to `list`. Its text set by the host
// (set_search_text) raises nothing.
QLineEdit* make_search_box(QWidget* parent, QListWidget* list);
void set_search_text(QLineEdit* box, const QString& text);

}  // namespace pellucor::host
