// What the frame needs of the dialog toolkit: the incremental search bar's
// widget, its place and whether it shows.
#pragma once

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

}  // namespace pellucor::host
