/*
 * Passes calls from the dispatch on to the functions of the enclosing namespace that do the work,
 * keeping no state beyond the reference a batch object holds. Where both namespaces use the same
 * name, the call is written with `pellucor::`, since a plain call would also find the wrapper
 * itself. Two wrappers narrow what they forward to by fixing trailing arguments.
 */
#include "src/desktop/routing_services.h"

#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/frame/view_commands.h"

namespace pellucor::services {

// ---- tabs and panes ----
void activate_pane(AppState& state, uint32_t pane, size_t tab) { pellucor::activate_pane(state, pane, tab); }
void close_tab(AppState& state, bool forced) { pellucor::close_tab(state, forced); }
// The batch is tied to a scope: it begins here and the destructor ends it on each way out, early
// returns included. The state must outlive this object, which holds only a reference.
TabBatch::TabBatch(AppState& state) : state_(state) { begin_tab_batch(state_); }
TabBatch::~TabBatch() { end_tab_batch(state_); }
void move_tab(AppState& state, size_t from, size_t to) { pellucor::move_tab(state, from, to, false); }
void switch_tab(AppState& state, uint32_t pane, int32_t step) { pellucor::switch_tab(state, pane, step); }
void reorder_tabs(AppState& state) { pin_active_tab(state); }
void set_document_language(AppState& state, const std::string& language) {
  pellucor::set_document_language(state, language);
}

// ---- documents and files ----
void open_paths(AppState& state, const std::string& path) { pellucor::open_paths(state, path); }
void open_path_list(AppState& state, const std::vector<std::string>& paths) { pellucor::open_path_list(state, paths); }
void open_with_dialog(AppState& state) { pellucor::open_with_dialog(state); }
void open_files(AppState& state) { open_all_recent_files(state); }
void free_recent_entries(AppState& state) { empty_recent_files(state); }
std::optional<std::string> recent_file_path(AppState& state, uint32_t id) {
  return pellucor::recent_file_path(state, id);
}
// Both flags are fixed to false, so a caller that needs another kind of save has to call
// `pellucor::save_document` directly.
bool save_document(AppState& state) { return pellucor::save_document(state, false, false); }

// ---- editor views ----
bool reveal_hidden_block(AppState& state, uint32_t pane, size_t line) {
  return pellucor::reveal_hidden_block(state, pane, line);
}
void toggle_bookmark(AppState& state, uint32_t pane, size_t line) { pellucor::toggle_bookmark(state, pane, line); }

void highlight_at_position(AppState& state, uint32_t pane, intptr_t position) {
  select_delimited_text(state, pane, position);
}

}  // namespace pellucor::services
