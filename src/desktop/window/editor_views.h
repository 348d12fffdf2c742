// The six editor views as the logic reaches them once they have started: the
// two panes' views, the spare view and the registry that proves they exist.
#pragma once

#include <cstdint>

#include "engine/src/lib.h"

namespace pellucor {

// The views that the logic works on, for the rest of the process
// (program/views_start.h, use_editor_views).
void set_document_views(const ViewRegistry& registry);
// The views; stops the program when they were never started.
const ViewRegistry& document_views();

ViewId pane_view(uint32_t pane);  // view 0 or 1
ViewId spare_view();              // view 3

}  // namespace pellucor
