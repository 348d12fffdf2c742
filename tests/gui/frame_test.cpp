/*
 * Drives one real main window through the host calls that set its chrome and its tabs, then checks
 * the result in three ways: the rectangles of the frame's layout, the effect of mouse events sent
 * to the frame, and the lightness of painted pixels. The global environment shows that window
 * before the first test, and the tests share it. Tabs and chrome therefore carry over from one
 * test to the next, so a test sets the flags it depends on, and those that overflow the bar put a
 * single tab back at the end.
 */
#include "host/frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"

namespace pellucor {
namespace {

class Window : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(host::start_editor_views(), nullptr);
    ASSERT_TRUE(host::create_main_window());
    host::host_state().main->resize(900, 500);
    host::host_state().main->show();
  }
};
// Registered during static initialisation, so that googletest, which takes ownership of the
// object, runs its SetUp before any test.
const auto* const window_env = ::testing::AddGlobalTestEnvironment(new Window);

host::FrameWidget& frame() { return *host::host_state().main->frame(); }

// Replaces a pane's tabs: index -1 opens the push, the entries follow from 0, and -2 closes it.
// Bit 1 of an entry's number marks the active tab.
void push_tabs(uint32_t pane, const std::vector<std::pair<std::string, int32_t>>& tabs) {
  host::tab_bar_update(pane, -1, nullptr, nullptr, 0);
  for (size_t i = 0; i < tabs.size(); ++i)
    host::tab_bar_update(pane, static_cast<int32_t>(i), tabs[i].first.c_str(), tabs[i].first.c_str(), tabs[i].second);
  host::tab_bar_update(pane, -2, nullptr, nullptr, 0);
}

TEST(Frame, ViewsFollowTheLayoutOfPanesAndTabBars) {
  host::apply_window_chrome(kUiToolbar | kUiStatusBar | kUiTabBars | kUiMenuBar, 0, false, 0);
  push_tabs(0, {{"new 1", 1}, {"notes.txt", 2}});
  QApplication::processEvents();
  const FrameLayout& l = frame().layout();
  QWidget* v0 = host::view_widget(0);
  QWidget* v1 = host::view_widget(1);
  EXPECT_EQ(v0->geometry(), QRect(l.views[0].left, l.views[0].top, l.views[0].width(), l.views[0].height()));
  EXPECT_TRUE(v0->isVisible());
  EXPECT_FALSE(v1->isVisible());
  ASSERT_EQ(l.tab_bars[0].tabs.size(), 2u);
  EXPECT_EQ(frame().tab_at(QPoint(l.tab_bars[0].tabs[1].left + 3, l.tab_bars[0].bar.top + 5)), (std::pair<int, int>{0, 1}));

  host::apply_window_chrome(kUiToolbar | kUiStatusBar | kUiTabBars | kUiTwoPanes, 0, false, 0);
  QApplication::processEvents();
  EXPECT_TRUE(v1->isVisible());
  EXPECT_LT(v0->geometry().right(), v1->geometry().left());
  // No events are processed after this call, so the swapped geometry must already be in place when
  // it returns.
  host::apply_window_chrome(kUiStatusBar | kUiTabBars | kUiTwoPanes | kUiSwapPanes, 0, false, 0);
  EXPECT_GT(v0->geometry().left(), v1->geometry().right());
}

// Both events are delivered before this returns, so a caller can read the scrolled layout straight
// away. The point is in the frame's own coordinates.
void click(QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&frame(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&frame(), &release);
}

TEST(Frame, ArrowsOfAnOverflowingTabBarScrollItByOneTab) {
  host::apply_window_chrome(kUiStatusBar | kUiTabBars, 0, false, 0);
  std::vector<std::pair<std::string, int32_t>> many;
  // Forty names in a window 900 pixels wide leave under 23 pixels each, so the bar has to
  // overflow.
  for (int i = 0; i < 40; ++i) many.push_back({"document number " + std::to_string(i) + ".txt", i == 0 ? 1 : 0});
  push_tabs(0, many);
  QApplication::processEvents();
  const TabBarLayout& bar = frame().layout().tab_bars[0];
  ASSERT_TRUE(bar.overflow);
  // Copied before the click, since the layout is read again afterwards: one step right must bring
  // tab 1 to where tab 0 began.
  const int32_t first = bar.tabs[0].left;
  const int y = bar.bar.top + bar.bar.height() / 2;
  click(QPoint(bar.bar.right - 9, y));  // right arrow
  const int32_t scrolled = frame().layout().tab_bars[0].tabs[0].left;
  EXPECT_LT(scrolled, first);
  EXPECT_EQ(frame().layout().tab_bars[0].tabs[1].left, first);  // exactly one tab further
  click(QPoint(bar.bar.right - 27, y));  // left arrow
  EXPECT_EQ(frame().layout().tab_bars[0].tabs[0].left, first);
  push_tabs(0, {{"new 1", 1}});
}

