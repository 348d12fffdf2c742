// The Document Map: editor view 2 in the right zone shows the active
// document in small print, scrolled along with the active pane's view; a
// click in it moves the active view to the clicked line. UI thread only.
#pragma once

#include "src/desktop/app_state.h"

namespace pellucor {

inline constexpr uint32_t kDocumentMapPanel = 44080;

// Shows the active tab's document in the map (its language, styles and
// direction), scrolled near the active view's first line. Nothing while the
// map is not shown or the active pane has no active tab.
void sync_document_map(AppState& state);

// While the map is shown: its first visible line becomes the active view's
// first visible line less 40 (0 when that is below 40).
void scroll_document_map(AppState& state);

// A click in the map (event kind 16): the active view goes to the line of the
// map's caret and takes the focus.
void follow_document_map(AppState& state);

}  // namespace pellucor
