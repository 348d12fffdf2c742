// The tab preview: the document of a hovered tab that is not on screen shown in view 5
// (and in the document map), ended by any other event.
#include "src/desktop/panels/tab_preview.h"

#include "host/host.h"
#include "src/desktop/panels/document_map.h"
#include "src/desktop/panels/preview_views.h"

namespace pellucor {

void end_tab_preview(AppState& state) {
  if (!state.preview_shown) return;
  state.preview_shown = false;
  state.preview_document = 0;
  host::show_tab_preview(0, -1, 0);
  end_tab_preview_views(state);
  sync_document_map(state);
}

void tab_preview(AppState& state, int32_t pane, int32_t tab) {
  end_tab_preview(state);
  if (tab < 0 || pane < 0 || pane > 1 || state.switcher) return;
  const Pane& p = state.panes[static_cast<size_t>(pane)];
  if (static_cast<size_t>(tab) >= p.tabs.size()) return;
  const Settings& s = state.settings;
  const bool map = s.map_peek && state.document_map_shown;
  const bool peek = s.tab_peek;
  if (!map && !peek) return;
  const uint64_t id = p.tabs[static_cast<size_t>(tab)].document;
  for (const Pane& shown : state.panes)
    if (shown.active < shown.tabs.size() && shown.tabs[shown.active].document == id) return;
  state.preview_shown = true;
  state.preview_document = id;
  show_tab_preview_views(state, static_cast<uint32_t>(pane), static_cast<size_t>(tab), map, peek);
}

void note_tab_left(AppState& state) {
  if (!state.settings.tab_peek) return;
  note_preview_snapshot(state);
}

}  // namespace pellucor
