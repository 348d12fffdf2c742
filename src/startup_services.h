// The services that start-up calls from subsystems still being built. Each is a
// named no-op (or the least that start-up needs) until its own module replaces
// the call here; start-up itself never changes when one of them is filled in.
#pragma once

#include <optional>
#include <string>

#include "src/command_line.h"
#include "src/result.h"
#include "src/settings.h"

namespace pellucor {
struct AppState;
}

namespace pellucor::seams {

// config.json of the profile; the defaults until the settings reader lands.
Result<Settings> load_settings(const std::string& profile_folder);

// -export=functionList: the function-list parser's export of the named file.
Status export_function_list(const Args& args);

// Settings lookup of the shortcut profile and overrides; plug-in host options.
void build_settings_lookup(AppState& state);
void build_dll_host_options(AppState& state);

// Update state, plug-in configuration folder, user-defined languages.
void load_update_state(AppState& state);
void check_plugin_config_folder(AppState& state);
void load_user_languages(AppState& state);

// The interface fonts.
void create_ui_fonts(const std::string& face, int points);

// Window placement from the settings.
void restore_window_placement(AppState& state, bool clear_maximized);

// Interface flags, colours and bars pushed to the window layer.
void push_ui_state(AppState& state);

// Session restore and what the command line names.
void load_session(AppState& state, const std::string& session_file);
// The unsaved texts of extra windows that ended without quitting.
void recover_extra_window_texts(AppState& state);
void open_from_arguments(AppState& state, const Args& args);

// A new empty document in the active pane.
void new_document(AppState& state);

// Panels at start, the user-defined-language dialog.
void show_user_language_dialog(AppState& state);
void layout_panels(AppState& state);

// Plug-in slots: load, messages, start notifications.
void load_plugins(AppState& state, const Args& args);

// Menus and status bar.
void refresh_menus(AppState& state);
void refresh_status_bar(AppState& state);

// Focus the active pane's view.
void focus_view(AppState& state);

// The light/dark choice of the desktop.
bool system_prefers_dark_mode();

}  // namespace pellucor::seams

namespace pellucor::seams {

// ---- quit ----

// Dialogs of the window layer by kind (2 Preferences, 11 user languages, 29 Update).
bool dialog_open(uint32_t kind);
void close_dialog(uint32_t kind);

// Starts the automatic update check; false when it did not start.
bool start_update_check(AppState& state, bool automatic);

// Commits the open user-language dialog; an error text when it cannot.
std::optional<std::string> activate_user_language(AppState& state);

// The session snapshot with unsaved contents, and the plain session file.
Status save_session(AppState& state, const std::string& path);
Status save_session_file(AppState& state, const std::string& path);

// Asks whether to save the changes of one document; false when cancelled.
bool confirm_save_changes(AppState& state, uint64_t document);

// The settings to save, with the window placement of the window layer.
Settings snapshot_settings(AppState& state, bool with_placement);
Status save_settings(AppState& state, const Settings& settings);

// The shared preferences document; whether reading it at start met an error.
bool shared_preferences_failed(const AppState& state);
Status write_shared_preferences(AppState& state, const Settings& settings);

// Runs a command by name (the dispatcher's run_command).
void run_command(AppState& state, const std::string& name);

// Today's local date as year * 10000 + month * 100 + day.
uint32_t today_local();

}  // namespace pellucor::seams

namespace pellucor::seams {

// ---- the one-second tick ----

// Update download progress and results (steps 1 and 2 of the tick).
void show_download_progress(AppState& state);
void collect_update_results(AppState& state);

// Hands the plug-in message of a request to the loaded plug-ins.
void send_plugin_message(AppState& state, const std::optional<std::string>& message);

// Brings the main window to the front.
void bring_main_window_to_front();

// The file-change watcher: reports of the last pass, then the next pass.
void handle_file_change_reports(AppState& state);
void start_next_watch_pass(AppState& state);

// Status bar field 0.
void set_status_text(AppState& state, const std::string& text);

// Equal left and right text margins of the active view: its width / divisor.
void center_text(AppState& state, uint32_t divisor);

}  // namespace pellucor::seams
