// The program's start: the command line, the profile and its one running instance, the views
// and the main window, the settings, the session and the arguments' files, the panels and plug-ins.
#include "src/desktop/program/startup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "host/host.h"
#include "src/command_line.h"
#include "src/commands.h"
#include "src/desktop/app_state.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/read_ahead.h"
#include "src/desktop/documents/recent_list.h"
#include "src/desktop/program/open_arguments.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/search/find.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/tools/conversion_panel.h"
#include "src/desktop/updates/dll.h"
#include "src/desktop/updates/updater.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/ui_state.h"
#include "src/export_mode.h"
#include "src/file_io.h"
#include "src/instance.h"
#include "src/languages.h"
#include "src/profile.h"
#include "src/styles.h"
#include "src/sync.h"
#include "src/termination.h"
#include "src/udl_profile.h"
#include "src/workers.h"

namespace pellucor {
namespace {

// One line on standard error, whatever lines the text has.
void print_error_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::cerr << "Pellucor \u00b7 " << text << "\n";
}

// The views and the main window: needed on the normal road and to show the
// error of a failed profile. A failure here ends the process.
std::optional<int> start_window(int argc, char** argv) {
  if (!host::start_window_system(argc, argv)) {
    print_error_line("No se pudo crear el editor nativo: no hay pantalla disponible");
    return 101;
  }
  if (const char* error = host::start_editor_views()) {
    print_error_line(std::string("No se pudo crear el editor nativo: ") + error);
    return 101;
  }
  if (!host::create_main_window()) {
    print_error_line("No se pudo crear la ventana principal");
    return 101;
  }
  return std::nullopt;
}

// Whether the profile has a session file to restore. Anything at that name
// counts: the session reader follows a link only to a regular file of this
// user, and sets aside whatever it cannot read (a FIFO, a folder, a socket),
// so that the snapshots of this run have a session.json to write.
bool is_session_file(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

StartTables::StartTables() {
  // The bus takes longest, and the main window waits for it.
  host::connect_session_bus();
  spawn_named_thread("pellucor-start", [] {
    host::load_font_configuration();
    commands_catalogue();
    languages_table();
    style_catalogue();
    Sha256Stream digest;
  }, thread_);
}

StartTables::~StartTables() {
  if (thread_.joinable()) thread_.join();
}

int clamp_dialog_font_size(uint64_t size) {
  if (size < 8) return 8;
  if (size > 24) return 24;
  return static_cast<int>(size);
}

std::variant<int, StartedProgram> start_program(int argc, char** argv) {
  // Termination signals end the program as a quit would, from here on.
  watch_termination_signals();
  // 1. Start time.
  const auto started = AppState::Clock::now();

  // 2. Command line.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParsedCommandLine parsed = parse_command_line(arguments);
  if (parsed.test_switch) {
    std::cerr << parsed.notice << "\n";
    return 2;
  }
  Args args = std::move(parsed.args);
  const bool spanish_hint = startup_spanish(args);

  // 3. Quick print runs as an extra instance without plug-ins or session.
  if (args.quick_print) {
    args.multi_inst = true;
    args.no_plugin = true;
    args.no_session = true;
  }

  // 4. Export mode: no profile, no window.
  if (args.export_function_list) return run_function_list_export(args, spanish_hint);

  // 5. The profile and its single running instance.
  auto resolved = resolve_profile_folder();
  Settlement settled = settle_profile_instance(args);
  if (std::holds_alternative<HandedOff>(settled)) return 0;
  // A sender whose request was not handed over says why, naming the files:
  // on standard error, and, with a display, in a box of its own (it has no
  // window; a file manager that started it shows no standard error).
  if (auto* refused = std::get_if<NotHandedOff>(&settled)) {
    std::string files;
    for (size_t i = 0; i < args.paths.size() && i < 3; ++i) files += (i ? ", " : " (") + display_path(args.paths[i]);
    if (!files.empty()) files += args.paths.size() > 3 ? ", …)" : ")";
    const std::string text = refused->failure.text.pick(spanish_hint) + files;
    print_error_line(text);
    if (host::start_window_system(argc, argv)) show_message(text);
    return 3;
  }
  if (auto* failed = std::get_if<Failure>(&settled)) {
    print_error_line(failed->text.pick(spanish_hint));
    if (auto stop = start_window(argc, argv)) return *stop;
    show_error_message(*failed, spanish_hint);
    return 3;
  }

  // A signal while the profile was settled: nothing has changed yet.
  if (termination_requested()) return 0;

  // The one file the command line opens is read while the window is made.
  ReadAhead read_ahead(std::get<ProfileInstance>(settled).loaded, args);
  // 6, 7. Editor views and the main window.
  auto tables = std::make_unique<StartTables>();
  if (auto stop = start_window(argc, argv)) return *stop;
  host::keep_dialog_history_in(std::get<ProfileInstance>(settled).folder.c_str());

  auto state = std::make_unique<AppState>();
  AppState& s = *state;
  s.instance = std::move(std::get<ProfileInstance>(settled));
  if (resolved) s.default_profile_folder = *resolved;
  // An extra window keeps its unsaved texts in a folder of its own in the
  // profile; without one it runs as before, and says so.
  if (s.instance.temp_folder && !args.quick_print) {
    if (Status kept = keep_extra_window_texts(s.instance); !kept) print_error_line(kept.text().pick(spanish_hint));
  }

  // 8. Working settings, and the recent files they keep, which the menus
  // list from the start whether or not a session or a file is opened.
  s.settings = s.instance.loaded;
  recent_files(s);
  // The Find dialog's first texts and choices, from the settings.
  build_find_state(s.find, s.settings);
  // 9. Zoom sync.
  if (s.settings.zoom_sync) s.settings.zoom[1] = s.settings.zoom[0];
  // 10. Follow the desktop's light or dark choice.
  if (s.settings.palette.follow) {
    bool dark = host::system_prefers_dark();
    if (dark != s.settings.dark) s.settings.dark = dark;
  }
  // 11-14.
  s.settings_lookup = build_settings_lookup(s.settings.profile, s.settings.overrides);
  s.dll_host = build_dll_host_options(s);
  load_update_state(s);
  load_converter_settings(s);
  if (!s.instance.folder.empty()) s.user_languages = load_user_languages(s.instance.folder);
  // 15. Assembly.
  s.created_at = AppState::Clock::now();
  s.started_at = started;
  // 16, 17. Rendering technology and the interface fonts.
  probe_text_technology(s);
  host::create_ui_fonts(s.settings.dialog_font.c_str(), clamp_dialog_font_size(s.settings.dialog_size));
  // 18. Window placement.
  const bool both_xy = args.x && args.y;
  if (!args.quick_print) restore_window_placement(s, both_xy);
  // 19. Command-line overrides for this run.
  s.title_add = args.title_add;
  s.monitoring_mode = args.monitoring_mode;
  s.help_requested = args.help;
  s.full_read_only = args.full_read_only;
  s.quick_print_run = args.quick_print;
  s.top_before_override = args.always_on_top ? static_cast<uint8_t>(s.settings.top) : 2;
  s.spanish_before_override = args.language != 2 ? static_cast<uint8_t>(s.settings.spanish) : 2;
  s.no_tabbar = args.no_tabbar;
  s.no_session = args.no_session;
  s.no_plugin = args.no_plugin;
  // 20.
  if (both_xy) host::set_window_position(*args.x, *args.y);
  // 21.
  if (args.always_on_top) s.settings.top = true;
  if (args.language != 2) s.settings.spanish = args.language == 1;
  // 22.
  push_ui_state(s);
  // A save in place cut short is found from any name of its file, and the
  // temporary file of any save cut short wherever it lies.
  if (const std::string& profile = s.instance.marker ? s.instance.folder : s.instance.profile_path; !profile.empty()) {
    set_journal_marker_folder((std::filesystem::path(profile) / "save-journals").string());
    set_temp_marker_folder((std::filesystem::path(profile) / "save-temps").string());
    remove_temps_of_saves_cut_short();
  }
  // 23. Session.
  std::string session_file = (std::filesystem::path(s.instance.folder) / "session.json").string();
  if (s.settings.session && !args.no_session && is_session_file(session_file)) load_session(s, session_file);
  // The owner of the profile brings back what extra windows left unsaved.
  if (!args.no_session && s.instance.marker && !s.instance.session_profile) recover_extra_window_texts(s);
  // And what a signal ended while no session was kept, whatever this start keeps.
  if (s.instance.marker) recover_texts_kept_at_signal(s);
  // 24, 25. What the command line names; a new document when nothing is open.
  // A long list shows the window early, counting the files it opens.
  s.show_window_for_progress = !args.quick_print;
  open_from_arguments(s, args);
  s.show_window_for_progress = false;
  if (s.documents.empty() || (s.settings.new_on_launch && !args.quick_print)) new_document(s);
  // 26. Panels.
  if (!args.quick_print) {
    if (s.settings.udl_panel.visible) show_user_language_dialog(s, 0);
    dock_panels_at_start(s);
    reopen_conversion_panel(s);
  }
  // 27. Plug-ins.
  if (!args.no_plugin) load_installed_plugins(s);
  // 28, 29.
  refresh_menus(s);
  refresh_status_bar(s);
  host::focus_view(static_cast<int32_t>(s.active_pane));
  // 30. A sync folder that could not be used: the local profile is used,
  // which a box says once the window is on the screen.
  if (!args.quick_print) {
    const SyncState* sync = owned_sync_state(s.instance.folder);
    s.sync_warning_due = sync && sync_startup_warning(*sync).has_value();
  }
  // The stored shortcuts of macros and Run commands meet the rule they met
  // when given: one that a command now owns, that an earlier entry holds or
  // that takes a key from typing is dropped, and said once.
  if (!args.quick_print) drop_refused_user_shortcuts(s);
  // 31.
  if (args.loading_time) s.loading_start = started;

  // 32. The loop's mode: a quick print never shows the window, -systemtray starts in the tray.
  return StartedProgram{std::move(state), args.quick_print ? 2 : args.system_tray ? 1 : 0, std::move(tables)};
}

}  // namespace pellucor
