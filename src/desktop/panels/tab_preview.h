// The tab preview: while the mouse rests on a tab whose document is not on
// screen, that document shows in a small window under the tab (editor view
// 5) and, with the document map shown, in the map, without a switch. Any
// event but a focus refresh or a timer tick ends it. UI thread only.
#pragma once

#include <cstdint>

#include "src/desktop/app_state.h"

namespace pellucor {

// Event kind 33: the hovered tab changed (pane or tab -1: none). The old
// preview ends; the new one follows the settings tab_peek and map_peek.
void tab_preview(AppState& state, int32_t pane, int32_t tab);

// Ends the preview on screen, if any: the window hides and the map shows the
// active document again.
void end_tab_preview(AppState& state);

// A click on a tab (event kind 3), before its tab is activated: the tab
// being left keeps what its view shows, for the preview window's height.
void note_tab_left(AppState& state);

}  // namespace pellucor
