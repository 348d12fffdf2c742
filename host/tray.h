// The tray icon (QSystemTrayIcon): the window hides there when minimised or
// closed as the interface flags say, or starts there; a click on the icon or
// a choice in its menu brings it back. Where the desktop offers no tray the
// window stays as it is.
#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>

class QMenu;

namespace pellucor::host {

// The program's own icon, for the windows and the tray.
QIcon application_icon();

// The tray menu of the menu builder (operations 8 and 9).
void begin_tray_menu();
void append_tray_item(uint32_t id, const QString& label);
QMenu* tray_menu();

// Hides the main window and its shown dialogs (the search bar stays) to the
// tray; false, and nothing changed, when the desktop has no tray. The window
// comes back maximised when it was, or, when `closing` is clear, when its
// placement says so.
bool hide_to_tray(bool closing);
bool in_tray();
// Shows the window again as it was, with the dialogs hidden with it, and
// focuses the active view. Nothing when the window is not in the tray.
void restore_from_tray();
// At the end of the message loop.
void remove_tray_icon();

}  // namespace pellucor::host
