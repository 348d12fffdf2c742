// The main window and the message loop on Qt.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <optional>
#include <string>
#include <vector>


namespace pellucor::host {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();

  class FrameWidget* frame() const { return frame_; }

  // Lays the frame out again from the host state and repaints it.
  void relayout();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class FrameWidget* frame_ = nullptr;
  bool icon_set_ = false;
};

// The window layer's own state, on the UI thread.
struct HostState {
  QPointer<MainWindow> main;
  QTimer* timer_fast = nullptr;  // timer 1, 55 ms
  QTimer* timer_tick = nullptr;  // timer 2, 1000 ms
  // The session snapshot's own timer: its slot never opens a box, so it keeps
  // firing while a box opened from any other slot (the tick's included) runs
  // its loop, where Qt holds back the timer whose slot is running.
  QTimer* timer_snapshot = nullptr;
  uint64_t fast_ticks = 0;
  uint64_t slow_ticks = 0;
  bool ui_dirty = false;
  bool started = false;  // the start-up call has run
  bool maximized = false;  // of the last placement set: the first showing takes it
  std::string text_buffer;

  // The frame as the logic describes it.
  struct TabItem {
    QString name, tip;
    int32_t flags = 0;
    // The name's width in each font, -1 until measured.
    std::array<int32_t, 2> widths{-1, -1};
  };
  std::array<std::vector<TabItem>, 2> tabs;
  // Text widths of tab names by font (0 the interface font, 1 the large one):
  // a bar laid out again measures only names it has not seen.
  std::array<QHash<QString, int32_t>, 2> tab_text_widths;
  uint64_t layout_passes = 0;   // frame layouts run
  uint64_t text_measures = 0;   // tab names measured
  uint64_t status_repaints = 0; // status bar painted at once during long work
  uint64_t document_list_fills = 0;  // Document List rows built again
  std::array<QString, 6> status;
  int32_t active_view = 0;
  uint32_t ui_flags = 0x8 | 0x10 | 0x20 | 0x40;  // toolbar, status bar, tab bars, menu bar
  uint32_t bar_flags = 0;
  int32_t border = 0;
  bool view_edge = false;
  std::array<uint32_t, 12> colours{0x202020, 0x404040, 0x404040, 0x202020, 0xB00000, 0xE0E0E0,
                                   0xC0C0C0, 0x808080, 0xFFFF00, 0x646464, 0x9B9B9B, 0x484848};
  bool follow = false;
  // Full screen and post-it: the window as it was before either began, which
  // it takes back when both end.
  struct SavedWindow {
    Qt::WindowFlags flags;
    QRect normal;  // the normal (not maximised) geometry
    QRect frame;   // the whole window, decorations included, as it was shown
    bool maximized = false;
  };
  std::optional<SavedWindow> saved_window;
  // Zone sizes in 96-DPI units and the share of the first pane.
  int32_t left_width = 200, right_width = 200, bottom_height = 201;
  double pane_ratio = 0.5;
  // The docking zones: area 0 left, 1 bottom (results), 2 right; an empty
  // title closes the zone. The bottom zone's items are its result tabs.
  struct Zone {
    QString title;
    QStringList items;
    int32_t selected = -1;
  };
  std::array<Zone, 3> zones;
  // The page strips of the left (0) and right (1) zones.
  struct Strip {
    std::vector<uint32_t> ids;
    uint32_t selected = 0;  // 0: none
    uint32_t title_length = 0;
  };
  std::array<Strip, 2> strips;
  // The tree rows of the left (0) and right (1) zone lists: depth, icon
  // (below 11) and expander (0 none, 1 collapsed, 2 expanded), by row.
  struct TreeRow {
    uint8_t depth = 0, icon = 0, expander = 0;
  };
  std::array<std::vector<TreeRow>, 2> tree_rows;
  // The Function List's search text and value (its Sort button pressed).
  QString function_list_search;
  bool function_list_value = false;
  // The left zone's second header row: tool-button tips (text A alone) or
  // two labels (A and B).
  QString text_a, text_b;
  bool find_progress = false;  // the 55 ms timer raises kind 31
  bool document_list_shown = false;  // the Document List is the left zone's list
};

HostState& host_state();

// Makes the wake-up that raise_find_progress_now writes to (once, on the
// window thread, with the application object made).
void make_progress_wake();

// Watches the pipe of the termination signals (src/termination.h) from the
// loops of the window layer; installed once the application object exists.
void watch_termination_signals();
// A termination signal came: no box, dialog or menu waits on the user any more.
bool ending();

// The host text buffer: stores `text` and returns its NUL-terminated contents.
const char* return_host_text(const QString& text);

}  // namespace pellucor::host
