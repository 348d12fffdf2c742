/*
 * Fills a tree widget with the rows the logic hands over and turns the user's clicks, keys and
 * header drags back into numbered events for it. show_document_list rebuilds the items from
 * scratch, while select_document_list_rows changes the selection of the existing ones. The row
 * index stored on an item and the item's place in shown_rows are the same number, which lets
 * events and selection calls speak of rows without passing items. A shared filling flag is raised
 * while code changes the list, so that signals caused by the code are not reported as user
 * actions.
 */
#include "host/panels/document_list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <optional>
#include <vector>

#include "host/chrome_palette.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/panel_icons.h"
#include "src/desktop/state_cell.h"
#include "src/frame_layout.h"

namespace pellucor::host {
namespace {

// The second argument of the event tells what happened: 0 a row is chosen, 1 a row is
// middle-clicked, 2 a header section is clicked, 3 and 4 ask for the row menu or the menu
// elsewhere, 5 is a double click beside the rows, 6 and 7 carry a new width for column 1 or 2.
constexpr uint32_t kDocumentListEvent = 36;
constexpr int kRowRole = Qt::UserRole + 1;  // the row's index in the logic's order
constexpr int kHeaderHeight = 18;

// The row index an item stands for, or none for a group item.
// The items of the rows shown last, in their order.
std::vector<QTreeWidgetItem*> shown_rows;

// Group items carry no kRowRole value, so they give none, as a null item does; callers can pass
// itemAt or currentItem results straight in.
std::optional<int> row_of(const QTreeWidgetItem* item) {
  if (!item) return std::nullopt;
  const QVariant row = item->data(0, kRowRole);
  return row.isValid() ? std::optional<int>(row.toInt()) : std::nullopt;
}

QIcon state_icon(int state) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  paint_state_icon(p, QRect(0, 0, 16, 16), state, dark_mode());
  return QIcon(picture);
}

class DocumentList : public QTreeWidget {
 public:
  explicit DocumentList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("documentList117");
    setProperty("pellucorControlId", 117);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setSortingEnabled(false);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    // Mouse and menu events over the header arrive at its viewport, so the filter has to sit there
    // and not on the header itself.
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this, [](int column) {
      if (!filling) pellucor::event(kDocumentListEvent, 2, column, nullptr);
    });
    // A drag emits this signal many times, so the column is just noted here and reported at the
    // button's release. Column 0 is left out because its width is derived from the others.
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
      if (!filling && column > 0) resized_ = column;
    });
    connect(header(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
      if (filling || column <= 0) return;
      resizeColumnToContents(column);
      report_width(column);
    });
    hide();
  }

  // Static because the free functions below raise it while they work on the list. Code that raises
  // it must lower or restore it, or the header and resize handlers stay silent.
  static inline bool filling = false;

 protected:
  // Watches the header's viewport for the end of a column drag and for menu requests. The release
  // still goes on to the header, which needs it to end its own drag; the menu request is consumed.
  bool eventFilter(QObject* object, QEvent* e) override {
    if (object == header()->viewport() && e->type() == QEvent::MouseButtonRelease && resized_ > 0) {
      const int column = resized_;
      resized_ = 0;
      report_width(column);
    }
    // The header's menu: the header itself offers none.
    if (object == header()->viewport() && e->type() == QEvent::ContextMenu) {
      pellucor::event(kDocumentListEvent, 4, 0, nullptr);
      return true;
    }
    return QTreeWidget::eventFilter(object, e);
  }

  void resizeEvent(QResizeEvent* e) override {
    QTreeWidget::resizeEvent(e);
    if (!filling) fit_document_list(this);
  }

  // Enter chooses the current row, or the first selected one when the current item is a group or
  // missing. The key stops here even when no row is found.
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
      std::optional<int> row = row_of(currentItem());
      if (!row && !selectedItems().isEmpty()) row = row_of(selectedItems().front());
      if (row) pellucor::event(kDocumentListEvent, 0, *row, nullptr);
      return;
    }
    QTreeWidget::keyPressEvent(e);
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    // The base class goes first so that the selection is up to date when the logic hears of the
    // click.
    QTreeWidget::mouseReleaseEvent(e);
    const std::optional<int> row = row_of(itemAt(e->position().toPoint()));
    if (!row) return;
    // With Shift or Ctrl held the click just changes the selection, and no document is chosen.
    const bool extending = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (e->button() == Qt::LeftButton && !extending) {
      // The handler may refill or hide the list. The row is a plain number by now, so no item
      // pointer is used after the call, and visibility is checked before the focus is taken.
      pellucor::event(kDocumentListEvent, 0, *row, nullptr);
      // The document is shown; the keys stay with the list that was clicked.
      if (isVisible()) setFocus(Qt::MouseFocusReason);
    } else if (e->button() == Qt::MiddleButton) {
      pellucor::event(kDocumentListEvent, 1, *row, nullptr);
    }
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && !itemAt(e->position().toPoint())) {
      pellucor::event(kDocumentListEvent, 5, 0, nullptr);
      return;
    }
    QTreeWidget::mouseDoubleClickEvent(e);
  }

  // A menu asked for by keyboard counts as one for the rows, wherever the pointer is.
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (e->reason() == QContextMenuEvent::Keyboard) {
      pellucor::event(kDocumentListEvent, 3, 0, nullptr);
      return;
    }
    // The event comes from the rows' viewport or from the header, each with
    // a position of its own; the pointer's place on the screen says which row.
    const bool on_row = row_of(itemAt(viewport()->mapFromGlobal(e->globalPos()))).has_value();
    pellucor::event(kDocumentListEvent, on_row ? 3 : 4, 0, nullptr);
  }

 private:
  // Column 1 is sent as event 6 and column 2 as event 7. The fit afterwards lets column 0 absorb
  // the change.
  void report_width(int column) {
    if (column == 1 || column == 2) pellucor::event(kDocumentListEvent, 5 + column, columnWidth(column), nullptr);
    fit_document_list(this);
  }

  // The column whose drag awaits the button's release; 0 means none, which is free to use because
  // column 0 is not recorded.
  int resized_ = 0;
};

}  // namespace

