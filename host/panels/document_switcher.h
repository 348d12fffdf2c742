// The document switcher's popup (host::show_note_window): a list in the
// middle of the main window that never takes the focus.
#pragma once

class QWidget;

namespace pellucor::host {

// The popup when it exists (null before its first showing).
QWidget* switcher_popup();
// Whether the popup shows with a selected row: the window events then give
// Ctrl's release, presses, the wheel and every key to the switcher.
bool switcher_popup_active();

}  // namespace pellucor::host
