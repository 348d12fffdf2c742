// The document map's and the tab preview's work on the editor views: view 2
// and view 5 showing a document in small print.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellucor {

struct AppState;

// The document map (view 2) shows the active tab's document.
void show_in_document_map(AppState& state);
// The tab preview: a tab's document shown in the document map and/or the
// preview window (view 5) without switching to it; the active document on
// view 5 again when it ends; and, as a tab is left by a click, the active
// view's first line and lines on screen kept in its tab.
void show_tab_preview_views(AppState& state, uint32_t pane, size_t tab, bool map, bool peek);
void end_tab_preview_views(AppState& state);
void note_preview_snapshot(AppState& state);
// The caret at a position of a pane's view, its line unfolded and scrolled to
// the middle of the view.
void goto_position_centered(AppState& state, uint32_t pane, uint64_t position);

}  // namespace pellucor
