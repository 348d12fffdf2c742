// The Document Map panel: view 2 scrolled along with the active view, and a click in it
// that moves the active view to the clicked line.
#include "src/desktop/panels/document_map.h"

#include "host/host.h"
#include "src/desktop/panels/preview_views.h"

namespace pellucor {
namespace {

constexpr uint32_t kMapView = 2;
constexpr uint32_t kSciGetCurrentPos = 2008, kSciGotoLine = 2024, kSciGetFirstVisibleLine = 2152;
constexpr uint32_t kSciLineFromPosition = 2166, kSciEnsureVisibleEnforcePolicy = 2234;
constexpr uint32_t kSciSetFirstVisibleLine = 2613;
constexpr intptr_t kLinesAbove = 40;

bool has_active_tab(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size();
}

}  // namespace

void sync_document_map(AppState& state) {
  if (!state.document_map_shown || !has_active_tab(state)) return;
  show_in_document_map(state);
  scroll_document_map(state);
}

void scroll_document_map(AppState& state) {
  if (!state.document_map_shown || !has_active_tab(state)) return;
  const intptr_t first = host::editor_message(state.active_pane, kSciGetFirstVisibleLine, 0, 0);
  const intptr_t line = first < kLinesAbove ? 0 : first - kLinesAbove;
  if (host::editor_message(kMapView, kSciGetFirstVisibleLine, 0, 0) != line)
    host::editor_message(kMapView, kSciSetFirstVisibleLine, static_cast<uintptr_t>(line), 0);
}

void follow_document_map(AppState& state) {
  const intptr_t caret = host::editor_message(kMapView, kSciGetCurrentPos, 0, 0);
  const intptr_t line = host::editor_message(kMapView, kSciLineFromPosition, static_cast<uintptr_t>(caret), 0);
  const uint32_t view = state.active_pane;
  host::editor_message(view, kSciEnsureVisibleEnforcePolicy, static_cast<uintptr_t>(line), 0);
  host::editor_message(view, kSciGotoLine, static_cast<uintptr_t>(line), 0);
  host::focus_view(static_cast<int32_t>(view));
}

}  // namespace pellucor
