// The frame of the real main window as a person meets it: full screen,
// post-it and distraction-free entered from the menu commands and left again
// (the window back where it was, maximised or not), the status bar, tab entry
// and title following the typing without a resize, and the quick actions of
// the status bar's fields.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/styles/style_configurator.h"
#include "src/desktop/search/goto_dialog.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::press_key;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

host::MainWindow& window() { return *host::host_state().main; }
host::FrameWidget& frame() { return *window().frame(); }
QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

class FrameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<AppState>();
    owned->settings.spanish = false;
    state = owned.get();
    view0 = testing_support::show_window_with_new_document(std::move(owned));
    refresh_menus(*state);
    push_ui_state(*state);
    refresh_status_bar(*state);
    QApplication::processEvents();
  }
  void TearDown() override {
    take_app_state().reset();
    window().showNormal();
    window().hide();
  }

  static void run(const char* command) {
    const Command* entry = command_entry_by_name(command);
    ASSERT_NE(entry, nullptr) << command;
    EXPECT_EQ(event(1, entry->num, 0, nullptr), 1) << command;
    QApplication::processEvents();
  }

  // What the window shows on the screen: the offscreen platform's backing
  // store, which only a repaint changes (a grab of the widget would paint it
  // afresh and hide a missed repaint).
  static QImage on_screen() {
    return window().screen()->grabWindow(window().winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  static QRect in_window(const Rect& r) { return QRect(frame().mapTo(&window(), qrect(r).topLeft()), qrect(r).size()); }

  static void save_shot(const char* name) {
    if (const char* dir = std::getenv("PELLUCOR_SHOTS")) window().grab().save(QString("%1/%2.png").arg(dir, name));
  }

  AppState* state = nullptr;
  QWidget* view0 = nullptr;
};

TEST_F(FrameWindow, FrameModesHideTheBarsAndGiveTheWindowBackAsItWas) {
  struct Case {
    const char* command;
    bool maximized;
    const char* leave;  // the same command, Escape, or the restore button
  };
  const Case cases[] = {
      {"IDM_VIEW_FULLSCREENTOGGLE", false, "Escape"}, {"IDM_VIEW_FULLSCREENTOGGLE", true, "command"},
      {"IDM_VIEW_POSTIT", false, "button"},           {"IDM_VIEW_POSTIT", true, "Escape"},
      {"IDM_VIEW_DISTRACTIONFREE", false, "command"}, {"IDM_VIEW_DISTRACTIONFREE", true, "button"},
  };
  const QRect normal(90, 70, 700, 460);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.maximized ? " maximised" : "") + " left by " + c.leave);
    window().showNormal();
    window().setGeometry(normal);
    if (c.maximized) window().showMaximized();
    QApplication::processEvents();
    const QRect shown = window().frameGeometry();
    const Qt::WindowFlags flags = window().windowFlags();
    const int margin = static_cast<int>(host::send_view_message(0, 2156 /* SCI_GETMARGINLEFT */, 0, 0));
    auto* restore = frame().findChild<QAbstractButton*>("restore");
    ASSERT_NE(restore, nullptr);
    ASSERT_TRUE(window().menuWidget() && window().menuWidget()->isVisible());
    EXPECT_FALSE(restore->isVisible());

    run(c.command);
    const std::string mode = c.command;
    // No menu, tab bar or status bar; the view takes the whole frame below the restore button.
    EXPECT_FALSE(window().menuWidget()->isVisible());
    EXPECT_TRUE(frame().layout().tab_bars[0].bar.height() == 0);
    EXPECT_EQ(view0->geometry().bottom(), frame().height() - 1);
    EXPECT_TRUE(restore->isVisible());
    if (mode == "IDM_VIEW_POSTIT") {
      EXPECT_FALSE(window().isFullScreen());
      EXPECT_EQ(window().geometry(), shown);  // the area the window had, without decorations, on top
      EXPECT_TRUE(window().windowFlags() & Qt::WindowStaysOnTopHint);
      EXPECT_TRUE(window().windowFlags() & Qt::FramelessWindowHint);
    } else {
      EXPECT_TRUE(window().isFullScreen());
    }
    if (mode == "IDM_VIEW_DISTRACTIONFREE") {
      // The text runs in the middle: margins of a quarter of the view's width,
      // again after the window took the whole screen.
      EXPECT_TRUE(host::host_state().ui_dirty);
      EXPECT_EQ(event(6, 0, 0, nullptr), 1);  // what timer 1 raises for the dirty interface
      const intptr_t width = host::view_client_width(0);
      EXPECT_EQ(host::send_view_message(0, 2156 /* SCI_GETMARGINLEFT */, 0, 0), width / 4);
      EXPECT_EQ(host::send_view_message(0, 2158 /* SCI_GETMARGINRIGHT */, 0, 0), width / 4);
    }
    save_shot(mode == "IDM_VIEW_POSTIT" ? "postit" : mode == "IDM_VIEW_FULLSCREENTOGGLE" ? "fullscreen" : "distractionfree");

    if (std::string(c.leave) == "Escape") {
      // To the view holding the focus in the window, which is not always the
      // active window again after its flags changed.
      press_key(view0, Qt::Key_Escape, Qt::NoModifier);
    } else if (std::string(c.leave) == "button") {
      restore->click();
    } else {
      run(c.command);
    }
    QApplication::processEvents();
    EXPECT_FALSE(state->full_screen || state->post_it || state->distraction_free);
    EXPECT_EQ(window().isMaximized(), c.maximized);
    EXPECT_FALSE(window().isFullScreen());
    EXPECT_EQ(window().windowFlags(), flags);
    if (c.maximized) {
      EXPECT_EQ(window().normalGeometry(), normal);
    } else {
      EXPECT_EQ(window().geometry(), normal);
    }
    int32_t area[4] = {};
    bool maximized = !c.maximized;
    ASSERT_TRUE(host::get_window_placement(area, &maximized));
    EXPECT_EQ(QRect(area[0], area[1], area[2], area[3]), normal);
    EXPECT_EQ(maximized, c.maximized);
    EXPECT_TRUE(window().menuWidget()->isVisible());
    EXPECT_GT(frame().layout().tab_bars[0].bar.height(), 0);
    EXPECT_LT(view0->geometry().bottom(), frame().layout().status_parts[0].top);
    EXPECT_FALSE(restore->isVisible());
    EXPECT_EQ(host::send_view_message(0, 2156 /* SCI_GETMARGINLEFT */, 0, 0), margin);
  }
}

