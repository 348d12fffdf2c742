// The main window's client area: laid out by the frame geometry of the logic
// (src/frame_layout.h) and painted here: tab bars, status bar, zone captions
// and splitters. The editor views are its children.
#pragma once

#include <QWidget>

#include <array>

#include "src/frame_layout.h"

class QAbstractButton;
class QLineEdit;
class QTreeWidget;
class QListWidget;

namespace pellucor::host {

struct ToolbarColours;

class FrameWidget : public QWidget {
  Q_OBJECT
 public:
  explicit FrameWidget(QWidget* parent);

  // Recomputes the geometry from the host state, moves the views, repaints.
  void relayout(bool keep_active = true);
  const FrameLayout& layout() const { return layout_; }

  // Tab under a client point: pane and tab index, or {-1, -1}.
  std::pair<int, int> tab_at(QPoint p) const;
  // The close and pin buttons of a tab: at its right edge, or at its top
  // edge on a vertical bar. Whether the tab shows a pin (`buttons`: the tab
  // shows its buttons, being active or hovered).
  Rect close_button(const Rect& tab) const;
  Rect pin_button(const Rect& tab) const;
  bool shows_pin_button(int pane, int tab, bool buttons) const;
  // What a point on tab `tab` of bar `pane` falls on: the zones of its close
  // and pin buttons run the tab's whole thickness, counted from its end.
  enum class TabSpot { Tab, Close, Pin };
  TabSpot tab_spot(int pane, int tab, QPoint p) const;
  // -1 or 1 on the left or right arrow of an overflowing tab bar, else 0.
  int arrow_at(int pane, QPoint p) const;
  // Scrolls an overflowing tab bar by one tab towards its end (1) or start (-1).
  void scroll_tab_bar(int pane, int step);
  // The status-bar part (0 to 5) under a client point while the status bar
  // is shown, or -1.
  int status_part_at(QPoint p) const;
  // Repaints status-bar part `part` (its text changed).
  void update_status_part(int part);
  // Paints that part at once, while the UI thread is busy; false when nothing shows it.
  bool repaint_status_part(int part);

  // The list of the left (0) or right (1) zone.
  QListWidget* zone_list(int side) const { return lists_[side]; }
  // Fills a zone's list from the host state, keeping the selected row.
  void fill_zone_list(int side);
  // The Function List's search box, and its text set without an event.
  QLineEdit* search_box() const { return search_; }
  // The Document List's list view, in the left zone while it is shown.
  QTreeWidget* document_list() const { return document_list_; }
  void set_search_text(const QString& text);
  // The Function List's tool buttons (Sort, Reload, Options) in the band
  // under its caption; empty when the Function List is not shown.
  Rect tool_button(int index) const;
  // The caption band of zone 0 to 2 (empty when closed) and its close box.
  Rect caption_band(int zone) const;
  Rect close_box(int zone) const;
  // A press there closes the zone: the band's last 24 pixels.
  bool on_close_box(int zone, QPoint pt) const;
  // The page strip (zone 0 or 2) or result tabs (zone 1) band, empty when not shown.
  Rect strip_band(int zone) const;
  // The pages of zone 0 or 2 (or the result tabs of zone 1) as its strip
  // shows them, in x from the band's left, and the selected page's index.
  PageStrip page_strip(int zone, int* selected = nullptr) const;
  // The index of the page whose tab lies under a client point, or -1.
  int strip_page_at(int zone, QPoint p) const;
  // The pointer left the tab bars (into a child window, or out of the frame):
  // no tab is hovered any more.
  void drop_tab_hover();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void leaveEvent(QEvent*) override;
  bool event(QEvent*) override;

 private:
  void paint_tab_bar(class QPainter& p, int pane);
  void paint_status_bar(class QPainter& p);
  void paint_splitters(class QPainter& p);
  void paint_zones(class QPainter& p);
  void paint_strip(class QPainter& p, int zone);
  QString strip_tip(QPoint p, QRect* area) const;
  void paint_tool_buttons(class QPainter& p);
  bool zone_click(QPoint pt, Qt::MouseButton button);
  QFont tab_font() const;
  ToolbarColours toolbar_colours() const;

  QAbstractButton* restore_ = nullptr;  // the restore button of full screen and post-it
  QLineEdit* search_ = nullptr;         // the Function List's search box
  QTreeWidget* document_list_ = nullptr;
  FrameLayout layout_;
  std::array<QListWidget*, 2> lists_{};
  int dragging_ = -1;  // splitter being dragged
  std::pair<int, int> hover_{-1, -1};
  QRect painted_;  // the area the paint event being run covers
  struct DragTab {
    int pane = -1, tab = -1;
    QPoint start;
  };
  DragTab drag_tab_;  // the tab pressed, for a drag onto another tab
};

}  // namespace pellucor::host
