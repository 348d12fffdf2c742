#include "src/startup_services.h"

#include "src/desktop/app_state.h"
#include "src/desktop/documents_services.h"

namespace pellucor::seams {

void load_session(AppState& state, const std::string& session_file) {
  if (auto load = document_services().load_session) load(state, session_file);
}
void recover_extra_window_texts(AppState& state) {
  if (auto recover = document_services().recover_extra_window_texts) recover(state);
}
void open_from_arguments(AppState& state, const Args& args) {
  if (auto open = document_services().open_from_arguments) open(state, args);
}

void new_document(AppState& state) {
  // Without the editor views (core tests) a bare record stands for the document.
  if (auto create = document_services().new_document) return create(state);
  uint64_t id = state.next_document_id++;
  state.documents[id] = Document{id, {}};
  Pane& pane = state.panes[state.active_pane];
  pane.tabs.push_back(Tab{id});
  pane.active = pane.tabs.size() - 1;
}

void refresh_status_bar(AppState& state) {
  if (auto refresh = document_services().refresh_status_bar) refresh(state);
}

Status save_session(AppState& state, const std::string& path) {
  if (auto save = document_services().save_session) return save(state, path);
  return {};
}
Status save_session_file(AppState& state, const std::string& path) {
  if (auto save = document_services().save_session_file) return save(state, path);
  return {};
}
bool confirm_save_changes(AppState& state, uint64_t document) {
  if (auto confirm = document_services().confirm_save_changes) return confirm(state, document);
  return true;
}

void handle_file_change_reports(AppState& state) {
  if (auto f = document_services().handle_file_change_reports) f(state);
}
void start_next_watch_pass(AppState& state) {
  if (auto f = document_services().start_next_watch_pass) f(state);
}
void center_text(AppState& state, uint32_t divisor) {
  if (auto center = document_services().center_text) center(state, divisor);
}

}  // namespace pellucor::seams
