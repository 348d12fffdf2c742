// The editor-view side of the document map (view 2) and the tab preview
// (view 5): a document attached with its language and styles in small print.
// Installed with the document services when the views start.
#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "engine/src/output.h"
#include "engine/src/visibility.h"
#include "src/desktop/documents.h"
#include "src/desktop/documents_services.h"
#include "src/desktop/panels/preview_views.h"

namespace pellucor {
namespace {

ViewId map_view() { return check_view_index(document_views(), 2); }
ViewId peek_view() { return check_view_index(document_views(), 5); }

void show_in_document_map(AppState& state) {
  Tab* tab = active_tab(state);
  if (!tab) return;
  const ViewId view = map_view();
  const Document& document = document_by_id(state, tab->document);
  attach_document_to_view(view, document);
  apply_language_to_view(state, view, document, PreviewLook::Map);
  set_rtl_layout(view, tab->rtl);
}

void goto_position_centered(AppState&, uint32_t pane, uint64_t position) {
  goto_pos_centered(pane_view(pane), static_cast<Position>(position));
}

}  // namespace

void install_preview_views() {
  DocumentServices& s = document_services();
  s.show_in_document_map = &show_in_document_map;
  s.goto_position_centered = &goto_position_centered;
}

}  // namespace pellucor