QTreeWidget* make_document_list(QWidget* parent) { return new DocumentList(parent); }

// With a viewport of 300 and other columns of 60 and 100, the first gets 140; if the others took
// 280, it would get 32 rather than 20.
void fit_document_list(QTreeWidget* list) {
  if (list->columnCount() == 0) return;
  int others = 0;
  for (int c = 1; c < list->columnCount(); ++c) others += list->columnWidth(c);
  // The old value is put back instead of false, so a call made during a filling does not end that
  // filling early.
  const bool was = DocumentList::filling;
  DocumentList::filling = true;
  list->setColumnWidth(0, std::max(32, list->viewport()->width() - others));
  DocumentList::filling = was;
}

// An empty caption hides the list; another one refills it. A width of zero or less leaves out the
// second or third column. The sign of sort gives the direction and its size the column counted
// from 1, so -2 marks column index 1 as descending, and 0 marks none.
void show_document_list(const char* caption, const char* columns, const DocumentListItem* rows, uint32_t count,
                        int32_t width2, int32_t width3, const char* group_titles, int32_t sort) {
  HostState& hs = host_state();
  FrameWidget* f = hs.main ? hs.main->frame() : nullptr;
  const QString title = QString::fromUtf8(caption ? caption : "");
  QTreeWidget* list = f ? f->document_list() : nullptr;
  if (title.isEmpty()) {
    if (!hs.document_list_shown) return;
    hs.document_list_shown = false;
    // The tree owns the items and clear() deletes them, so these pointers must be dropped together
    // with it.
    shown_rows.clear();
    if (list) {
      list->hide();
      list->clear();
    }
    if (f) f->relayout();
    return;
  }
  // The state and the zone's title are recorded even when there is no list widget yet to fill.
  hs.document_list_shown = true;
  hs.zones[0].title = title;
  if (!list) return;
  ++hs.document_list_fills;
  DocumentList::filling = true;
  list->setUpdatesEnabled(false);
  list->clear();
  shown_rows.clear();
  QFont font = list->font();
  font.setPixelSize(12);
  list->setFont(font);
  const QStringList titles = QString::fromUtf8(columns ? columns : "").split('\n');
  QStringList shown{titles.value(0)};
  // The 80 is a provisional width; fit_document_list replaces it once the frame has been laid out.
  std::vector<int> widths{80};
  if (width2 > 0) {
    shown << titles.value(1);
    widths.push_back(width2);
  }
  if (width3 > 0) {
    shown << titles.value(2);
    widths.push_back(width3);
  }
  list->setColumnCount(static_cast<int>(shown.size()));
  list->setHeaderLabels(shown);
  list->header()->setFixedHeight(kHeaderHeight);
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) list->setColumnWidth(c, widths[static_cast<size_t>(c)]);
  const int sorted = sort < 0 ? -sort : sort;
  // The indicator is decoration: sorting is disabled in the widget and the rows keep the order
  // they came in.
  list->header()->setSortIndicatorShown(sorted >= 1 && sorted <= static_cast<int>(shown.size()));
  if (sorted >= 1) list->header()->setSortIndicator(sorted - 1, sort > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  const QStringList groups_shown = QString::fromUtf8(group_titles ? group_titles : "").split('\n', Qt::SkipEmptyParts);
  const bool groups = !groups_shown.isEmpty();
  list->setRootIsDecorated(groups);
  list->setIndentation(groups ? 12 : 0);
  // The two groups, each shown once it has a row: pane 0's first.
  QTreeWidgetItem* group_items[2] = {nullptr, nullptr};
  if (groups)
    for (int g = 0; g < 2; ++g) {
      // A group value other than 2 counts as the first group. Since a group is skipped just when
      // no row belongs to it, the parent looked up for a row below exists whenever groups are
      // shown.
      if (std::none_of(rows, rows + count, [g](const DocumentListItem& r) { return (r.group == 2 ? 1 : 0) == g; }))
        continue;
      group_items[g] = new QTreeWidgetItem(list);
      // Leaving out the selectable flag keeps group titles out of the selection.
      group_items[g]->setFlags(Qt::ItemIsEnabled);
      // Spanning is a property of the view, so it can be set only after the item is in the tree.
      group_items[g]->setFirstColumnSpanned(true);
      group_items[g]->setText(0, groups_shown.value(g));
      group_items[g]->setSizeHint(0, QSize(0, 18));
    }
  QTreeWidgetItem* first_selected = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    const DocumentListItem& row = rows[i];
    QTreeWidgetItem* parent = groups ? group_items[row.group == 2 ? 1 : 0] : nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(list);
    item->setSizeHint(0, QSize(0, 18));
    item->setData(0, kRowRole, static_cast<int>(i));
    // Pushed once per row in the order of i, which keeps shown_rows[i] and the item's stored index
    // in step.
    shown_rows.push_back(item);
    item->setText(0, QString::fromUtf8(row.name));
    item->setIcon(0, state_icon(row.image));
    // The path follows the last column used: with the extension hidden it lands in column 1,
    // otherwise in column 2.
    int column = 1;
    if (width2 > 0) item->setText(column++, QString::fromUtf8(row.extension));
    if (width3 > 0) item->setText(column, QString::fromUtf8(row.path));
    for (int c = 0; c < list->columnCount(); ++c) item->setToolTip(c, QString::fromUtf8(row.tip));
    if (row.selected) {
      item->setSelected(true);
      if (!first_selected) first_selected = item;
    }
  }
  for (QTreeWidgetItem* group : group_items)
    if (group) group->setExpanded(true);
  // NoUpdate moves the current item alone; the default would reduce a selection of several rows to
  // this one.
  if (first_selected) list->setCurrentItem(first_selected, 0, QItemSelectionModel::NoUpdate);
  DocumentList::filling = false;
  list->setUpdatesEnabled(true);
  // Filling is already false here, so a resize from the relayout can fit the columns. The fit
  // needs the final viewport width, and scrolling comes last, when the geometry is settled.
  f->relayout();
  fit_document_list(list);
  if (first_selected) list->scrollToItem(first_selected);
}

