// The incremental search bar (dialog kind 15): a one-line find bar in the
// main frame that searches the active view as the user types, with its own
// text and its options kept as the `inc_*` Find preferences.
#pragma once

#include <cstdint>

namespace pellucor {

struct AppState;

inline constexpr int32_t kFindBarKind = 15;

// IDM_SEARCH_FINDINCREMENT: the selection becomes the bar's text, the bar
// opens and searches at once.
void open_find_bar(AppState& state);
// Direction 0 searches from the selection as the text is typed, 1 the next
// match, 255 the previous one; `move` selects what is found.
void find_bar(AppState& state, uint8_t direction, bool move);
// The bar's controls (event kind 10).
void run_find_bar_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_find_bar_events();

}  // namespace pellucor
