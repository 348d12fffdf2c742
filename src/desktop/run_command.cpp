#include "src/desktop/run_command.h"

#include "src/desktop/ui_state.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "host/host.h"
#include "src/availability.h"
#include "src/commands.h"
#include "src/desktop/file_dialogs.h"
#include "src/desktop/host_calls.h"
#include "src/desktop/lifecycle.h"
#include "src/desktop/routing_services.h"
#include "src/file_io.h"
#include "src/startup_services.h"
#include "src/themes.h"

namespace pellucor {
namespace {

bool starts_with(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

const Tab* active_tab(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? &pane.tabs[pane.active] : nullptr;
}

const Document* active_document(const AppState& state) {
  const Tab* tab = active_tab(state);
  if (!tab) return nullptr;
  auto it = state.documents.find(tab->document);
  return it == state.documents.end() ? nullptr : &it->second;
}

bool spanish(const AppState& state) { return state.settings.spanish; }

void show_text(std::string_view text) { show_message(text); }

std::string parent_folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool path_exists(const std::string& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0;
}

std::string profile_file(const AppState& state, std::string_view name) {
  std::string folder = state.instance.folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + std::string(name);
}

// ---- table A ----

void edit_context_menu(AppState& state) {
  std::string path = profile_file(state, "contextMenu.xml");
  if (!path_exists(path)) {
    std::string contents = services::context_menu_template();
    if (contents.empty()) return;  // no template in this build: nothing is written or opened
    Status written = services::save_document_file(path, contents);
    if (!written) {
      show_error_message(written.error(), spanish(state));
      return;
    }
  }
  services::open_paths(state, path);
}

// All or nothing: the first file that cannot be read or stored is reported and
// no theme of the choice is applied.
void import_style_themes(AppState& state) {
  std::vector<std::string> paths = ask_open_path_in_folder(
      spanish(state) ? "Importar una copia de los temas XML" : "Import copies of XML themes", "", spanish(state));
  if (paths.empty()) return;
  StyleSettings styles = style_settings_of(state.settings);
  Status imported = import_theme_files(styles, paths);
  if (!imported) {
    show_text(imported.text().pick(spanish(state)));
    return;
  }
  keep_style_settings(state.settings, styles);
  seams::apply_preferences(state);
  services::show_style_configurator(state);
}

bool run_before_macro_gate(AppState& state, std::string_view name) {
  if (name == "IDM_SETTING_EDITCONTEXTMENU") {
    edit_context_menu(state);
  } else if (name == "IDM_SETTING_IMPORTSTYLETHEMES") {
    import_style_themes(state);
  } else if (name == "IDM_SETTING_IMPORTPLUGIN") {
    services::install_plugin_dll(state);
  } else {
    return false;
  }
  return true;
}

// ---- table B ----

void set_recording(AppState& state, bool on) {
  MacroRecording& macro = state.macro;
  if (on) {
    macro.steps.clear();
    macro.playing = macro.saved = macro.pending_cr = false;
  }
  macro.recording = on;
  for (uint32_t view = 0; view < 2; ++view) host::editor_message(view, on ? 3001 : 3002, 0, 0);  // SCI_START/STOPRECORD
}

void run_macro_command(AppState& state, std::string_view name) {
  if (name == "MACRO_TRIM_SAVE") {
    run_command(state, "IDM_EDIT_TRIMTRAILING");
    run_command(state, "IDM_FILE_SAVE");
  } else if (name == "IDM_MACRO_STARTRECORDINGMACRO" || name == "IDM_MACRO_STOPRECORDINGMACRO" ||
             name == "IDC_EDIT_TOGGLEMACRORECORDING") {
    set_recording(state, !state.macro.recording);
  } else if (name == "IDM_MACRO_PLAYBACKRECORDEDMACRO") {
    services::play_macro_steps(state, state.macro.steps, 1, false);
  } else if (name == "IDM_MACRO_SAVECURRENTMACRO") {
    services::show_save_macro_dialog(state);
  } else if (name == "IDM_MACRO_RUNMULTIMACRODLG") {
    services::show_run_macro_dialog(state, macro_run_items(state));
  } else if (name == "IDM_SETTING_SHORTCUT_MAPPER_MACRO") {
    services::show_shortcut_mapper(state, 1);
  }
}

// ---- table C ----

int external_view_kind(std::string_view name) {
  static constexpr std::string_view kKinds[] = {"IDM_FILE_OPEN_DEFAULT_VIEWER", "IDM_FILE_OPEN_CMD",
                                                "IDM_FILE_OPEN_POWERSHELL",     "IDM_VIEW_IN_CHROME",
                                                "IDM_VIEW_IN_FIREFOX",          "IDM_VIEW_IN_EDGE",
                                                "IDM_VIEW_IN_IE"};
  for (int kind = 0; kind < 7; ++kind)
    if (kKinds[kind] == name) return kind;
  return -1;
}

bool is_http_url(std::string_view url) { return starts_with(url, "https://") || starts_with(url, "http://"); }

void open_fixed_address(const char* url) {
  if (is_http_url(url)) services::open_web_link(url);
}

void open_external_view(AppState& state, int kind) {
  const Document* document = active_document(state);
  if (!document || document->path.empty()) return;
  std::string path = document->path;
  if (kind == 1 || kind == 2) {
    path = parent_folder(path);
    if (path.empty()) {
      show_text("Ruta de archivo inválida.");
      return;
    }
  }
  if (auto error = services::open_with_default_app(path, kind, spanish(state))) show_text(*error);
}

void open_in_new_instance(AppState& state, bool go) {
  const Document* document = active_document(state);
  if (!document) return;
  bool unsaved = document->path.empty() || document->modified || document->format_dirty ||
                 host::editor_message(state.active_pane, 2159 /* SCI_GETMODIFY */, 0, 0) != 0;
  if (unsaved && !services::save_document(state)) return;
  document = active_document(state);
  if (!document || document->path.empty()) {
    show_text("Guarde el documento antes de abrir otra instancia.");
    return;
  }
  if (auto error = services::spawn_external_program(state, {document->path})) {
    show_text(*error);
    return;
  }
  if (go) services::close_tab(state, false);
}

void validate_shortcuts_xml(AppState& state) {
  auto path = services::ask_open_path("Validar shortcuts.xml");
  if (!path) return;
  Settings copy = state.settings;
  auto warnings = services::import_shortcuts_xml(copy, *path);
  if (!warnings) {
    show_text(warnings.text().pick(spanish(state)));
    return;
  }
  std::string text = "XML leído sin aplicar cambios.\n" + std::to_string(warnings->size()) + " avisos.\n";
  for (size_t i = 0; i < warnings->size(); ++i) text += (i ? "\n" : "") + (*warnings)[i];
  message_box("Pellucor", text, {"OK"}, 0);
}

void web_search(AppState& state, const char* base) {
  std::string url = std::string(base) + services::percent_encode_query(services::selection_or_word_at_caret(state));
  services::open_web_link(url);
}

void run_help_or_tool(AppState& state, std::string_view name) {
  if (int kind = external_view_kind(name); kind >= 0) return open_external_view(state, kind);
  if (name == "IDM_HOMESWEETHOME") return open_fixed_address(kHomePage);
  if (name == "IDM_PROJECTPAGE") return open_fixed_address(kProjectPage);
  if (name == "IDM_ONLINEDOCUMENT") return open_fixed_address(kOnlineDocument);
  if (name == "IDM_FORUM") return open_fixed_address(kForum);
  if (name == "RUN_PHP") return web_search(state, kPhpSearch);
  if (name == "RUN_WIKI") return web_search(state, kWikiSearch);
  if (name == "IDM_EXECUTE") return services::show_run_dialog(state);
  if (name == "IDM_SETTING_SHORTCUT_MAPPER_RUN") return services::show_shortcut_mapper(state, 2);
  if (name == "IDM_EXECUTE_VALIDATE_SHORTCUTSXML") return validate_shortcuts_xml(state);
  if (name == "IDM_VIEW_LOAD_IN_NEW_INSTANCE") return open_in_new_instance(state, false);
  if (name == "IDM_VIEW_GOTO_NEW_INSTANCE") return open_in_new_instance(state, true);
  if (name == "RUN_SELECTED" || name == "IDM_EDIT_OPENSELECTEDFILETOEDIT" ||
      name == "IDM_EDIT_OPENSELECTEDFILEFOLDERINEXPLORER") {
    auto path = services::open_selected_path(state);
    if (!path) return show_text(path.text().pick(spanish(state)));
    if (name == "RUN_SELECTED") {
      if (auto error = services::spawn_external_program(state, {*path})) show_text(*error);
    } else if (name == "IDM_EDIT_OPENSELECTEDFILETOEDIT") {
      services::open_paths(state, *path);
    } else {
      services::reveal_in_explorer(display_path(*path));
    }
  }
}

// ---- steps 8 to 13 ----

void run_plugin_name(AppState& state, std::string_view name) {
  if (state.no_plugin) return;
  const Command* command = command_entry_by_name(name);
  if (!command) return;
  auto slot = plugin_slot_of_number(command->num);
  if (!slot || state.settings.disabled_plugins[static_cast<size_t>(*slot)]) return;
  std::string key(name.substr(11));
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  services::run_builtin_plugin(state, key);
}

void open_profile_folder(AppState& state, std::string_view name) {
  std::string folder = profile_file(state, name);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    show_error_message(system_failure(error.value(), folder), spanish(state));
    return;
  }
  services::reveal_in_explorer(display_path(folder));
}

void new_and_paste(AppState& state) {
  const Document* document = active_document(state);
  bool reuse = document && document->path.empty() &&
               host::editor_message(state.active_pane, 2006 /* SCI_GETLENGTH */, 0, 0) == 0 &&
               host::editor_message(state.active_pane, 2140 /* SCI_GETREADONLY */, 0, 0) == 0;
  if (!reuse) seams::new_document(state);
  std::string text = services::paste_text();
  if (!text.empty())
    host::editor_message(state.active_pane, 2170 /* SCI_REPLACESEL */, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

bool run_table_d(AppState& state, std::string_view name) {
  if (name == "IDM_PINTAB") services::reorder_tabs(state);
  else if (name == "IDM_FORMAT_TODOS") services::convert_line_ends(state, 0);
  else if (name == "IDM_FORMAT_TOMAC") services::convert_line_ends(state, 1);
  else if (name == "IDM_FORMAT_TOUNIX") services::convert_line_ends(state, 2);
  else if (name == "IDM_LANG_USER_DLG") services::toggle_user_language_dialog(state);
  else if (name == "IDM_LANG_OPENUDLDIR") open_profile_folder(state, "userDefineLangs");
  else if (name == "IDM_SETTING_OPENPLUGINSDIR") open_profile_folder(state, "plugins");
  else if (name == "IDM_WINDOW_MRU_FIRST") services::activate_pane(state, state.active_pane, 0);
  else if (name == "IDM_SETTING_PLUGINADM") services::show_plugins_admin(state);
  else if (name == "IDM_SYSTRAYPOPUP_CLOSE") quit_application(state);
  else if (name == "IDM_SETTING_PREFERENCE") services::build_preference_pages(state, 0);
  else if (name == "IDM_SYSTRAYPOPUP_NEWDOC") seams::new_document(state);
  else if (name == "IDM_LANGSTYLE_CONFIG_DLG") services::toggle_style_configurator(state);
  else if (name == "IDM_SYSTRAYPOPUP_ACTIVATE") host::focus_view(static_cast<int32_t>(state.active_pane));
  else if (name == "IDM_SYSTRAYPOPUP_OPENFILE") services::open_with_dialog(state);
  else if (name == "IDM_SETTING_SHORTCUT_MAPPER") services::show_shortcut_mapper(state, 0);
  else if (name == "IDM_SYSTRAYPOPUP_NEW_AND_PASTE") new_and_paste(state);
  else if (name == "IDM_LANG_UDLCOLLECTION_PROJECT_SITE") services::open_web_link(kUdlCollection);
  else return false;
  return true;
}

bool run_table_e(AppState& state, std::string_view name) {
  if (name == "IDC_NEXT_DOC") services::step_document_switcher(state, 1);
  else if (name == "IDC_PREV_DOC") services::step_document_switcher(state, -1);
  else if (name == "IDM_UPDATE_ZID") seams::start_update_check(state, false);
  else if (name == "IDM_WINDOW_WINDOWS") services::show_windows_dialog(state);
  else if (name == "IDM_CONFUPDATERPROXY") services::show_proxy_dialog(state);
  else if (name == "IDM_CMDLINEARGUMENTS") show_command_line_help(spanish(state));
  else if (name == "IDM_OPEN_ALL_RECENT_FILE") services::open_files(state);
  else if (name == "IDM_CLEAN_RECENT_FILE_LIST") {
    services::free_recent_entries(state);
    seams::refresh_menus(state);
  } else if (name == "IDM_FOCUS_ON_FOUND_RESULTS") services::show_results_panel(state);
  else return false;
  return true;
}

}  // namespace

MacroAvailability macro_gate(const AppState& state, std::string_view name) {
  MacroContext context{state.macro, state.settings.macros.size(),
                       command_removed(state.settings.shortcut_names, "MACRO_TRIM_SAVE")};
  return macro_command_availability(context, name);
}

bool read_only_guard(const AppState& state, std::string_view name) {
  const Document* document = active_document(state);
  bool read_only_toggle = name == "IDM_EDIT_TOGGLEREADONLY" || name == "IDM_EDIT_SETREADONLYFORALLDOCS" ||
                          name == "IDM_EDIT_CLEARREADONLYFORALLDOCS";
  if (document && document->monitoring && read_only_toggle) return true;
  if (state.full_read_only == 2) {
    static constexpr std::string_view kForbidden[] = {"IDM_FILE_SAVE",     "IDM_FILE_SAVEAS",   "IDM_FILE_SAVEALL",
                                                      "IDM_FILE_SAVECOPYAS", "IDM_FILE_RENAME", "IDM_FILE_DELETE",
                                                      "IDM_EDIT_TOGGLESYSTEMREADONLY"};
    if (read_only_toggle) return true;
    for (std::string_view forbidden : kForbidden)
      if (forbidden == name) return true;
  }
  return false;
}

void run_command(AppState& state, const std::string& name) {
  // 1. Removed by the user.
  if (command_removed(state.settings.shortcut_names, name)) return;
  // 2. The read-only guard, when there is an active document.
  if (active_tab(state) && read_only_guard(state, name)) return;
  // 3. Names handled before the macro gate.
  if (run_before_macro_gate(state, name)) return;
  // 4. The macro gate.
  switch (macro_gate(state, name)) {
    case MacroAvailability::Unavailable:
      return;
    case MacroAvailability::Available:
      run_macro_command(state, name);
      return;
    case MacroAvailability::NotMacro:
      break;
  }
  // 5. Help, web and instance commands.
  if (is_help_or_tool_command(name)) {
    run_help_or_tool(state, name);
    return;
  }
  // 6. Recording, before the command runs.
  if (state.macro.recording) {
    if (name == "IDM_EDIT_DUP_LINE") append_macro_step(state.macro, Step::command("SCI_LINEDUPLICATE"));
    append_macro_step(state.macro, Step::command(name));
  }
  // 7. Editor messages.
  if (starts_with(name, "SCI_")) {
    if (name == "SCI_NEWLINE")
      services::insert_newline(state);
    else
      host::run_editor_command(state.active_pane, name.c_str());
    return;
  }
  // 8. Plug-in commands.
  if (starts_with(name, "PLUGIN_CMD_")) return run_plugin_name(state, name);
  // 9. Digests.
  if (starts_with(name, "IDM_TOOL_")) return services::show_digest_dialog(state, name.substr(9));
  // 10. Encodings.
  if (auto encoding = encoding_of_format_command(name)) {
    services::reinterpret_encoding(state, *encoding, name.find("_CONV2_") != std::string::npos);
    return;
  }
  // 11. Group prefixes.
  if (starts_with(name, "IDM_FILE_")) return services::run_file_command(state, name.substr(9));
  if (starts_with(name, "IDM_EDIT_")) return services::run_edit_command(state, name.substr(9));
  if (starts_with(name, "IDM_VIEW_")) return services::run_view_command(state, name.substr(9));
  if (name.size() >= 11 && starts_with(name, "IDM_SEARCH_")) return services::run_search_command(state, name.substr(11));
  // 12. Single names, the Document List and the tab sorting.
  if (run_table_d(state, name)) return;
  if (starts_with(name, "IDM_DOCLIST_")) return services::document_list_command(state, name);
  if (starts_with(name, "IDM_WINDOW_SORT_")) return services::sort_tabs(state, name.substr(16));
  if (run_table_e(state, name)) return;
  // 13. Languages.
  if (starts_with(name, "IDM_LANG_")) services::set_document_language(state, name);
}

void run_quick_action(AppState& state, intptr_t field) {
  switch (field) {
    case 0:
      services::show_style_configurator(state);
      break;
    case 1:
      services::run_view_command(state, "SUMMARY");
      break;
    case 2:
      services::show_goto_dialog(state);
      break;
    case 3:
    case 4:
      services::build_preference_pages(state, 7);
      break;
    case 5:
      host::run_editor_command(state.active_pane, "SCI_EDITTOGGLEOVERTYPE");
      break;
    default:
      break;
  }
}

std::vector<std::string> macro_run_items(const AppState& state) {
  std::vector<std::string> items;
  const bool es = spanish(state);
  if (!state.macro.steps.empty()) items.push_back(es ? "Macro grabada" : "Current recorded macro");
  for (const SavedMacro& macro : state.settings.macros) items.push_back(macro.name);
  auto trim = state.settings.shortcut_names.find("MACRO_TRIM_SAVE");
  if (trim == state.settings.shortcut_names.end())
    items.push_back("Trim Trailing Space and Save");
  else if (trim->second)
    items.push_back(*trim->second);
  return items;
}

Status save_recorded_macro(AppState& state, std::string_view name_text, std::string_view shortcut_text) {
  std::string name(trim_unicode_space(name_text));
  std::vector<SavedMacro>& macros = state.settings.macros;
  bool taken = false;
  for (const SavedMacro& macro : macros) taken = taken || macro.name == name;
  if (name.empty() || name.find_first_of("\n\r\t") != std::string::npos || taken || macros.size() >= kMaxSavedMacros)
    return failure_es("Escriba un nombre único válido.");
  std::map<ShortcutCode, std::string> bound;
  for (const auto& [code, command] : state.settings_lookup.keys) bound[code] = command;
  auto key = parse_user_shortcut(shortcut_text, state.settings.profile, bound, macros,
                                 state.settings.user_commands);
  if (!key) return key.error();
  macros.push_back(SavedMacro{MenuPlacement{}, name, *key, state.macro.steps});
  state.macro.saved = true;
  seams::refresh_menus(state);
  Status saved = seams::save_settings(state, seams::snapshot_settings(state, true));
  if (!saved) show_error_message(saved.error(), spanish(state));
  return {};
}

Status run_macro_several_times(AppState& state, size_t item, uint64_t count, bool until_end) {
  if (!until_end && (count < 1 || count > 1000000)) return failure_es("Indique el número de repeticiones.");
  const bool recorded = !state.macro.steps.empty();
  const std::vector<SavedMacro>& macros = state.settings.macros;
  if (recorded && item == 0) {
    services::play_macro_steps(state, state.macro.steps, count, until_end);
    return {};
  }
  size_t saved = recorded ? item - 1 : item;
  if (saved < macros.size()) {
    services::play_macro_steps(state, macros[saved].steps, count, until_end);
    return {};
  }
  run_command(state, "MACRO_TRIM_SAVE");
  return {};
}

}  // namespace pellucor
