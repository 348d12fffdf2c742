#include "src/desktop/routing_services.h"

#include "src/desktop/app_state.h"
#include "src/desktop/documents_services.h"

namespace pellucor::services {

// ---- tabs and panes ----
void activate_pane(AppState& state, uint32_t pane, size_t tab) {
  if (auto activate = document_services().activate_pane) return activate(state, pane, tab);
  // Without the editor views: the pane and tab become active.
  if (pane > 1 || tab >= state.panes[pane].tabs.size()) return;
  state.active_pane = pane;
  state.panes[pane].active = tab;
}
void close_tab(AppState& state, bool forced) {
  if (auto close = document_services().close_tab) close(state, forced);
}
TabBatch::TabBatch(AppState& state) : state_(state) {
  if (auto begin = document_services().begin_tab_batch) begin(state_);
}
TabBatch::~TabBatch() {
  if (auto end = document_services().end_tab_batch) end(state_);
}
void move_tab(AppState& state, size_t from, size_t to) {
  if (auto move = document_services().move_tab) move(state, from, to, false);
}
void switch_tab(AppState& state, uint32_t pane, int32_t step) {
  if (auto switch_to = document_services().switch_tab) switch_to(state, pane, step);
}
void reorder_tabs(AppState& state) {
  if (auto pin = document_services().pin_active_tab) pin(state);
}
void set_document_language(AppState& state, const std::string& language) {
  if (auto set = document_services().set_document_language) set(state, language);
}

// ---- documents and files ----
void open_paths(AppState& state, const std::string& path) {
  if (auto open = document_services().open_paths) open(state, path);
}
void open_path_list(AppState& state, const std::vector<std::string>& paths) {
  if (auto open = document_services().open_path_list) open(state, paths);
}
void open_with_dialog(AppState& state) {
  if (auto open = document_services().open_with_dialog) open(state);
}
void open_files(AppState& state) {
  if (auto open = document_services().open_all_recent_files) open(state);
}
void free_recent_entries(AppState& state) {
  if (auto empty = document_services().free_recent_entries) empty(state);
}
std::optional<std::string> recent_file_path(AppState& state, uint32_t id) {
  if (auto path = document_services().recent_file_path) return path(state, id);
  return std::nullopt;
}
bool save_document(AppState& state) {
  auto save = document_services().save_document;
  return save && save(state, false, false);
}

// ---- editor views ----
bool reveal_hidden_block(AppState& state, uint32_t pane, size_t line) {
  auto reveal = document_services().reveal_hidden_block;
  return reveal && reveal(state, pane, line);
}
void toggle_bookmark(AppState& state, uint32_t pane, size_t line) {
  if (auto toggle = document_services().toggle_bookmark) toggle(state, pane, line);
}

void highlight_at_position(AppState& state, uint32_t pane, intptr_t position) {
  if (auto select = document_services().select_between_delimiters) select(state, pane, position);
}

}  // namespace pellucor::services
