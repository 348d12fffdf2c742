// The two macro dialogs: Save Macro (dialog kind 13), which saves the
// recorded macro under a name with an optional shortcut, and Run a Macro
// Multiple Times (dialog kind 12), which plays the recorded macro or a saved
// one a number of times or until the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pellucor {

struct AppState;

inline constexpr int32_t kRunMacroDialogKind = 12;
inline constexpr int32_t kSaveMacroDialogKind = 13;

// Built afresh with empty boxes and shown with the focus in the name.
void show_save_macro_dialog(AppState& state);
// OK (10) saves and closes, or shows why not and stays; Cancel (99) closes.
void run_save_macro_dialog_action(AppState& state, int32_t id);

// Built with `items` in its list (macro_run_items) and shown with the focus in
// the count.
void show_run_macro_dialog(AppState& state, const std::vector<std::string>& items);
// Run (10) closes and plays, unless the count is refused; Cancel (99) closes.
void run_run_macro_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_macro_dialog_events();

}  // namespace pellucor
