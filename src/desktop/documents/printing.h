// The print commands of the File menu on the active document: what to print
// (the whole document, its selections, pages split at form feeds), the
// header and footer texts, and the job handed to the window layer.
// Talks to the editor views (see src/desktop/documents/documents.h).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/src/lib.h"
#include "src/desktop/app_state.h"
#include "src/printing.h"

namespace pellucor {

// Prints the active document: with the print dialog (which may print only the
// selections), or at once on the default printer. A failure is shown in a
// message box with the dialog and written to standard error without it.
void print_active_document(AppState& state, bool show_dialog);

// The text and styles of the view's ranges, in order, a line feed between two
// ranges when the first does not end a line, split at form feeds when the
// settings ask for it. None when a range cannot be read as UTF-8.
std::optional<PrintContent> build_print_content(AppState& state, ViewId view,
                                                const std::vector<std::pair<uint64_t, uint64_t>>& ranges);

// Loads the content read-only into a spare view (3 or 5) with the look of the
// active document: its language's styles, the line numbers when both
// print_numbers and numbers are on, its tab's right-to-left layout. Returns
// the content's page breaks.
std::vector<uint64_t> load_print_view(AppState& state, ViewId view, PrintContent content);

}  // namespace pellucor
