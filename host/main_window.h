// The main window and the message loop on Qt.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QSplitter;

namespace pellucor::host {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();

  QSplitter* panes() const { return panes_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QSplitter* panes_ = nullptr;
};

// The window layer's own state, on the UI thread.
struct HostState {
  QPointer<MainWindow> main;
  QTimer* timer_fast = nullptr;  // timer 1, 55 ms
  QTimer* timer_tick = nullptr;  // timer 2, 1000 ms
  uint64_t fast_ticks = 0;
  uint64_t slow_ticks = 0;
  bool ui_dirty = false;
  bool started = false;  // the start-up call has run
  std::string text_buffer;
};

HostState& host_state();

// The host text buffer: stores `text` and returns its NUL-terminated contents.
const char* return_host_text(const QString& text);

}  // namespace pellucor::host