TEST_F(FrameWindow, WhileInAFrameModeThePlacementIsTheOneTheWindowLeft) {
  window().setGeometry(120, 90, 640, 420);
  QApplication::processEvents();
  run("IDM_VIEW_FULLSCREENTOGGLE");
  run("IDM_VIEW_POSTIT");  // both at once: post-it stays when full screen ends
  run("IDM_VIEW_FULLSCREENTOGGLE");
  EXPECT_TRUE(state->post_it);
  EXPECT_FALSE(window().isFullScreen());
  int32_t area[4] = {};
  bool maximized = true;
  ASSERT_TRUE(host::get_window_placement(area, &maximized));
  EXPECT_EQ(QRect(area[0], area[1], area[2], area[3]), QRect(120, 90, 640, 420));
  EXPECT_FALSE(maximized);
  // Distraction-free is not entered from another mode.
  run("IDM_VIEW_DISTRACTIONFREE");
  EXPECT_FALSE(state->distraction_free);
  run("IDM_VIEW_POSTIT");
  EXPECT_EQ(window().geometry(), QRect(120, 90, 640, 420));
}

TEST_F(FrameWindow, TypingRepaintsTheStatusBarTabAndTitleWithoutAResize) {
  const QSize size = window().size();
  auto type = [&](const char* key) {
    press_key(view0, Qt::Key_A + (key[0] - 'a'), Qt::NoModifier, key);
    ASSERT_TRUE(host::host_state().ui_dirty);
    EXPECT_EQ(event(6, 0, 0, nullptr), 1);  // what timer 1 raises for the dirty interface
    QApplication::processEvents();
  };
  const FrameLayout& l = frame().layout();
  ASSERT_FALSE(l.tab_bars[0].tabs.empty());
  const QRect tab = in_window(l.tab_bars[0].tabs[0]);
  const QImage unchanged = on_screen();
  // The first keystroke marks the document unsaved: its tab entry and the title show it.
  type("a");
  const QImage first = on_screen();
  EXPECT_NE(unchanged.copy(tab), first.copy(tab));
  EXPECT_EQ(std::string(host::main_title()), "*new 1 - Pellucor");
  // Every later keystroke changes only the status bar, which shows it at once.
  for (const char* key : {"b", "c"}) {
    const QImage before = on_screen();
    type(key);
    const QImage after = on_screen();
    for (int part : {1, 2}) {
      const QRect r = in_window(l.status_parts[part]);
      EXPECT_NE(before.copy(r), after.copy(r)) << "status-bar part " << part << " after " << key;
    }
  }
  EXPECT_TRUE(host::host_state().status[2].contains("Col. : 4"));
  EXPECT_EQ(window().size(), size);
}

void click_status_part(int part, bool right) {
  const QPoint at = qrect(frame().layout().status_parts[part]).center();
  auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), frame().mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &e);
  };
  const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
  send(QEvent::MouseButtonPress, button, button);
  send(QEvent::MouseButtonRelease, button, Qt::NoButton);
  if (right) return;
  send(QEvent::MouseButtonDblClick, button, button);
  send(QEvent::MouseButtonRelease, button, Qt::NoButton);
}

bool other_window_shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != &window() && w->isVisible() && w->isWindow() && !w->inherits("QMenu")) return true;
  return false;
}

TEST_F(FrameWindow, StatusBarFieldsStartTheirQuickActions) {
  // Double click on the caret field opens Go To.
  click_status_part(2, false);
  EXPECT_TRUE(host::is_dialog_open(kGotoDialogKind));
  host::close_dialog(kGotoDialogKind);
  // A right click on the last field switches to overtype, which the field then shows.
  click_status_part(5, true);
  EXPECT_EQ(host::send_view_message(0, 2187 /* SCI_GETOVERTYPE */, 0, 0), 1);
  EXPECT_EQ(host::host_state().status[5].toStdString(), "OVR");
  click_status_part(5, false);
  EXPECT_EQ(host::host_state().status[5].toStdString(), "INS");
  // The length field shows the document summary.
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, testing_support::press_escape);
  click_status_part(1, false);
  EXPECT_NE(seen.text.find("Characters"), std::string::npos) << seen.text;
  // Double click on the language field opens the Style Configurator.
  click_status_part(0, false);
  EXPECT_TRUE(host::is_dialog_open(3));
  host::close_dialog(3);
  close_style_configurator(*state);
  // The end-of-line and encoding fields open Preferences on its New Document
  // page.
  for (int part : {3, 4})
    for (bool right : {false, true}) {
      click_status_part(part, right);
      EXPECT_TRUE(host::is_dialog_open(2)) << "part " << part;
      EXPECT_EQ(state->preferences.current_page, 7u) << "part " << part;
      host::close_dialog(2);
    }
  // A right click on the status bar is no click on what lies above it.
  EXPECT_EQ(state->panes[0].tabs.size(), 1u);
}

}  // namespace
}  // namespace pellucor
