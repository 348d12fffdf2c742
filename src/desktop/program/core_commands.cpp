// The commands of the program itself: the editor's own commands by name, Exit, help, web and instance
// commands, the tray, the Search menu's dialogs, the status bar's quick actions, and their registration.
#include "src/desktop/program/core_commands.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "host/host.h"
#include "src/context_menu.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/editing/edit_commands.h"
#include "src/desktop/editing/lines.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/summary.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/program/lifecycle.h"
#include "src/desktop/search/char_range_dialog.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_bar.h"
#include "src/desktop/search/goto_dialog.h"
#include "src/desktop/styles/style_configurator.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/window/clipboard.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/online.h"
#include "src/desktop/window/shell_services.h"
#include "src/desktop/window/ui_state.h"
#include "src/editor_commands.h"
#include "src/encodings.h"
#include "src/file_io.h"
#include "src/instance.h"
#include "src/shortcuts_xml.h"
#include "src/themes.h"

namespace pellucor {
namespace {

// The web addresses of the help and web commands.
constexpr const char* kHomePage = "https://zavuzev-plus-plus.org/";
constexpr const char* kProjectPage = "https://github.com/zavuzev-plus-plus/zavuzev-plus-plus";
constexpr const char* kOnlineDocument = "https://zavuzev-plus-plus.org/online-help/";
constexpr const char* kForum = "https://community.zavuzev-plus-plus.org/";
constexpr const char* kUdlCollection = "https://github.com/zavuzev-plus-plus/userDefinedLanguages";

// The document of the active tab, or null when there is none.
const Document* active_document_or_null(AppState& state) {
  // No active tab and a tab whose document is not in the map both end as the map's end, and so as
  // null. The pointer leads into `state.documents`, so look it up again after a call that may
  // change the documents.
  const Tab* tab = active_tab(state);
  auto it = tab ? state.documents.find(tab->document) : state.documents.end();
  return it == state.documents.end() ? nullptr : &it->second;
}

bool spanish(const AppState& state) { return state.settings.spanish; }

void show_text(std::string_view text) { show_message(text); }

// "/home/u/a.txt" gives "/home/u", "/a.txt" gives "/" instead of an empty text, and a name without
// a slash gives an empty text, which callers have to test for.
std::string parent_folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `lstat` does not follow a symbolic link, so a link whose target is gone still counts as existing
// and edit_context_menu will not try to create a file in its place. Any failure of the call reads
// as "not there".
bool path_exists(const std::string& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0;
}

// Adds the slash only where it is lacking: "/p" and "/p/" both give "/p/name". An empty folder
// gives the bare name.
std::string profile_file(const AppState& state, std::string_view name) {
  std::string folder = state.instance.folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + std::string(name);
}

// ---- table A ----

void edit_context_menu(AppState& state) {
  // An existing file is opened as it is, with the user's changes; the template is written only
  // when there is none.
  std::string path = profile_file(state, "contextMenu.xml");
  if (!path_exists(path)) {
    std::string contents(context_menu_template_xml());
    if (contents.empty()) return;  // no template in this build: nothing is written or opened
    // States that no file is expected at the path, in line with the check just made.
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
  // The import works on a separate record. It reaches the live settings through
  // keep_style_settings only after every file has been taken, so an early return leaves them as
  // they were.
  StyleSettings styles = style_settings_of(state.settings);
  Status imported = import_theme_files(styles, paths);
  if (!imported) {
    show_text(imported.text().pick(spanish(state)));
    return;
  }
  // The settings have to hold the new themes before the views are refreshed from them and the
  // configurator opens.
  keep_style_settings(state.settings, styles);
  apply_preferences(state);
  open_style_configurator_after_import(state);
}

// ---- table C ----

int external_view_kind(std::string_view name) {
  // The position is the kind number given to open_with_default_app, and open_external_view treats
  // 1 and 2 specially, so the order must not change.
  static constexpr std::string_view kKinds[] = {"IDM_FILE_OPEN_DEFAULT_VIEWER", "IDM_FILE_OPEN_CMD",
                                                "IDM_FILE_OPEN_POWERSHELL",     "IDM_VIEW_IN_CHROME",
                                                "IDM_VIEW_IN_FIREFOX",          "IDM_VIEW_IN_EDGE",
                                                "IDM_VIEW_IN_IE"};
  // The bound is the length of the array above; a new name needs it raised.
  for (int kind = 0; kind < 7; ++kind)
    if (kKinds[kind] == name) return kind;
  return -1;
}

void open_external_view(AppState& state, int kind) {
  const Document* document = active_document_or_null(state);
  // A document that was never saved has no path to hand over, so the command does nothing.
  if (!document || document->path.empty()) return;
  std::string path = document->path;
  // The two command shells are opened on the folder of the document, the viewers on the document
  // itself: for "/home/u/a.txt" a shell gets "/home/u".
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
  // By the usual convention `--` ends the options, so an argument that starts with a dash is still
  // taken as a file. The options must therefore stay in front of it.
  std::vector<std::string> args = {"-multiInst", "-nosession", "--profile", display_path(state.instance.folder), "--"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  if (Status started = start_own_program(args); !started) return started.text().pick(state.settings.spanish);
  return std::nullopt;
}

// Saves if needed, starts the other instance on the document's path and, with `go`, closes the tab
// here. Each step depends on the one before it having worked.
void open_in_new_instance(AppState& state, bool go) {
  const Document* document = active_document_or_null(state);
  if (!document) return;
  // The other instance reads the document from disk, so both an unnamed document and one with
  // pending changes are saved first. If the save does not go through, nothing is started.
  bool unsaved = document->path.empty() || has_unsaved_changes(state, document->id);
  if (unsaved && !save_document(state, false, false)) return;
  // Looked up again because saving can give the document its path and the earlier pointer dates
  // from before that. The path is then tested once more before it is used.
  document = active_document_or_null(state);
  if (!document || document->path.empty()) {
    show_text("Guarde el documento antes de abrir otra instancia.");
    return;
  }
  // The tab is closed only after a successful start; on a failure the document stays open here.
  if (auto error = start_new_instance(state, {document->path})) {
    show_text(*error);
    return;
  }
  if (go) close_tab(state, false);
}

void web_search(AppState& state, const char* base) {
  // The term is encoded before it is appended, so that a space, `&` or `#` in the selection stays
  // part of the query instead of changing the address.
  open_web_link(state, std::string(base) + percent_encode_query(selection_or_word_at_caret(state)));
}

// Tries the external viewers first, then the single names. The names handled here and those
// registered for this function in register_program_commands have to match: a registered name
// without a branch would do nothing.
void run_help_or_tool(AppState& state, std::string_view name) {
  // Kind 0 is the default viewer, so the test is for 0 or more; testing for a non-zero kind would
  // skip it.
  if (int kind = external_view_kind(name); kind >= 0) return open_external_view(state, kind);
  if (name == "IDM_HOMESWEETHOME") return open_web_link(state, kHomePage);
  if (name == "IDM_PROJECTPAGE") return open_web_link(state, kProjectPage);
  if (name == "IDM_ONLINEDOCUMENT") return open_web_link(state, kOnlineDocument);
  if (name == "IDM_FORUM") return open_web_link(state, kForum);
  if (name == "RUN_PHP") return web_search(state, kPhpSearch);
  if (name == "RUN_WIKI") return web_search(state, kWikiSearch);
  if (name == "IDM_VIEW_LOAD_IN_NEW_INSTANCE") return open_in_new_instance(state, false);
  if (name == "IDM_VIEW_GOTO_NEW_INSTANCE") return open_in_new_instance(state, true);
  if (name == "RUN_SELECTED" || name == "IDM_EDIT_OPENSELECTEDFILETOEDIT" ||
      name == "IDM_EDIT_OPENSELECTEDFILEFOLDERINEXPLORER") {
    // The three commands share this one lookup of the selected path and differ only in what they
    // do with it. A failure is shown and ends all three alike.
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
  // The folder is made before it is shown, so the command also works in a profile that does not
  // have it yet.
  if (Status made = make_private_folders(folder); !made) {
    show_error_message(made.error(), spanish(state));
    return;
  }
  reveal_in_file_manager(display_path(folder));
}

// Pastes into the current document when it is unnamed, empty and writable, and otherwise into a
// new one, so no extra blank tab appears next to an unused one.
void new_and_paste(AppState& state) {
  const Document* document = active_document_or_null(state);
  // The null test comes first and guards the path. Both editor calls ask the active pane, and each
  // must answer 0: no text, and not read-only.
  bool reuse = document && document->path.empty() &&
               host::editor_message(state.active_pane, 2006 /* SCI_GETLENGTH */, 0, 0) == 0 &&
               host::editor_message(state.active_pane, 2140 /* SCI_GETREADONLY */, 0, 0) == 0;
  if (!reuse) new_document(state);
  // The editor reads the text through a pointer to a NUL-terminated string, so it is kept in a
  // named variable that outlives the call. With nothing to paste, the document stays empty.
  std::string text = paste_text();
  if (!text.empty())
    host::editor_message(state.active_pane, 2170 /* SCI_REPLACESEL */, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

// One branch runs at most, and a name without a branch is ignored, so a new command needs both a
// branch here and its name in the registration. The line end numbers follow Scintilla's modes: 0
// is CR LF, 1 is CR and 2 is LF.
void run_table_d(AppState& state, std::string_view name) {
  if (name == "IDM_PINTAB") pin_active_tab(state);
  else if (name == "IDM_FORMAT_TODOS") convert_line_ends(state, 0);
  else if (name == "IDM_FORMAT_TOMAC") convert_line_ends(state, 1);
  else if (name == "IDM_FORMAT_TOUNIX") convert_line_ends(state, 2);
  else if (name == "IDM_LANG_OPENUDLDIR") open_profile_folder(state, "userDefineLangs");
  else if (name == "IDM_SETTING_OPENPLUGINSDIR") open_profile_folder(state, "plugins");
  else if (name == "IDM_WINDOW_MRU_FIRST") activate_pane(state, state.active_pane, 0);
  else if (name == "IDM_SYSTRAYPOPUP_CLOSE" || name == "IDM_FILE_EXIT") quit_application(state);
  else if (name == "IDM_SYSTRAYPOPUP_NEWDOC") new_document(state);
  else if (name == "IDM_SYSTRAYPOPUP_ACTIVATE") host::focus_view(static_cast<int32_t>(state.active_pane));
  else if (name == "IDM_SYSTRAYPOPUP_OPENFILE") open_with_dialog(state);
  else if (name == "IDM_SYSTRAYPOPUP_NEW_AND_PASTE") new_and_paste(state);
  else if (name == "IDM_LANG_UDLCOLLECTION_PROJECT_SITE") open_web_link(state, kUdlCollection);
}

// About: the product, its version and what it is (a Spanish-only text).
void show_about() {
  message_box("Pellucor", std::string("Pellucor ") + PELLUCOR_VERSION + "\nEditor de texto y de código fuente.", {"OK"},
              0);
}

// Debug Info: what a bug report needs to know about this run.
void show_debug_info(const AppState& state) {
  const bool es = spanish(state);
  // The text starts as a std::string because two plain literals cannot be joined with `+`.
  // `__DATE__` is the day this source file was compiled, which can be earlier than that of the
  // rest of the program.
  std::string text = std::string("Pellucor ") + PELLUCOR_VERSION + " (" + __DATE__ + ")\n";
  // The parentheses are needed: `+` binds tighter than `?:`, so without them the path would be
  // added to the English label only and be missing in Spanish.
  text += (es ? "Perfil: " : "Profile: ") + display_path(state.instance.folder) + "\n";
  text += (es ? "Página de códigos ANSI: " : "ANSI code page: ") + std::to_string(ansi_code_page()) + "\n";
  text += (es ? "Documentos abiertos: " : "Open documents: ") + std::to_string(state.documents.size());
  message_box(es ? "Información de depuración" : "Debug Info", text, {"OK"}, 0);
}

// Like run_table_d, this has to keep its branches in step with the names registered for it.
void run_table_e(AppState& state, std::string_view name) {
  if (name == "IDM_CMDLINEARGUMENTS") show_command_line_help(spanish(state));
  else if (name == "IDM_ABOUT") show_about();
  else if (name == "IDM_DEBUGINFO") show_debug_info(state);
  else if (name == "IDM_OPEN_ALL_RECENT_FILE") open_all_recent_files(state);
  else if (name == "IDM_CLEAN_RECENT_FILE_LIST") {
    // The list is emptied first, so that the menus are refreshed from a list that no longer holds
    // the old files.
    empty_recent_files(state);
    refresh_menus(state);
  }
}

}  // namespace

// The numbers follow the order of kFieldLabels in preferences.cpp: 0 is the language, 1 the length
// and lines, 2 the position, 3 the line end, 4 the encoding and 5 insert or overwrite. Any other
// number does nothing.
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
      // Page 7 is New Document; the line end and encoding fields both lead there.
      build_preference_pages(state, 7);
      break;
    case 5:
      host::run_editor_command(state.active_pane, "SCI_EDITTOGGLEOVERTYPE");
      break;
    default:
      break;
  }
}

// Joins names to handlers, giving a stage where the order against other handling matters. Handlers
// that serve several names get the name as an argument and branch on it, while the lambdas for a
// single name ignore it.
void register_program_commands() {
  // The editor's own commands by name; Enter goes through auto-indent.
  register_command_family(
      "SCI_",
      [](AppState& state, std::string_view name) {
        // Enter is the one editor command kept from the direct route: insert_newline adds the
        // indentation that the plain command would not.
        if (name == "SCI_NEWLINE") return insert_newline(state);
        // A string_view need not end in a NUL, so the name is copied into a string, which lives
        // until the call returns.
        host::run_editor_command(state.active_pane, std::string(name).c_str());
      },
      [](std::string_view name) { return sci_command_number(name).has_value(); });
  // Before the macro gate.
  register_commands([](AppState& state, std::string_view) { edit_context_menu(state); },
                    {"IDM_SETTING_EDITCONTEXTMENU"}, CommandStage::Early);
  register_commands([](AppState& state, std::string_view) { import_style_themes(state); },
                    {"IDM_SETTING_IMPORTSTYLETHEMES"}, CommandStage::Early);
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
                     "IDM_SETTING_OPENPLUGINSDIR", "IDM_WINDOW_MRU_FIRST", "IDM_FILE_EXIT", "IDM_SYSTRAYPOPUP_CLOSE",
                     "IDM_SYSTRAYPOPUP_NEWDOC", "IDM_SYSTRAYPOPUP_ACTIVATE", "IDM_SYSTRAYPOPUP_OPENFILE",
                     "IDM_SYSTRAYPOPUP_NEW_AND_PASTE", "IDM_PINTAB", "IDM_LANG_UDLCOLLECTION_PROJECT_SITE"});
  // run_table_e branches on exactly these five names.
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
  // The list is built at run time because part of it comes from the command table; the fixed names
  // are written without the prefix they share.
  std::vector<std::string> find;
  for (std::string_view rest : {"FIND", "REPLACE", "FINDINFILES", "MARK", "FINDNEXT", "FINDPREV", "SETANDFINDNEXT",
                                "SETANDFINDPREV", "VOLATILE_FINDNEXT", "VOLATILE_FINDPREV", "MARKEDTOCLIP",
                                "ALLSTYLESTOCLIP"})
    find.push_back("IDM_SEARCH_" + std::string(rest));
  // Takes the style commands from the command table, so that they need not be listed here by hand.
  for (std::string& name : table_command_names("IDM_SEARCH_STYLE")) find.push_back(std::move(name));
  // Cuts off "IDM_SEARCH_", which is 11 characters long: "IDM_SEARCH_FINDNEXT" arrives as
  // "FINDNEXT". Every name in `find` must therefore start with that prefix.
  register_commands([](AppState& state, std::string_view name) { run_find_command(state, name.substr(11)); }, find);
}

}  // namespace pellucor