// A hidden list or a row out of range reads as not selected.
bool document_list_row_selected(int32_t row) {
  HostState& hs = host_state();
  if (!hs.document_list_shown || !hs.main || row < 0 || static_cast<size_t>(row) >= shown_rows.size()) return false;
  return shown_rows[static_cast<size_t>(row)]->isSelected();
}

// Works on the items in place. A count that differs from the rows shown means the flags belong to
// another filling, and nothing is changed.
void select_document_list_rows(const uint8_t* selected, uint32_t count) {
  HostState& hs = host_state();
  if (!hs.document_list_shown || !hs.main || count != shown_rows.size()) return;
  QTreeWidget* list = hs.main->frame()->document_list();
  DocumentList::filling = true;
  QTreeWidgetItem* first_selected = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    QTreeWidgetItem* item = shown_rows[i];
    if (item->isSelected() != (selected[i] != 0)) item->setSelected(selected[i] != 0);
    if (selected[i] && !first_selected) first_selected = item;
  }
  // As a new filling would: the groups open, the first selected row current and in sight;
  // a current row that stays selected keeps the keys where they were.
  for (int g = 0; g < list->topLevelItemCount(); ++g)
    if (QTreeWidgetItem* top = list->topLevelItem(g); top->childCount() > 0) top->setExpanded(true);
  if (list->currentItem() && list->currentItem()->isSelected()) first_selected = list->currentItem();
  if (first_selected) list->setCurrentItem(first_selected, 0, QItemSelectionModel::NoUpdate);
  DocumentList::filling = false;
  if (first_selected) list->scrollToItem(first_selected);
}

}  // namespace pellucor::host
