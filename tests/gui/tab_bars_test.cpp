// The tab bar of the real window standing on its side (the bars' vertical
// setting), as a person meets it: each tab's name painted along the tab, and
// the clicks on a tab's body, its close and pin boxes, a drag onto another
// tab and the buttons the pointer brings up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/main_window.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

host::HostState& hs() { return host::host_state(); }
host::FrameWidget* frame() { return hs().main->frame(); }

// The names of pane 0's tabs, in order.
std::vector<std::string> tab_names() {
  std::vector<std::string> names;
  for (const auto& tab : hs().tabs[0]) names.push_back(tab.name.toStdString());
  return names;
}

int tab_of(const std::string& name) {
  const std::vector<std::string> names = tab_names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string active_name() {
  for (const auto& tab : hs().tabs[0])
    if (tab.flags & 1) return tab.name.toStdString();
  return {};
}

QRect tab_rect(const std::string& name) {
  const int tab = tab_of(name);
  if (tab < 0) return {};
  const Rect& r = frame()->layout().tab_bars[0].tabs[static_cast<size_t>(tab)];
  return QRect(r.left, r.top, r.width(), r.height());
}

// The box around the pixels of `image` in `area` darker than `limit`.
QRect ink(const QImage& image, const QRect& area, int limit) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && image.pixelColor(x, y).lightness() < limit) box |= QRect(x, y, 1, 1);
  return box;
}

class VerticalTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-vertical-tabs-XXXXXX";
    root = ::mkdtemp(folder);
    auto fresh = std::make_unique<AppState>();
    fresh->settings.spanish = false;
    fresh->settings.bars.vertical = true;
    AppState& s = *fresh;
    testing_support::show_window_with_new_document(std::move(fresh));
    refresh_menus(s);  // with the tab images
    hs().main->resize(900, 600);
    // The first file takes the place of the new document of the start.
    for (const char* name : {"alpha.txt", "bravo.txt", "charlie.txt", "delta.txt"}) {
      std::ofstream(root / name) << name << "\n";
      pellucor::event(kEventOpenPath, 0, 0, (root / name).string().c_str());
    }
    push_ui_state(state());
    testing_support::settle();
    ASSERT_EQ(tab_names(), (std::vector<std::string>{"alpha.txt", "bravo.txt", "charlie.txt", "delta.txt"}));
    ASSERT_EQ(active_name(), "delta.txt");
    ASSERT_GT(tab_rect("alpha.txt").height(), tab_rect("alpha.txt").width()) << "the bar stands on its side";
  }
  void TearDown() override {
    take_app_state().reset();
    hs().main->hide();
    fs::remove_all(root);
  }
  AppState& state() { return *state_cell_access()->state; }
  void click(QPoint at) {
    QTest::mouseMove(frame(), at);
    QTest::mouseClick(frame(), Qt::LeftButton, Qt::NoModifier, at);
    testing_support::settle();
  }
  fs::path root;
};

// The active tab's name is drawn along the tab, from its start above the
// state image at the bottom upwards, as the same tab lying flat draws it,
// turned a quarter to the left.
TEST_F(VerticalTabs, ATabsNameReadsFromBottomToTopAsTheFlatTabsNameTurned) {
  const QRect r = tab_rect("delta.txt");
  const QImage standing = frame()->grab(r).toImage();
  // The name's ink between the state image at the bottom and the buttons at the top.
  const QRect name = ink(standing, QRect(0, 40, r.width(), r.height() - 40 - 21), 100);
  ASSERT_FALSE(name.isEmpty()) << "no name drawn along the tab";
  EXPECT_LE(name.width(), 14);
  EXPECT_GT(name.height(), 3 * name.width());
  EXPECT_NEAR(name.bottom(), r.height() - 23, 3) << "the name starts above the state image";

  // The same tab lying flat, its face turned: the name's pixels fall where
  // the standing tab has them.
  state().settings.bars.vertical = false;
  push_ui_state(state());
  testing_support::settle();
  const QRect flat_rect = tab_rect("delta.txt");
  ASSERT_EQ(flat_rect.width(), r.height()) << "the same length either way";
  const QImage flat = frame()->grab(flat_rect).toImage().transformed(QTransform().rotate(-90));
  ASSERT_EQ(flat.height(), standing.height());
  // The flat bar is a little thicker: its name lies that much further in.
  const int shift = (flat.width() - standing.width()) / 2;
  int both = 0, either = 0;
  for (int y = name.top(); y <= name.bottom(); ++y)
    for (int x = 0; x < standing.width(); ++x) {
      const bool a = standing.pixelColor(x, y).lightness() < 100;
      const bool b = flat.pixelColor(x + shift, y).lightness() < 100;
      both += a && b;
      either += a || b;
    }
  EXPECT_GT(both * 10, either * 7) << both << " of " << either << " dark pixels in common";
}

