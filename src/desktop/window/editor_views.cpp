// The six editor views as the logic reaches them: the registry kept from the
// start, and the views of the panes and the spare view by number.
#include "src/desktop/window/editor_views.h"

namespace pellucor {
namespace {

const ViewRegistry* views = nullptr;

}  // namespace

void set_document_views(const ViewRegistry& registry) { views = &registry; }

const ViewRegistry& document_views() {
  if (!views) internal_fault("editor views not started");
  return *views;
}

ViewId pane_view(uint32_t pane) {
  if (pane >= 2) internal_fault("assertion failed: pane < 2");
  return check_view_index(document_views(), pane);
}

ViewId spare_view() { return check_view_index(document_views(), 3); }

}  // namespace pellucor
