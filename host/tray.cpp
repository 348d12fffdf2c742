/*
 * Moves the main window and its open dialogs out of sight behind a system tray icon and brings
 * them back. One shared record holds the icon, its menu, whether the window is away and what to
 * restore; hide_to_tray fills it and restore_from_tray uses it up. Menu and icon may be made in
 * either order, as whichever comes second attaches the two. A click or a menu choice restores the
 * window from the event loop and then sends its command event.
 */
#include "host/tray.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <string>
#include <vector>

#include "host/dialogs.h"
#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "src/embedded.h"
#include "src/file_associations.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kCommandEvent = 1, kActivate = 43101;

// The guarded pointers turn null when their object is destroyed elsewhere, so a dialog deleted
// while hidden is simply passed over on restoring.
struct Tray {
  QPointer<QSystemTrayIcon> icon;
  QPointer<QMenu> menu;
  bool in_tray = false;
  bool restore_maximized = false;
  std::vector<QPointer<QWidget>> hidden_dialogs;
};

Tray& tray() {
  static Tray t;
  return t;
}

// The choice reaches the logic after the window is back and the menu closed.
void restore_and_raise(uint32_t id) {
  // The id is captured by value because this runs after the caller has returned. The event is sent
  // even if the window was not in the tray.
  QTimer::singleShot(0, [id] {
    restore_from_tray();
    pellucor::event(kCommandEvent, static_cast<intptr_t>(id), 0, nullptr);
  });
}

QSystemTrayIcon* tray_icon() {
  Tray& t = tray();
  if (!t.icon) {
    t.icon = new QSystemTrayIcon(application_icon());
    t.icon->setToolTip(QStringLiteral("Pellucor"));
    // Desktops that show the tray through status notifier items deliver a
    // single click, others a double click: either brings the window back.
    QObject::connect(t.icon, &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) restore_and_raise(kActivate);
    });
    if (t.menu) t.icon->setContextMenu(t.menu);
  }
  return t.icon;
}

}  // namespace

QIcon application_icon() {
  // Chosen once, on the first call: the theme's icon, else the embedded drawing, else a null icon.
  // That call needs the application object, since pixmaps cannot be made without it.
  static QIcon icon = [] {
    QIcon made = QIcon::fromTheme(QString::fromUtf8(kApplicationId.data(), kApplicationId.size()));
    if (!made.isNull()) return made;
    if (auto svg = embedded_file("icons/" + std::string(kApplicationId) + ".svg")) {
      QPixmap pixmap;
      pixmap.loadFromData(reinterpret_cast<const uchar*>(svg->data()), static_cast<uint>(svg->size()), "SVG");
      for (int size : {16, 24, 32, 48, 64, 128})
        made.addPixmap(pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return made;
  }();
  return icon;
}

void begin_tray_menu() {
  Tray& t = tray();
  // Deletion waits for the event loop, so a menu whose own code is still running is not destroyed
  // under it.
  if (t.menu) t.menu->deleteLater();
  t.menu = new QMenu();
  t.menu->setObjectName("trayMenu");
  if (t.icon) t.icon->setContextMenu(t.menu);
}

void append_tray_item(uint32_t id, const QString& label) {
  Tray& t = tray();
  if (!t.menu) return;
  if (id == 0) {
    t.menu->addSeparator();
    return;
  }
  QAction* action = t.menu->addAction(label);
  action->setData(id);
  QObject::connect(action, &QAction::triggered, [id] { restore_and_raise(id); });
}

QMenu* tray_menu() { return tray().menu; }

bool hide_to_tray(bool closing) {
  Tray& t = tray();
  HostState& hs = host_state();
  // A second pass would clear hidden_dialogs and lose the dialogs the first one hid.
  if (t.in_tray) return true;
  if (!hs.main || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
  tray_icon()->show();
  t.in_tray = true;
  // A window not shown yet (started in the tray) takes its placement's state;
  // a minimised one keeps the maximised state it had.
  if (!hs.main->isVisible()) t.restore_maximized = hs.maximized;
  else if (closing) t.restore_maximized = hs.main->isMaximized();
  else t.restore_maximized = (hs.main->windowState() & Qt::WindowMaximized) != 0;
  t.hidden_dialogs.clear();
  for (QWidget* dialog : shown_dialog_windows()) {
    t.hidden_dialogs.emplace_back(dialog);
    dialog->hide();
  }
  hs.main->hide();
  return true;
}

bool in_tray() { return tray().in_tray; }

void restore_from_tray() {
  Tray& t = tray();
  HostState& hs = host_state();
  if (!t.in_tray || !hs.main) return;
  t.in_tray = false;
  if (t.icon) t.icon->hide();
  if (t.restore_maximized) hs.main->showMaximized();
  else hs.main->showNormal();
  hs.main->raise();
  hs.main->activateWindow();
  for (const QPointer<QWidget>& dialog : t.hidden_dialogs)
    if (dialog) {
      // The main window was just activated and a dialog must not take that from it. The attribute
      // is cleared again so that later showings activate as usual.
      dialog->setAttribute(Qt::WA_ShowWithoutActivating);
      dialog->show();
      dialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
  t.hidden_dialogs.clear();
  focus_view(hs.active_view);
}

// Leaves a hidden window hidden: with in_tray cleared, restore_from_tray does nothing. The menu is
// kept, and a later hide_to_tray would make a new icon with it.
void remove_tray_icon() {
  Tray& t = tray();
  if (t.icon) {
    t.icon->hide();
    delete t.icon;
  }
  t.in_tray = false;
}

}  // namespace pellucor::host
