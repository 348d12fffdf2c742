/*
 * Builds the two zone lists, their row painting, the in-place edit box and the search box, and
 * turns keys and mouse actions on them into numbered pellucor::event calls. fill_zone_list copies
 * the item texts into a list; the delegate and the expander hit test then look up the matching
 * tree row in host_state() by index, so tree_rows must describe the same rows in the same order.
 * Filling a list and setting the search text block signals, so these updates raise no events of
 * their own.
 */
#include "host/zone_list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "host/chrome_palette.h"
#include "host/main_window.h"
#include "host/panel_icons.h"
#include "src/desktop/state_cell.h"
#include "src/frame_layout.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kPanelAction = 11, kFunctionList = 28, kPanelPage = 44, kEditEnded = 43;
constexpr uint32_t kFunctionListPage = 44084;
// The delegate, the expander hit test and the edit box all place things with these widths, so a
// change here moves all three together. The 40 in sizeHint is kExpanderWidth + kIconWidth + 6 and
// must be kept in step by hand.
constexpr int kRowHeight = 18, kIndent = 19, kExpanderWidth = 17, kIconWidth = 17;


// The left list of a panel with a header row (a tree of folders or a
// project) takes its keys and context menus for the panel.
bool panel_keys(int side) { return side == 0 && !host_state().text_a.isEmpty(); }

// Null when the row is out of range, which covers both -1 (no row at that point) and a panel that
// gives no tree rows; callers then treat the row as plain text. The pointer goes into
// host_state(), so use it before anything can refill the rows.
const HostState::TreeRow* tree_row(int side, int row) {
  const auto& rows = host_state().tree_rows[static_cast<size_t>(side)];
  return row >= 0 && static_cast<size_t>(row) < rows.size() ? &rows[static_cast<size_t>(row)] : nullptr;
}

// Paints a row: its tree indent, expander and icon when it has tree data,
// then its text in the highlight area.
class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(int side, QObject* parent) : QStyledItemDelegate(parent), side_(side) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool d = dark_mode();
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, d ? chrome_colour(kChromeBackground) : QColor(Qt::white));
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(option.font);
    QRect highlight = r;
    int text_left = 4;
    // For depth 2 in a row starting at 0 the expander box begins at 38, the icon at 55 and the
    // highlight at 72.
    if (const HostState::TreeRow* row = tree_row(side_, index.row())) {
      int x = r.left() + row->depth * kIndent;
      if (row->expander != 0) {
        const QPointF centre(x + 8, r.center().y() + 0.5);
        QPen pen(d ? chrome_colour(kChromeText) : QColor(0x1E, 0x1E, 0x1E), 1.2);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(pen);
        if (row->expander == 1) {
          const QPointF points[] = {centre + QPointF(-2, -4), centre + QPointF(2, 0), centre + QPointF(-2, 4)};
          p->drawPolyline(points, 3);
        } else {
          const QPointF points[] = {centre + QPointF(-4, -2), centre + QPointF(0, 2), centre + QPointF(4, -2)};
          p->drawPolyline(points, 3);
        }
        p->setRenderHint(QPainter::Antialiasing, false);
      }
      x += kExpanderWidth;
      paint_tree_icon(*p, QRect(x, r.top() + 1, 16, 16), row->icon, d);
      x += kIconWidth;
      // The width is the text plus 6, cut at the row's right edge; QRect::right() is the last
      // pixel inside, hence the + 1. The outer max keeps the width at 0 when a deep indent pushes
      // x past the edge.
      highlight = QRect(x, r.top(), std::max(0, std::min(metrics.horizontalAdvance(text) + 6, r.right() + 1 - x)),
                        r.height());
      text_left = 1;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.state & QStyle::State_HasFocus || (option.widget && option.widget->hasFocus());
    if (selected) {
      const QColor fill = focused ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                  : (d ? chrome_colour(kChromeHot) : QColor(0xF0, 0xF0, 0xF0));
      p->fillRect(highlight, fill);
    }
    p->setPen(selected && focused ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                                  : (d ? chrome_colour(kChromeText) : QColor(0x1E, 0x1E, 0x1E)));
    p->setFont(option.font);
    const QRect area = highlight.adjusted(text_left, 0, -3, 0);
    p->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                metrics.elidedText(text, Qt::ElideRight, area.width()));
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int text = QFontMetrics(option.font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const HostState::TreeRow* row = tree_row(side_, index.row());
    // Matches paint: expander, icon and 6 pixels around the text make 40, so depth 2 gives 78 plus
    // the text width.
    const int indent = row ? row->depth * kIndent + 40 : 10;
    return QSize(text + indent, kRowHeight);
  }

 private:
  int side_;
};

