// The document map's and the tab preview's work on the editor views, put in
// the document services table (src/desktop/documents_services.h).
#pragma once

namespace pellucor {

void install_preview_views();

}  // namespace pellucor
