// The Run dialog (dialog kind 7): a command line with its variables, run at
// once or saved as a Run command with a name and an optional shortcut. Both
// put the command at the front of the Run history.
#pragma once

#include <cstdint>
#include <string_view>

#include "src/result.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kRunDialogKind = 7;

// Built afresh: the most recent history entry in the command box, its list
// the whole history; shown with the focus in the command box.
void show_run_dialog(AppState& state);

// 4 chooses a program, 10 runs, 11 saves, 99 closes.
void run_run_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_run_dialog_events();

// Save: appends a Run command named `name` (trimmed) with the shortcut typed
// (empty: none) and the command text. Refused with "Indique un nombre nuevo
// para el comando." when the name is empty, holds a control character, is
// taken, or 1,000 Run commands exist; a shortcut's own refusal otherwise.
Status save_run_command(AppState& state, std::string_view name, std::string_view shortcut,
                        const std::string& command);

}  // namespace pellucor
