// What the frame needs of the dialog toolkit: the incremental search bar's
// widget, its place and whether it shows.
#pragma once

#include <QPointer>

#include <cstdint>
#include <vector>

class QWidget;

namespace pellucor::host {

// The widget of the bar (dialog kind 15), or null before it is created.
QWidget* search_bar_widget();
// Whether the bar is shown, and whether it sits at the top of the editor area.
bool search_bar_shown();
bool search_bar_at_top();

// The user-language dialog's widget while it is docked and shown, else null.
QWidget* docked_dialog_widget();

// The dialog windows of the registry that are shown, the incremental search
// bar left out (it lives inside the frame).
std::vector<QWidget*> shown_dialog_windows();

// Gives the controls that carry colours of their own (colour buttons, the
// search bar's not-found mark, the dialogs' report lists) the colours of the
// present light or dark mode.
void restyle_dialogs();

// An event of a dialog's control or list (kinds 10 and 38) raised for the
// logic. When the focus was in the dialog, it is kept on one of its shown
// controls: a page turned or a rebuild leaves it on no hidden field, and a
// docked dialog does not hand it to the document around it.
intptr_t raise_dialog_event(uint32_t event_kind, int32_t dialog, intptr_t value);

// After a box or a window of Qt's own closed over a dialog: the focus back on
// the control that had it, or on another shown control of that dialog.
void give_focus_back(const QPointer<QWidget>& before);

}  // namespace pellucor::host
