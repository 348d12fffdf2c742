// Window tests on the main window's editor views (the window and views
// started by testing::MainWindowEnvironment): a state with one new document
// installed where events reach it, view 0 focused, the text of a view, and
// keys pressed on a widget as the keyboard would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <memory>
#include <string>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_env.h"

namespace pellucor::testing_support {

// Installs a state holding one new document, with the Windows shortcuts, then
// shows the main window with the focus in view 0, whose line ends become LF.
// Returns view 0.
inline QWidget* show_window_with_new_document(std::unique_ptr<AppState> state = std::make_unique<AppState>()) {
  new_document(*state);
  state->settings_lookup = build_settings_lookup(Profile::Windows, {});
  install_app_state(std::move(state));
  host::HostState& hs = host::host_state();
  hs.main->show();
  hs.main->activateWindow();
  QApplication::processEvents();
  // The offscreen platform does not make a window shown again the active
  // window when it was its focus window before. Under Wayland the compositor
  // gives the focus a moment later, where it has a keyboard to give.
  if (!QApplication::activeWindow() &&
      (QGuiApplication::platformName() != "wayland" || !wait_active(hs.main, 1000)))
    QApplication::setActiveWindow(hs.main);
  QWidget* view0 = host::view_widget(0);
  view0->setFocus();
  QApplication::processEvents();
  host::send_view_message(0, 2031 /* SCI_SETEOLMODE */, 2 /* LF */, 0);
  return view0;
}

// The main window at its default size, holding one new document, for the
// tests that open its dialogs and panels; the state goes when the test ends.
inline constexpr int kDefaultWindowWidth = 1166, kDefaultWindowHeight = 756;
class WindowAtDefaultSize : public ::testing::Test {
 protected:
  void SetUp() override {
    show_window_with_new_document();
    host::host_state().main->resize(kDefaultWindowWidth, kDefaultWindowHeight);
    QApplication::processEvents();
  }
  void TearDown() override {
    take_app_state().reset();
    host::host_state().main->hide();
  }
};

inline std::string view_text(uint32_t view) {
  intptr_t length = host::send_view_message(view, 2006 /* SCI_GETLENGTH */, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  host::send_view_message(view, 2182 /* SCI_GETTEXT */, text.size(), reinterpret_cast<intptr_t>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// What the window's fast timer does once the views have changed: the refresh.
inline void settle() {
  QApplication::processEvents();
  host::HostState& hs = host::host_state();
  if (hs.ui_dirty) {
    hs.ui_dirty = false;
    event(6, 0, 0, nullptr);
  }
}

inline void press_key(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &up);
}

}  // namespace pellucor::testing_support
