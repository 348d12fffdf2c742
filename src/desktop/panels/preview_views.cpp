// The editor-view side of the document map (view 2) and the tab preview
// (view 5): a document attached with its language and styles in small print.
#include <algorithm>
#include <vector>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "engine/src/output.h"
#include "engine/src/visibility.h"
#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/panels/preview_views.h"

namespace pellucor {
namespace {

ViewId map_view() { return check_view_index(document_views(), 2); }
ViewId peek_view() { return check_view_index(document_views(), 5); }

constexpr uint64_t kSnapshotLimit = 0x80000;  // longer documents preview from line 0
constexpr int32_t kPreparedZoom = -10, kMostHeight = 16384;

// A document shown in view 2 or 5 with its language and direction in small
// print; the map and the tab preview leave its bookmarks and hidden-line
// marks out, having no margin to show them in.
void show_in_preview_view(AppState& state, ViewId view, const Document& document, const Tab& tab, PreviewLook look) {
  attach_document_to_view(view, document);
  apply_language_to_view(state, view, document, look);
  hide_line_markers(view);
  set_rtl_layout(view, tab.rtl);
}

}  // namespace

void show_in_document_map(AppState& state) {
  Tab* tab = active_tab(state);
  if (!tab) return;
  show_in_preview_view(state, map_view(), document_by_id(state, tab->document), *tab, PreviewLook::Map);
}

void show_tab_preview_views(AppState& state, uint32_t pane, size_t index, bool map, bool peek) {
  Tab& tab = state.panes[pane].tabs[index];
  const Document& document = document_by_id(state, tab.document);
  for (const bool to_map : {true, false}) {
    if (to_map ? !map : !peek) continue;
    const ViewId view = to_map ? map_view() : peek_view();
    show_in_preview_view(state, view, document, tab, to_map ? PreviewLook::Map : PreviewLook::Peek);
    apply_folded_lines(view, std::vector<size_t>(tab.folds.begin(), tab.folds.end()));
    uint64_t first = tab.first;
    if (!to_map) {
      std::pair<uint64_t, uint64_t> shown{0, 0};
      if (tab.preview && static_cast<uint64_t>(get_length(view)) < kSnapshotLimit) shown = *tab.preview;
      configure_peek_view(view);
      uint64_t height = 0;
      if (__builtin_mul_overflow(shown.second, static_cast<uint64_t>(text_height(view)), &height)) height = kMostHeight;
      host::show_tab_preview(static_cast<int32_t>(pane), static_cast<int32_t>(index),
                             static_cast<int32_t>(std::min<uint64_t>(height, kMostHeight)));
      first = shown.first;
    }
    const size_t lines = get_line_count(view);
    set_first_visible_line(view, static_cast<size_t>(std::min<uint64_t>(first, lines > 0 ? lines - 1 : 0)));
  }
}

void end_tab_preview_views(AppState& state) {
  if (Tab* tab = active_tab(state)) attach_document_to_view(peek_view(), document_by_id(state, tab->document));
}

// The tab being left by a click keeps what its view shows, while view 5 is
// prepared for previews.
void note_preview_snapshot(AppState& state) {
  Tab* tab = active_tab(state);
  if (!tab || get_zoom(peek_view()) != kPreparedZoom) return;
  const ViewId view = pane_view(state.active_pane);
  if (static_cast<uint64_t>(get_length(view)) < kSnapshotLimit)
    tab->preview = std::pair<uint64_t, uint64_t>{get_first_visible_line(view), lines_on_screen(view)};
  else
    tab->preview.reset();
}

void goto_position_centered(AppState&, uint32_t pane, uint64_t position) {
  goto_pos_centered(pane_view(pane), static_cast<Position>(position));
}

}  // namespace pellucor