class ZoneList : public QListWidget {
 public:
  ZoneList(int side, QWidget* parent) : QListWidget(parent), side_(side) {
    setObjectName(side == 0 ? "zoneList110" : "zoneList112");
    setProperty("pellucorControlId", side == 0 ? 110 : 112);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new RowDelegate(side, this));
    // expander_row adds the scroll bar's value to a pixel position, so the bar must count pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A folder tree follows the selection (a project panel marks it with its actions).
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
      // Raised for a change of the current row by key, mouse or setCurrentRow, but not by
      // fill_zone_list, which blocks it. The row is -1 when the list loses its current row, and
      // that is not passed on.
      if (panel_keys(side_) && host_state().text_b.isEmpty() && row >= 0) pellucor::event(kPanelAction, 13, row, nullptr);
    });
    hide();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (side_ == 1 && e->modifiers() == Qt::NoModifier) {
      const bool enter_key = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
      if (function_list_page()) {
        const int action = enter_key                    ? 0
                           : e->key() == Qt::Key_Left   ? 5
                           : e->key() == Qt::Key_Right  ? 6
                           : e->key() == Qt::Key_Escape ? 7
                                                        : -1;
        if (action >= 0) {
          pellucor::event(kFunctionList, action, currentRow(), nullptr);
          return;
        }
      } else if (enter_key) {
        enter();
        return;
      }
    }
    if (const int action = panel_key_action(e); action >= 0) {
      pellucor::event(kPanelAction, action, currentRow(), nullptr);
      return;
    }
    QListWidget::keyPressEvent(e);
  }

  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!panel_keys(side_)) return QListWidget::contextMenuEvent(e);
    setFocus(Qt::OtherFocusReason);
    if (e->reason() == QContextMenuEvent::Keyboard) {
      pellucor::event(kPanelAction, 3, currentRow(), nullptr);
      return;
    }
    const int row = indexAt(e->pos()).row();
    if (row < 0 && host_state().text_b.isEmpty()) {
      pellucor::event(kPanelAction, 2, -1, nullptr);
      return;
    }
    // Below the last row, a panel with text_b set gets the menu of row 0 instead. When
    // setCurrentRow changes the row in a panel without text_b, action 13 goes out before action 3.
    const int chosen = row < 0 ? 0 : row;
    setCurrentRow(chosen);
    pellucor::event(kPanelAction, 3, chosen, nullptr);
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      const int row = expander_row(e->position().toPoint());
      if (row >= 0) {
        setFocus(Qt::MouseFocusReason);
        const bool expanded = tree_row(side_, row)->expander == 2;
        if (side_ == 0) pellucor::event(kPanelAction, expanded ? 8 : 9, row, nullptr);
        else pellucor::event(kFunctionList, expanded ? 5 : 6, row, nullptr);
        return;
      }
    }
    QListWidget::mousePressEvent(e);
  }

  // Qt delivers the first click of a double click as a normal press, so mousePressEvent has
  // already toggled the expander; acting on it again here would toggle it back.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QListWidget::mouseDoubleClickEvent(e);
    // A double click on an expander does nothing more.
    if (expander_row(e->position().toPoint()) >= 0) return;
    QListWidget::mouseDoubleClickEvent(e);
    const int row = indexAt(e->position().toPoint()).row();
    if (row < 0) return;
    if (side_ == 0) pellucor::event(kPanelAction, 0, currentRow(), nullptr);
    else enter();
  }

 private:
  // The row whose expander box holds the point, or -1.
  int expander_row(QPoint at) const {
    const int row = indexAt(at).row();
    const HostState::TreeRow* tree = tree_row(side_, row);
    if (!tree || tree->expander == 0) return -1;
    // Undoes the scrolling and the indent, which leaves the offset inside the expander box.
    // Unscrolled, depth 2 and a click at 45 give 45 - 38 = 7, a hit; a click at 55 gives 17, which
    // is already the icon.
    const int x = at.x() + horizontalScrollBar()->value() - tree->depth * kIndent;
    return x >= 0 && x < kExpanderWidth ? row : -1;
  }

  // The panel action of a key of the left list, or -1.
  int panel_key_action(const QKeyEvent* e) const {
    if (!panel_keys(side_)) return -1;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)) return -1;
    if (mods & Qt::ControlModifier) return e->key() == Qt::Key_Up ? 6 : e->key() == Qt::Key_Down ? 7 : -1;
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: return 0;
      case Qt::Key_Left: return 8;
      case Qt::Key_Delete: return 5;
      case Qt::Key_F2: return 4;
      case Qt::Key_Right: return 9;
      default: return -1;
    }
  }

  static bool function_list_page() { return host_state().strips[1].selected == kFunctionListPage; }

  void enter() {
    const uint32_t page = host_state().strips[1].selected;
    if (page == kFunctionListPage) pellucor::event(kFunctionList, 0, currentRow(), nullptr);
    else if (page != 0) pellucor::event(kPanelPage, page, 2, nullptr);
  }

  int side_;
};

