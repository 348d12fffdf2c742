#include "src/startup_services.h"

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/tools/conversion_panel.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/updates/updater.h"
#include "src/export_mode.h"
#include "src/placement.h"
#include "src/desktop/updates/dll.h"
#include "src/desktop/documents_services.h"
#include "src/profile.h"
#include "src/settings_store.h"
#include "src/sync.h"
#include "src/desktop/run_command.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

namespace pellucor::seams {

Result<Settings> load_settings(const std::string& profile_folder) { return load_profile_settings(profile_folder); }

Status export_function_list(const Args& args) { return pellucor::export_function_list(args); }

void build_settings_lookup(AppState& state) {
  state.settings_lookup =
      pellucor::build_settings_lookup(state.settings.profile, state.settings.overrides);
}
void build_dll_host_options(AppState& state) { state.dll_host = pellucor::build_dll_host_options(state); }
void load_update_state(AppState& state) {
  if (!state.instance.folder.empty()) state.update_state = pellucor::load_update_state(state.instance.folder);
}
void check_plugin_config_folder(AppState& state) {
  if (state.instance.folder.empty()) return;
  state.converter = load_converter_settings(state.instance.folder, state.settings.hex_lower, state.settings.hex_spaces);
}
void load_user_languages(AppState& state) {
  if (!state.instance.folder.empty()) state.user_languages = pellucor::load_user_languages(state.instance.folder);
}
void create_ui_fonts(const std::string& face, int points) { host::create_ui_fonts(face.c_str(), points); }
void restore_window_placement(AppState& state, bool clear_maximized) {
  Placement placement = state.settings.placement;
  if (clear_maximized) placement.maximized = false;
  std::array<int32_t, 4 * kMaxMonitors> areas{};
  int32_t count = host::count_monitors(areas.data(), static_cast<int32_t>(kMaxMonitors));
  std::vector<Area> monitors;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(kMaxMonitors); ++i)
    monitors.push_back(Area{areas[4 * i], areas[4 * i + 1], areas[4 * i + 2], areas[4 * i + 3]});
  const Placement fitted = fit_placement_to_monitors(placement, monitors);
  host::set_window_placement(fitted.normal.x, fitted.normal.y, fitted.normal.width, fitted.normal.height,
                             fitted.maximized);
}
void push_ui_state(AppState& state) { pellucor::push_ui_state(state); }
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

void show_user_language_dialog(AppState& state) { pellucor::show_user_language_dialog(state, 0); }
void layout_panels(AppState& state) {
  dock_panels_at_start(state);
  // The Conversion Panel, when it was open at the last save and its plug-in
  // is on.
  if (state.settings.panels.converter && !state.no_plugin && !state.settings.disabled_plugins[1])
    show_conversion_panel(state);
}
void load_plugins(AppState& state, const Args&) { load_installed_plugins(state); }
void refresh_menus(AppState& state) { pellucor::refresh_menus(state); }
void refresh_status_bar(AppState& state) {
  if (auto refresh = document_services().refresh_status_bar) refresh(state);
}
void focus_view(AppState& state) { host::focus_view(static_cast<int32_t>(state.active_pane)); }
bool system_prefers_dark_mode() { return host::system_prefers_dark(); }

}  // namespace pellucor::seams

namespace pellucor::seams {

bool dialog_open(uint32_t kind) { return host::is_dialog_open(static_cast<int32_t>(kind)); }
void close_dialog(uint32_t kind) { host::close_dialog(static_cast<int32_t>(kind)); }
bool start_update_check(AppState& state, bool automatic) { return pellucor::start_update_check(state, !automatic); }
std::optional<std::string> activate_user_language(AppState& state) {
  if (Status committed = commit_user_language(state); !committed) return committed.text().pick(state.settings.spanish);
  return std::nullopt;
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
Settings snapshot_settings(AppState& state, bool with_placement) {
  Settings record = pellucor::snapshot_settings(state);
  // The window's own placement, when it has one, replaces the stored one.
  int32_t area[4] = {0, 0, 0, 0};
  bool maximized = false;
  if (with_placement && host::get_window_placement(area, &maximized))
    record.placement = Placement{Area{area[0], area[1], area[2], area[3]}, maximized};
  return record;
}
Status save_settings(AppState& state, const Settings& settings) {
  if (state.instance.folder.empty()) return {};  // no profile of its own: nothing to keep
  DroppedEntries dropped;
  if (Status saved = pellucor::save_settings(state.instance.folder, settings); !saved) return saved;
  if (dropped.count()) set_status_text(state, dropped_entries_note("config.json", dropped.count()).pick(state.settings.spanish));
  return {};
}
bool shared_preferences_failed(const AppState& state) {
  const SyncState* sync = owned_sync_state(state.instance.folder);
  return sync && sync->recorded_error.has_value();
}
Status write_shared_preferences(AppState& state, const Settings& settings) {
  const SyncState* sync = owned_sync_state(state.instance.folder);
  if (!sync) return {};
  DroppedEntries dropped;
  if (Status written = pellucor::write_shared_preferences(*sync, settings); !written) return written;
  if (dropped.count())
    set_status_text(state, dropped_entries_note(kPreferencesDocument, dropped.count()).pick(state.settings.spanish));
  return {};
}
void run_command(AppState& state, const std::string& name) { pellucor::run_command(state, name); }

uint32_t today_local() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

}  // namespace pellucor::seams

namespace pellucor::seams {

void show_download_progress(AppState& state) { show_update_progress(state); }
void collect_update_results(AppState& state) { collect_update_result(state); }
void send_plugin_message(AppState&, const std::optional<std::string>&) {}
void bring_main_window_to_front() { host::bring_main_window_to_front(); }
void handle_file_change_reports(AppState& state) {
  if (auto f = document_services().handle_file_change_reports) f(state);
}
void start_next_watch_pass(AppState& state) {
  if (auto f = document_services().start_next_watch_pass) f(state);
}
void set_status_text(AppState&, const std::string& text) {
  host::set_status_field(0, to_c_string(text).c_str());
}
void center_text(AppState& state, uint32_t divisor) {
  if (auto center = document_services().center_text) center(state, divisor);
}

}  // namespace pellucor::seams
