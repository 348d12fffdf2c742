#include "src/startup_services.h"

#include "src/desktop/app_state.h"

namespace pellucor::seams {

Result<Settings> load_settings(const std::string&) { return default_settings(); }

Status export_function_list(const Args&) {
  return failure_es("Esta compilación aún no exporta la lista de funciones.");
}

void build_settings_lookup(AppState&) {}
void build_dll_host_options(AppState&) {}
void load_update_state(AppState&) {}
void check_plugin_config_folder(AppState&) {}
void load_user_languages(AppState&) {}
void probe_text_technology(AppState&) {}
void create_ui_fonts(const std::string&, int) {}
void restore_window_placement(AppState&, bool) {}
void push_ui_state(AppState&) {}
void load_session(AppState&, const std::string&) {}
void open_from_arguments(AppState&, const Args&) {}

void new_document(AppState& state) {
  uint64_t id = state.next_document_id++;
  state.documents[id] = Document{id, {}};
  Pane& pane = state.panes[state.active_pane];
  pane.tabs.push_back(Tab{id});
  pane.active = pane.tabs.size() - 1;
}

void show_user_language_dialog(AppState&) {}
void layout_panels(AppState&) {}
void load_plugins(AppState&, const Args&) {}
void refresh_menus(AppState&) {}
void refresh_status_bar(AppState&) {}
void focus_view(AppState&) {}
void run_post_start_work(AppState&) {}
bool system_prefers_dark_mode() { return false; }

}  // namespace pellucor::seams
