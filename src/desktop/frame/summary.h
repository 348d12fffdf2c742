// The document summary box of the active document (the View menu's Summary
// and a click on the status bar's document-size field). Talks to the editor
// views: reached through the view commands.
#pragma once

namespace pellucor {

struct AppState;

// The message box "Summary" / "Resumen" with the facts of the active pane's
// document; nothing when the pane shows no document.
void show_document_summary(AppState& state);

}  // namespace pellucor
