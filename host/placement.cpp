// The main window's placement and the monitors' work areas.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "host/host.h"
#include "host/main_window.h"
#include "host/tray.h"

namespace pellucor::host {

// Writes x, y, width and height per screen, so areas needs room for 4 * max numbers; the second
// screen fills places 4 to 7. Screens with an empty area are skipped without leaving a gap.
int32_t count_monitors(int32_t* areas, int32_t max) {
  if (!QGuiApplication::instance() || !areas) return 0;
  int32_t n = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (n >= max) break;
    const QRect r = screen->availableGeometry();
    if (r.width() < 1 || r.height() < 1) continue;
    areas[4 * n] = r.x();
    areas[4 * n + 1] = r.y();
    areas[4 * n + 2] = r.width();
    areas[4 * n + 3] = r.height();
    ++n;
  }
  return n;
}

// On false the outputs are left untouched.
bool get_window_placement(int32_t area[4], bool* maximized) {
  HostState& hs = host_state();
  if (!hs.main) return false;
  // In full screen and post-it the window's own place is the one it left.
  const auto& saved = hs.saved_window;
  // A hidden window has not taken its maximised state yet, so the remembered wish answers for it.
  const bool zoomed = saved ? saved->maximized : hs.main->isVisible() ? hs.main->isMaximized() : hs.maximized;
  // For a maximised or full-screen window this is the rectangle it returns to, not the one it
  // fills now.
  const QRect r = saved ? saved->normal
                  : hs.main->isMaximized() || hs.main->isFullScreen() ? hs.main->normalGeometry()
                                                                      : hs.main->geometry();
  if (r.width() < 1 || r.height() < 1) return false;
  area[0] = r.x();
  area[1] = r.y();
  area[2] = r.width();
  area[3] = r.height();
  *maximized = zoomed;
  return true;
}

void set_window_placement(int32_t x, int32_t y, int32_t width, int32_t height, bool maximized) {
  HostState& hs = host_state();
  // Kept even without a window, for bring_main_window_to_front to use when it shows one.
  hs.maximized = maximized;
  if (!hs.main) return;
  // The geometry has to be set in the normal state, so that it becomes the place the window
  // returns to after being maximised again.
  if (hs.main->isMaximized()) hs.main->showNormal();
  hs.main->setGeometry(x, y, width, height);
  // A hidden window takes the maximised state when it is first shown.
  if (hs.main->isVisible() && maximized) hs.main->showMaximized();
}

void set_window_position(int32_t x, int32_t y) {
  if (HostState& hs = host_state(); hs.main) hs.main->move(x, y);
}

void bring_main_window_to_front() {
  HostState& hs = host_state();
  if (!hs.main) return;
  if (in_tray()) return restore_from_tray();
  // Clears the minimised bit alone, so a maximised window comes back maximised.
  if (hs.main->isMinimized()) hs.main->setWindowState(hs.main->windowState() & ~Qt::WindowMinimized);
  if (!hs.main->isVisible()) {
    if (hs.maximized) hs.main->showMaximized();
    else hs.main->show();
  }
  hs.main->raise();
  hs.main->activateWindow();
  focus_view(hs.active_view);
}

bool main_window_shown() {
  const HostState& hs = host_state();
  return hs.main && hs.main->isVisible() && !hs.main->isMinimized() && !in_tray();
}

}  // namespace pellucor::host
