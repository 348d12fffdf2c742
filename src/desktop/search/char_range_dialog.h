// The Find characters in range dialog (dialog kind 14): finds the next (or
// previous) character whose first byte, or any byte, lies in a byte range:
// the non-ASCII bytes, the ASCII bytes or a range the user types.
#pragma once

#include <cstdint>

namespace pellucor {

struct AppState;

inline constexpr int32_t kCharRangeDialogKind = 14;

void show_char_range_dialog(AppState& state);
void run_char_range_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_char_range_dialog_events();

}  // namespace pellucor