// How far the arrow's most marked pixel stands from the face around it, for
// the left (-1) or right (1) scroll arrow of pane 0's bar as the window
// paints it.
int arrow_contrast(int side) {
  const TabBarLayout& bar = frame().layout().tab_bars[0];
  const QImage arrow = frame().grab(QRect(bar.bar.right - (side < 0 ? 35 : 18), bar.bar.top + 5, 16, 17)).toImage();
  // The corner pixel stands for the face, so the drawn arrow must not reach it. The difference is
  // absolute, which lets dark on light and light on dark score alike: face 240 and arrow 40 give
  // 200.
  const int face = arrow.pixelColor(0, 0).lightness();
  int most = 0;
  for (int y = 0; y < arrow.height(); ++y)
    for (int x = 0; x < arrow.width(); ++x) most = std::max(most, std::abs(arrow.pixelColor(x, y).lightness() - face));
  return most;
}

// The arrow that cannot scroll the bar any further its way is greyed: the
// left one with no tab scrolled out, the right one once the last tab is in
// sight. Light and dark.
TEST(Frame, TheArrowThatCannotScrollFurtherIsGreyed) {
  std::vector<std::pair<std::string, int32_t>> many;
  for (int i = 0; i < 20; ++i) many.push_back({"document number " + std::to_string(i) + ".txt", i == 0 ? 1 : 0});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    host::apply_window_chrome(kUiStatusBar | kUiTabBars | (dark ? kUiDark : 0), 0, false, 0);
    push_tabs(0, many);
    QApplication::processEvents();
    const TabBarLayout& bar = frame().layout().tab_bars[0];
    ASSERT_TRUE(bar.overflow);
    // The dark round starts from a bar the light round left scrolled, so this also requires the
    // new push to return it to the start.
    ASSERT_EQ(bar.scroll, 0);
    EXPECT_GT(arrow_contrast(1), 100);
    EXPECT_GT(arrow_contrast(1), arrow_contrast(-1) + 40);
    const int y = bar.bar.top + bar.bar.height() / 2;
    // The two arrows take the last 36 pixels: with the bar's right edge at 900, the last tab must
    // end at 864 or before. The limit of 40 clicks, twice the number of tabs, ends the loop if
    // scrolling stalls.
    for (int i = 0; i < 40 && frame().layout().tab_bars[0].tabs.back().right > bar.bar.right - 36; ++i)
      click(QPoint(bar.bar.right - 9, y));
    ASSERT_LE(frame().layout().tab_bars[0].tabs.back().right, bar.bar.right - 36) << "scrolled to the end";
    EXPECT_GT(arrow_contrast(-1), arrow_contrast(1) + 40);
    click(QPoint(bar.bar.right - 27, y));  // one back: both arrows scroll
    EXPECT_LT(std::abs(arrow_contrast(1) - arrow_contrast(-1)), 10);
  }
  push_tabs(0, {{"new 1", 1}});
}

TEST(Frame, PaintsLightAndDark) {
  push_tabs(0, {{"new 1", 0}, {"a very long name of a document.txt", 1 | 2}, {"read-only.log", 4 | (2 << 4)}});
  push_tabs(1, {{"other.cpp", 1}});
  for (int i = 0; i < 6; ++i) host::set_status_field(i, ("field " + std::to_string(i)).c_str());
  for (bool dark : {false, true}) {
    uint32_t ui = kUiToolbar | kUiStatusBar | kUiTabBars | kUiTwoPanes | (dark ? kUiDark : 0);
    host::apply_window_chrome(ui, 0, false, 0);
    QApplication::processEvents();
    QImage shot = host::host_state().main->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const FrameLayout& l = frame().layout();
    // The active tab of the focused pane is light in light mode and dark in dark mode.
    const Rect& t = l.tab_bars[0].tabs[1];
    // The tab's rectangle is in frame coordinates while the shot is of the main window, so the
    // sample fits only while the frame starts at the window's origin.
    QColor c = shot.pixelColor(t.left + t.width() / 2, t.bottom - 3);
    if (dark) {
      EXPECT_LT(c.lightness(), 80);
    } else {
      EXPECT_GT(c.lightness(), 200);
    }
    if (const char* dir = std::getenv("PELLUCOR_SHOTS")) shot.save(QString("%1/frame-%2.png").arg(dir, dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace pellucor
