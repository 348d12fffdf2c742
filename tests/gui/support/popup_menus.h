// Clicks and keys given to the real window as the window system gives them
// (through the window, so that Qt finds the widget under the pointer or the
// focus widget itself), and the popup menu that one of them opens, read while
// it shows.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace pellucor::testing_support {

// What a popup menu showed: its items' texts (separators left out) and the
// texts of those enabled; the items of a submenu follow its title, each as
// "title/item".
struct ShownMenu {
  bool shown = false;
  QStringList texts;
  QStringList enabled;
};

// Runs `open` and reads the popup menu that shows while it runs or on the
// events right after; chooses the item whose text is `choose`, or closes
// the menu unchosen. No popup leaves `shown` false.
inline ShownMenu menu_shown_by(const std::function<void()>& open, const QString& choose = {}) {
  ShownMenu seen;
  QPointer<QTimer> poll = new QTimer();
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [&seen, poll, choose] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup || !popup->isVisible()) return;
    poll->stop();
    seen.shown = true;
    QAction* chosen = nullptr;
    std::function<void(QMenu*, const QString&)> read = [&](QMenu* menu, const QString& prefix) {
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        seen.texts << prefix + action->text();
        if (action->isEnabled()) seen.enabled << prefix + action->text();
        if (action->menu()) read(action->menu(), prefix + action->text() + "/");
        else if (!choose.isEmpty() && prefix + action->text() == choose) chosen = action;
      }
    };
    read(popup, {});
    if (chosen) chosen->trigger();
    popup->hide();
  });
  poll->start();
  open();
  // A loaded machine may take a while to the popup: up to a second.
  for (int i = 0; i < 100 && !seen.shown; ++i) QTest::qWait(10);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  delete poll.data();
  return seen;
}

// The point of `widget` in its window.
inline QPoint in_window(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }

// A press and release of `button` at `at` in `widget`, delivered to its window:
// the press of the right button brings the context menu request with it, as
// on X11 and Wayland.
inline void click_through_window(QWidget* widget, QPoint at, Qt::MouseButton button,
                                 Qt::KeyboardModifiers modifiers = {}) {
  QWindow* window = widget->window()->windowHandle();
  QTest::mousePress(window, button, modifiers, in_window(widget, at));
  QTest::mouseRelease(window, button, modifiers, in_window(widget, at));
}

inline void right_click(QWidget* widget, QPoint at) { click_through_window(widget, at, Qt::RightButton); }

// A key typed into the window: it reaches the focus widget, after the
// program's key filter.
inline void type_key(QWidget* window_widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(window_widget->window()->windowHandle(), key, modifiers);
}

// The menu key: its press, then the context menu request that the window
// system sends after it, which Qt hands to the focus widget.
inline void press_menu_key(QWidget* window_widget) {
  QWindow* window = window_widget->window()->windowHandle();
  QTest::keyClick(window, Qt::Key_Menu);
  QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(window, &request);
}

}  // namespace pellucor::testing_support
