/*
 * Shows a small framed window below a tab, with the preview's editor view placed inside it. The
 * window is created at the first showing and takes the view as its child; later calls size, move
 * and show the same window again. Its size is either a default or the pane's text area scaled to
 * the height asked for, and is then limited to the frame.
 */
#include "host/panels/tab_preview.h"

#include <QFrame>
#include <QPointer>

#include <algorithm>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kPreviewView = 5;
constexpr uint32_t kSciGetMarginWidthN = 2243;
constexpr int kDefaultWidth = 212, kDefaultHeight = 230, kGap = 10, kInset = 12, kNarrowest = 36;

QPointer<QFrame> window;

QFrame* preview_window(FrameWidget* frame) {
  if (window) return window.data();
  window = new QFrame(frame);
  window->setObjectName("tabPreview");
  window->setFrameShape(QFrame::Box);
  window->setLineWidth(1);
  window->setFocusPolicy(Qt::NoFocus);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (QWidget* view = view_widget(kPreviewView)) {
    view->setParent(window);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Giving a widget a new parent hides it, so it has to be shown again.
    view->show();
  }
  return window.data();
}

// The pane view's text width: its client width less its margins.
int text_width(uint32_t pane) {
  QWidget* view = view_widget(pane);
  if (!view) return 0;
  int width = view->width();
  for (uintptr_t margin = 0; margin < 4; ++margin)
    width -= static_cast<int>(send_view_message(pane, kSciGetMarginWidthN, margin, 0));
  return std::max(width, 0);
}

}  // namespace

QWidget* tab_preview_window() { return window.data(); }

// A negative tab hides the window; a pane or tab that does not exist leaves it as it is.
void show_tab_preview(int32_t pane, int32_t tab, int32_t height) {
  HostState& hs = host_state();
  if (tab < 0) {
    if (window) window->hide();
    return;
  }
  if (pane < 0 || pane > 1 || !hs.main || !hs.main->frame()) return;
  FrameWidget* frame = hs.main->frame();
  const TabBarLayout& bar = frame->layout().tab_bars[static_cast<size_t>(pane)];
  if (static_cast<size_t>(tab) >= bar.tabs.size()) return;
  QFrame* popup = preview_window(frame);
  int w = kDefaultWidth, h = kDefaultHeight;
  if (height > 0) {
    QWidget* view = view_widget(static_cast<uint32_t>(pane));
    // At least 1, since it is the divisor below.
    const int client = view ? std::max(view->height(), 1) : 1;
    h = height + 2;
    // Keeps the pane's proportions: text 800 wide in a view 600 high, previewed at height 150,
    // gives 800 * 150 / 600 = 200, plus 2 for the border. The product is taken in 64 bits so that
    // it cannot overflow.
    w = static_cast<int>(static_cast<int64_t>(text_width(static_cast<uint32_t>(pane))) * height / client) + 2;
  }
  h = std::max(1, std::min(h, frame->height() - kInset));
  w = std::max(kNarrowest, std::min(w, frame->width() - kInset));
  const Rect& at = bar.tabs[static_cast<size_t>(tab)];
  // Slides the window left when it would pass the frame's right edge: a tab at 900 in a frame 1000
  // wide with a 202 wide preview gives 798.
  const int x = std::max(0, std::min(at.left, frame->width() - w));
  const int y = std::max(0, std::min(at.bottom + kGap, frame->height() - h));
  popup->setGeometry(x, y, w, h);
  if (QWidget* view = view_widget(kPreviewView)) view->setGeometry(1, 1, w - 2, h - 2);
  popup->show();
  popup->raise();
  popup->update();
}

}  // namespace pellucor::host
