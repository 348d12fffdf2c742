// Command dispatch by name (the user's removals, the read-only guard, the macro gate, the
// registry) and the commands it carries out itself: macros, help, web and instance commands.
#include "src/desktop/run_command.h"

#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/panels/document_switcher.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/search/results_panel.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "host/host.h"
#include "src/availability.h"
#include "src/commands.h"
#include "src/encodings.h"
#include "src/editor_commands.h"
#include "src/desktop/search/char_range_dialog.h"
#include "src/desktop/window/clipboard.h"
#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/updates/plugin_admin.h"
#include "src/desktop/shortcuts/shortcut_mapper.h"
#include "src/desktop/styles/style_configurator.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/tools/external.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_bar.h"
#include "src/desktop/search/goto_dialog.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/program/lifecycle.h"
#include "src/desktop/window/online.h"
#include "src/desktop/window/shell_services.h"
#include "src/desktop/updates/updater.h"
#include "src/file_io.h"
#include "src/themes.h"
#include "src/context_menu.h"
#include "src/instance.h"
#include "src/desktop/editing/edit_commands.h"
#include "src/desktop/frame/summary.h"
#include "src/desktop/macros/macro_dialogs.h"
#include "src/desktop/editing/lines.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"

namespace pellucor {
namespace {

bool starts_with(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

const Tab* active_tab(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? &pane.tabs[pane.active] : nullptr;
}

// The document of the active tab, or null when there is none.
const Document* active_document_or_null(const AppState& state) {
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
    std::string contents(context_menu_template_xml());
    if (contents.empty()) return;  // no template in this build: nothing is written or opened
    Status written = write_file_atomically(path, contents, ExpectedDisk::absent());
    if (!written) {
      show_error_message(written.error(), spanish(state));
      return;
    }
  }
  open_paths(state, path);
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
  apply_preferences(state);
  open_style_configurator_after_import(state);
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
    play_macro(state, state.macro.steps, 1, false);
  } else if (name == "IDM_MACRO_SAVECURRENTMACRO") {
    show_save_macro_dialog(state);
  } else if (name == "IDM_MACRO_RUNMULTIMACRODLG") {
    show_run_macro_dialog(state, macro_run_items(state));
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

void open_external_view(AppState& state, int kind) {
  const Document* document = active_document_or_null(state);
  if (!document || document->path.empty()) return;
  std::string path = document->path;
  if (kind == 1 || kind == 2) {
    path = parent_folder(path);
    if (path.empty()) {
      show_text("Ruta de archivo inválida.");
      return;
    }
  }
  if (auto error = open_with_default_app(path, kind, spanish(state))) show_text(*error);
}

// Starts another instance of the program on the same profile, without its
// session, with the arguments; the failure text in the interface language.
std::optional<std::string> start_new_instance(const AppState& state, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"-multiInst", "-nosession", "--profile", display_path(state.instance.folder), "--"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  if (Status started = start_own_program(args); !started) return started.text().pick(state.settings.spanish);
  return std::nullopt;
}

void open_in_new_instance(AppState& state, bool go) {
  const Document* document = active_document_or_null(state);
  if (!document) return;
  bool unsaved = document->path.empty() || document->modified || document->format_dirty ||
                 host::editor_message(state.active_pane, 2159 /* SCI_GETMODIFY */, 0, 0) != 0;
  if (unsaved && !save_document(state, false, false)) return;
  document = active_document_or_null(state);
  if (!document || document->path.empty()) {
    show_text("Guarde el documento antes de abrir otra instancia.");
    return;
  }
  if (auto error = start_new_instance(state, {document->path})) {
    show_text(*error);
    return;
  }
  if (go) close_tab(state, false);
}

void web_search(AppState& state, const char* base) {
  open_web_link(std::string(base) + percent_encode_query(selection_or_word_at_caret(state)));
}

void run_help_or_tool(AppState& state, std::string_view name) {
  if (int kind = external_view_kind(name); kind >= 0) return open_external_view(state, kind);
  if (name == "IDM_HOMESWEETHOME") return open_web_link(kHomePage);
  if (name == "IDM_PROJECTPAGE") return open_web_link(kProjectPage);
  if (name == "IDM_ONLINEDOCUMENT") return open_web_link(kOnlineDocument);
  if (name == "IDM_FORUM") return open_web_link(kForum);
  if (name == "RUN_PHP") return web_search(state, kPhpSearch);
  if (name == "RUN_WIKI") return web_search(state, kWikiSearch);
  if (name == "IDM_VIEW_LOAD_IN_NEW_INSTANCE") return open_in_new_instance(state, false);
  if (name == "IDM_VIEW_GOTO_NEW_INSTANCE") return open_in_new_instance(state, true);
  if (name == "RUN_SELECTED" || name == "IDM_EDIT_OPENSELECTEDFILETOEDIT" ||
      name == "IDM_EDIT_OPENSELECTEDFILEFOLDERINEXPLORER") {
    auto path = open_selected_path(state);
    if (!path) return show_text(path.text().pick(spanish(state)));
    if (name == "RUN_SELECTED") {
      if (auto error = start_new_instance(state, {*path})) show_text(*error);
    } else if (name == "IDM_EDIT_OPENSELECTEDFILETOEDIT") {
      open_paths(state, *path);
    } else {
      reveal_in_file_manager(display_path(*path));
    }
  }
}

// ---- single names ----

void open_profile_folder(AppState& state, std::string_view name) {
  std::string folder = profile_file(state, name);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    show_error_message(system_failure(error.value(), folder), spanish(state));
    return;
  }
  reveal_in_file_manager(display_path(folder));
}

void new_and_paste(AppState& state) {
  const Document* document = active_document_or_null(state);
  bool reuse = document && document->path.empty() &&
               host::editor_message(state.active_pane, 2006 /* SCI_GETLENGTH */, 0, 0) == 0 &&
               host::editor_message(state.active_pane, 2140 /* SCI_GETREADONLY */, 0, 0) == 0;
  if (!reuse) new_document(state);
  std::string text = paste_text();
  if (!text.empty())
    host::editor_message(state.active_pane, 2170 /* SCI_REPLACESEL */, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

void run_table_d(AppState& state, std::string_view name) {
  if (name == "IDM_PINTAB") pin_active_tab(state);
  else if (name == "IDM_FORMAT_TODOS") convert_line_ends(state, 0);
  else if (name == "IDM_FORMAT_TOMAC") convert_line_ends(state, 1);
  else if (name == "IDM_FORMAT_TOUNIX") convert_line_ends(state, 2);
  else if (name == "IDM_LANG_OPENUDLDIR") open_profile_folder(state, "userDefineLangs");
  else if (name == "IDM_SETTING_OPENPLUGINSDIR") open_profile_folder(state, "plugins");
  else if (name == "IDM_WINDOW_MRU_FIRST") activate_pane(state, state.active_pane, 0);
  else if (name == "IDM_SYSTRAYPOPUP_CLOSE") quit_application(state);
  else if (name == "IDM_SYSTRAYPOPUP_NEWDOC") new_document(state);
  else if (name == "IDM_SYSTRAYPOPUP_ACTIVATE") host::focus_view(static_cast<int32_t>(state.active_pane));
  else if (name == "IDM_SYSTRAYPOPUP_OPENFILE") open_with_dialog(state);
  else if (name == "IDM_SYSTRAYPOPUP_NEW_AND_PASTE") new_and_paste(state);
  else if (name == "IDM_LANG_UDLCOLLECTION_PROJECT_SITE") open_web_link(kUdlCollection);
}

// About: the product, its version and what it is (a Spanish-only text).
void show_about() {
  message_box("Pellucor", std::string("Pellucor ") + PELLUCOR_VERSION + "\nEditor de texto y de código fuente.", {"OK"},
              0);
}

// Debug Info: what a bug report needs to know about this run.
void show_debug_info(const AppState& state) {
  const bool es = spanish(state);
  std::string text = std::string("Pellucor ") + PELLUCOR_VERSION + " (" + __DATE__ + ")\n";
  text += (es ? "Perfil: " : "Profile: ") + display_path(state.instance.folder) + "\n";
  text += (es ? "Página de códigos ANSI: " : "ANSI code page: ") + std::to_string(ansi_code_page()) + "\n";
  text += (es ? "Documentos abiertos: " : "Open documents: ") + std::to_string(state.documents.size());
  message_box(es ? "Información de depuración" : "Debug Info", text, {"OK"}, 0);
}

void run_table_e(AppState& state, std::string_view name) {
  if (name == "IDM_CMDLINEARGUMENTS") show_command_line_help(spanish(state));
  else if (name == "IDM_ABOUT") show_about();
  else if (name == "IDM_DEBUGINFO") show_debug_info(state);
  else if (name == "IDM_OPEN_ALL_RECENT_FILE") open_all_recent_files(state);
  else if (name == "IDM_CLEAN_RECENT_FILE_LIST") {
    empty_recent_files(state);
    refresh_menus(state);
  }
}

}  // namespace

bool command_removed(const std::map<std::string, std::optional<std::string>>& shortcut_names, std::string_view name) {
  auto it = shortcut_names.find(std::string(name));
  return it != shortcut_names.end() && !it->second;
}

MacroAvailability macro_gate(const AppState& state, std::string_view name) {
  MacroContext context{state.macro, state.settings.macros.size(),
                       command_removed(state.settings.shortcut_names, "MACRO_TRIM_SAVE")};
  return macro_command_availability(context, name);
}

bool read_only_guard(const AppState& state, std::string_view name) {
  const Document* document = active_document_or_null(state);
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
  // A name with no handler is not implemented: nothing runs.
  const CommandEntry* found = find_command_handler(name);
  if (!found) return;
  // The handler may run other commands: keep this entry's own copy.
  const CommandEntry entry = *found;
  // 3. Names handled before the macro gate.
  if (entry.stage == CommandStage::Early) return entry.run(state, name);
  // 4. The macro gate.
  switch (macro_gate(state, name)) {
    case MacroAvailability::Unavailable:
      return;
    case MacroAvailability::Available:
      return entry.run(state, name);
    case MacroAvailability::NotMacro:
      break;
  }
  // 5. Help, web and instance commands.
  if (entry.stage == CommandStage::Tool) return entry.run(state, name);
  // 6. Recording, before the command runs.
  if (state.macro.recording) {
    if (name == "IDM_EDIT_DUP_LINE") append_macro_step(state.macro, Step::command("SCI_LINEDUPLICATE"));
    append_macro_step(state.macro, Step::command(name));
  }
  entry.run(state, name);
}

bool command_available(const AppState& state, std::string_view name) {
  AvailabilityState availability{state.update_state.has_value(), state.no_plugin, state.settings.disabled_plugins};
  return is_command_available(availability, name) && command_has_handler(name);
}

void run_quick_action(AppState& state, intptr_t field) {
  switch (field) {
    case 0:
      open_style_configurator(state);
      break;
    case 1:
      show_document_summary(state);
      break;
    case 2:
      show_goto_dialog(state);
      break;
    case 3:
    case 4:
      build_preference_pages(state, 7);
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
  refresh_menus(state);
  save_settings_with_placement_now(state);
  return {};
}

Status run_macro_several_times(AppState& state, size_t item, uint64_t count, bool until_end) {
  if (!until_end && (count < 1 || count > 1000000)) return failure_es("Indique el número de repeticiones.");
  const bool recorded = !state.macro.steps.empty();
  const std::vector<SavedMacro>& macros = state.settings.macros;
  if (recorded && item == 0) {
    play_macro(state, state.macro.steps, count, until_end);
    return {};
  }
  size_t saved = recorded ? item - 1 : item;
  if (saved < macros.size()) {
    play_macro(state, macros[saved].steps, count, until_end);
    return {};
  }
  run_command(state, "MACRO_TRIM_SAVE");
  return {};
}

void register_core_commands() {
  // The editor's own commands by name; Enter goes through auto-indent.
  register_command_family(
      "SCI_",
      [](AppState& state, std::string_view name) {
        if (name == "SCI_NEWLINE") return insert_newline(state);
        host::run_editor_command(state.active_pane, std::string(name).c_str());
      },
      [](std::string_view name) { return sci_command_number(name).has_value(); });
  // Before the macro gate.
  register_commands([](AppState& state, std::string_view) { edit_context_menu(state); },
                    {"IDM_SETTING_EDITCONTEXTMENU"}, CommandStage::Early);
  register_commands([](AppState& state, std::string_view) { import_style_themes(state); },
                    {"IDM_SETTING_IMPORTSTYLETHEMES"}, CommandStage::Early);
  // The macro commands.
  register_commands(&run_macro_command,
                    {"MACRO_TRIM_SAVE", "IDM_MACRO_STARTRECORDINGMACRO", "IDM_MACRO_STOPRECORDINGMACRO",
                     "IDC_EDIT_TOGGLEMACRORECORDING", "IDM_MACRO_PLAYBACKRECORDEDMACRO", "IDM_MACRO_SAVECURRENTMACRO",
                     "IDM_MACRO_RUNMULTIMACRODLG"},
                    CommandStage::Macro);
  // Help and instance commands.
  register_commands(&run_help_or_tool,
                    {"IDM_HOMESWEETHOME", "IDM_PROJECTPAGE", "IDM_ONLINEDOCUMENT", "IDM_FORUM", "RUN_PHP", "RUN_WIKI",
                     "RUN_SELECTED", "IDM_EDIT_OPENSELECTEDFILETOEDIT", "IDM_EDIT_OPENSELECTEDFILEFOLDERINEXPLORER",
                     "IDM_VIEW_LOAD_IN_NEW_INSTANCE", "IDM_VIEW_GOTO_NEW_INSTANCE", "IDM_FILE_OPEN_DEFAULT_VIEWER",
                     "IDM_FILE_OPEN_CMD", "IDM_FILE_OPEN_POWERSHELL", "IDM_VIEW_IN_CHROME", "IDM_VIEW_IN_FIREFOX",
                     "IDM_VIEW_IN_EDGE", "IDM_VIEW_IN_IE"},
                    CommandStage::Tool);
  // Single names.
  register_commands(&run_table_d,
                    {"IDM_FORMAT_TODOS", "IDM_FORMAT_TOMAC", "IDM_FORMAT_TOUNIX", "IDM_LANG_OPENUDLDIR",
                     "IDM_SETTING_OPENPLUGINSDIR", "IDM_WINDOW_MRU_FIRST", "IDM_SYSTRAYPOPUP_CLOSE",
                     "IDM_SYSTRAYPOPUP_NEWDOC", "IDM_SYSTRAYPOPUP_ACTIVATE", "IDM_SYSTRAYPOPUP_OPENFILE",
                     "IDM_SYSTRAYPOPUP_NEW_AND_PASTE", "IDM_PINTAB", "IDM_LANG_UDLCOLLECTION_PROJECT_SITE"});
  register_commands(&run_table_e, {"IDM_CMDLINEARGUMENTS", "IDM_OPEN_ALL_RECENT_FILE", "IDM_CLEAN_RECENT_FILE_LIST",
                                   "IDM_ABOUT", "IDM_DEBUGINFO"});
  // The Search menu's dialogs and find commands.
  register_commands([](AppState& state, std::string_view) { pellucor::show_goto_dialog(state); },
                    {"IDM_SEARCH_GOTOLINE"});
  register_commands([](AppState& state, std::string_view) { open_find_bar(state); }, {"IDM_SEARCH_FINDINCREMENT"});
  register_commands([](AppState& state, std::string_view) { show_char_range_dialog(state); },
                    {"IDM_SEARCH_FINDCHARINRANGE"});
  register_commands([](AppState& state, std::string_view) { toggle_user_language_dialog(state); },
                    {"IDM_LANG_USER_DLG"});
  std::vector<std::string> find;
  for (std::string_view rest : {"FIND", "REPLACE", "FINDINFILES", "MARK", "FINDNEXT", "FINDPREV", "SETANDFINDNEXT",
                                "SETANDFINDPREV", "VOLATILE_FINDNEXT", "VOLATILE_FINDPREV", "MARKEDTOCLIP",
                                "ALLSTYLESTOCLIP"})
    find.push_back("IDM_SEARCH_" + std::string(rest));
  for (std::string& name : table_command_names("IDM_SEARCH_STYLE")) find.push_back(std::move(name));
  register_commands([](AppState& state, std::string_view name) { run_find_command(state, name.substr(11)); }, find);
  // The Shortcut mapper, the Run dialog and the saved Run commands.
  register_shortcut_mapper_commands();
  register_run_commands();
  register_style_configurator_commands();
  register_plugins_admin_commands();
  // The import of the other editor's files.
  register_import_commands();
  // The Preferences dialog.
  register_preferences_commands();
  // The docked panels and the search results panel.
  register_panel_commands();
  register_switcher_commands();
  register_results_panel_commands();
  // The update check and the proxy of its requests.
  register_updater_commands();
}

}  // namespace pellucor
