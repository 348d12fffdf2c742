// The events the main window and the editor views raise for the logic: key
// presses through the one application-wide key filter, editor notifications,
// the context menu and clicks of the views, and dropped files. The frame raises
// its tab-bar events through raise_tab_event after its own hit-testing.
#pragma once

#include <cstdint>

class QMainWindow;
class QWidget;

namespace pellucor::host {

// Installs the key filter on the application, the event filter on the main
// window and on views 0, 1 and 2, and the notification connections of views 0,
// 1, 2 and 4. Idempotent.
void install_window_events(QMainWindow* main);

// Raises a tab-bar event: 3 left button on a tab, 4 close request, 14 right
// button, 17 drag from tab a onto tab b, 21 double click on the empty bar,
// 23 pin button, 33 hovered tab changed (-1, -1 when none), 37 Ctrl/Shift wheel.
// Any other kind raises nothing. Returns the logic's answer.
intptr_t raise_tab_event(uint32_t kind, intptr_t a, intptr_t b);

// The step of kind 37 for a wheel turn over a tab bar: 1 for Ctrl, 2 for
// Shift, 3 for both, positive when the wheel turns towards the user (delta at
// most 0). 0 without Ctrl or Shift (the bar then scrolls by itself).
int32_t tab_wheel_step(bool ctrl, bool shift, int delta);

// For timer 2, before its kind 13: the first call records the keyboard
// layout (the input method's locale); each later call raises kind 40 when the
// layout differs from the recorded one, and records the new one.
void raise_layout_change();

// The dialog kind of the window holding `widget` (0 for the main window and
// its children): the dynamic property "pellucorDialogKind" of the nearest
// window that carries it.
int32_t dialog_kind_of(const QWidget* widget);

}  // namespace pellucor::host
