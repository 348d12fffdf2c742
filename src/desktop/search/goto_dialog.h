// The Go To dialog (dialog kind 30): moves the caret of the active pane's view
// to a line number or a byte offset. Not modal; reopening it while it is open
// rebuilds it in place and keeps the text typed.
#pragma once

#include <cstdint>

namespace pellucor {

struct AppState;

inline constexpr int32_t kGotoDialogKind = 30;

void show_goto_dialog(AppState& state);
// The current position and the upper limit of the mode, as decimal text.
void refresh_goto_values(AppState& state);
// Radio buttons 2007 (lines) and 2008 (offsets), Go (1) and Cancel (2).
void run_goto_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_goto_dialog_events();

}  // namespace pellucor