// The end of an in-place edit reaches the logic on the next turn of the
// loop, never inside another event; a turn on which the logic is busy
// (a box of its own is open) tries again.
void raise_edit_end(int row, int outcome, const QString& text, int tries = 0) {
  // The first try runs at 0 ms and each retry 50 ms later. An answer of 0 counts as busy; after
  // 100 retries, about 5 seconds, the outcome is dropped. The lambda holds its own copy of the
  // text, as the editor may be gone by then.
  QTimer::singleShot(tries == 0 ? 0 : 50, qApp, [row, outcome, text, tries] {
    const QByteArray bytes = text.toUtf8();
    if (pellucor::event(kEditEnded, row, outcome, bytes.constData()) == 0 && tries < 100)
      raise_edit_end(row, outcome, text, tries + 1);
  });
}

// The in-place edit box over a row: Enter accepts it (1), Escape cancels it
// (0), a loss of focus leaves it (2).
class RowEditor : public QLineEdit {
 public:
  RowEditor(int row, QWidget* parent) : QLineEdit(parent), row_(row) { setObjectName("inlineRename"); }
  void end(int outcome) {
    if (ended_) return;
    // Set before hide(), because hiding a focused box sends it a focus-out, and the box must
    // report one outcome only. deleteLater is used because end() can run inside one of the box's
    // own event handlers.
    ended_ = true;
    raise_edit_end(row_, outcome, text());
    hide();
    deleteLater();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return end(1);
    if (e->key() == Qt::Key_Escape) return end(0);
    QLineEdit::keyPressEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (isVisible()) end(2);
  }

 private:
  int row_;
  bool ended_ = false;
};

// Turns null by itself once the box is deleted. Until then a box that has ended may still be here,
// where a second end() does nothing.
QPointer<RowEditor> open_editor;

class SearchBox : public QLineEdit {
 public:
  SearchBox(QWidget* parent, QListWidget* list) : QLineEdit(parent), list_(list) {
    setObjectName("functionListSearch113");
    setProperty("pellucorControlId", 113);
    setClearButtonEnabled(false);
    connect(this, &QLineEdit::textChanged, this, [](const QString& text) {
      const QByteArray utf8 = text.toUtf8();
      pellucor::event(kFunctionList, 4, 0, utf8.constData());
    });
    hide();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        pellucor::event(kFunctionList, 8, 0, nullptr);
        return;
      case Qt::Key_Escape:
        pellucor::event(kFunctionList, 7, 0, nullptr);
        return;
      case Qt::Key_Down:
        list_->setFocus(Qt::TabFocusReason);
        return;
      default:
        if (e->matches(QKeySequence::SelectAll)) {
          selectAll();
          return;
        }
        QLineEdit::keyPressEvent(e);
    }
  }

 private:
  QListWidget* list_;
};

}  // namespace

QLineEdit* make_search_box(QWidget* parent, QListWidget* list) { return new SearchBox(parent, list); }

void set_search_text(QLineEdit* box, const QString& text) {
  // setText moves the cursor to the end and clears the undo history, so an equal text is not set
  // again while the user types.
  if (box->text() == text) return;
  const QSignalBlocker quiet(box);
  box->setText(text);
}

QListWidget* make_zone_list(int side, QWidget* parent) { return new ZoneList(side, parent); }

void begin_row_edit(QListWidget* list, int row, const QString& text) {
  // Runs before the checks, so a call with a bad row or a hidden list still cancels an open box.
  if (open_editor) open_editor->end(0);
  if (!list || !list->isVisible() || row < 0 || row >= list->count()) return;
  list->scrollToItem(list->item(row));
  const QRect at = list->visualItemRect(list->item(row));
  const HostState::TreeRow* tree = tree_row(0, row);
  const int indent = tree ? tree->depth * kIndent + kExpanderWidth + kIconWidth : 0;
  // Leaves the box at least 80 pixels where the viewport has them. In an unscrolled list with a
  // viewport of 200, depth 5 gives an indent of 95 + 34 = 129, so left becomes 120 and the width
  // 80.
  const int left = std::clamp(at.left() + indent, 0, std::max(0, list->viewport()->width() - 80));
  auto* editor = new RowEditor(row, list->viewport());
  editor->setFont(list->font());
  editor->setMaxLength(1024);
  editor->setText(text);
  editor->setGeometry(left, at.top() - 1, list->viewport()->width() - left, 20);
  editor->show();
  editor->setFocus(Qt::OtherFocusReason);
  editor->selectAll();
  open_editor = editor;
}

void fill_zone_list(QListWidget* list, int side) {
  // The right list uses zone 2, while its tree rows and strip sit at index 1.
  const HostState::Zone& zone = host_state().zones[side == 0 ? 0 : 2];
  list->setUpdatesEnabled(false);
  // Without this, clear() and setCurrentRow could raise action 13 in a folder tree as if the user
  // had moved the selection.
  const QSignalBlocker quiet(list);
  list->clear();
  QFont f = list->font();
  f.setPixelSize(12);
  list->setFont(f);
  for (const QString& item : zone.items) new QListWidgetItem(item, list);
  if (zone.selected >= 0 && zone.selected < list->count()) list->setCurrentRow(zone.selected);
  list->setUpdatesEnabled(true);
}

}  // namespace pellucor::host