// A click on a standing tab: on its body it shows the tab (a modified one
// too, with no question), on its close box it closes it, on its pin box it
// pins it; the tabs around it stay.
TEST_F(VerticalTabs, ClicksOnATabsBodyCloseBoxAndPinBox) {
  // bravo.txt modified: closing it would ask first.
  pellucor::event(kEventTabClick, 0, 1, nullptr);
  QTest::keyClicks(host::view_widget(0), "x");
  pellucor::event(kEventTabClick, 0, 3, nullptr);
  testing_support::settle();
  ASSERT_NE(hs().tabs[0][1].flags & 0x2, 0);

  struct Case {
    const char* what;
    std::string tab;
    int from_top;  // -1: the middle of the tab
    std::vector<std::string> tabs_after;
    std::string active_after;
  };
  const std::vector<std::string> all = {"alpha.txt", "bravo.txt", "charlie.txt", "delta.txt"};
  const std::vector<Case> cases = {
      {"the body of a modified tab", "bravo.txt", -1, all, "bravo.txt"},
      {"the body near the buttons", "charlie.txt", 45, all, "charlie.txt"},
      {"the close box", "alpha.txt", 11, {"bravo.txt", "charlie.txt", "delta.txt"}, "charlie.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::BoxAnswers boxes({});
    const QRect r = tab_rect(c.tab);
    click(QPoint(r.center().x(), c.from_top < 0 ? r.center().y() : r.top() + c.from_top));
    EXPECT_EQ(tab_names(), c.tabs_after);
    EXPECT_EQ(active_name(), c.active_after);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
  }
  // The pin box, 25 below the top: the tab is pinned and stays open.
  const QRect r = tab_rect("delta.txt");
  click(QPoint(r.center().x(), r.top() + 31));
  ASSERT_GE(tab_of("delta.txt"), 0);
  EXPECT_NE(hs().tabs[0][static_cast<size_t>(tab_of("delta.txt"))].flags & 0x8, 0) << "pinned";
  EXPECT_EQ(tab_names().size(), 3u);
}

// Under the pointer a standing tab shows its close box at its top, and a
// tab pressed and dragged onto another moves there.
TEST_F(VerticalTabs, TheHoveredTabShowsItsButtonsAtItsTopAndADragMovesATab) {
  const QRect r = tab_rect("alpha.txt");
  // The pointer comes from the text onto the tab.
  QTest::mouseMove(frame(), host::view_widget(0)->geometry().center());
  QTest::mouseMove(frame(), r.center());
  testing_support::settle();
  const QImage hovered = frame()->grab(r).toImage();
  const QRect close = ink(hovered, QRect(0, 3, r.width(), 16), 120);
  ASSERT_FALSE(close.isEmpty()) << "no close box at the top of the hovered tab";
  EXPECT_NEAR(close.center().x(), r.width() / 2, 2);

  const QPoint from = r.center(), to = tab_rect("charlie.txt").center();  // alpha.txt onto charlie.txt
  QTest::mousePress(frame(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(frame(), to);
  QTest::mouseRelease(frame(), Qt::LeftButton, Qt::NoModifier, to);
  testing_support::settle();
  EXPECT_EQ(tab_names(), (std::vector<std::string>{"bravo.txt", "charlie.txt", "alpha.txt", "delta.txt"}));
}

}  // namespace
}  // namespace pellucor
