#include "src/desktop/routing_services.h"

#include "src/desktop/commands/toolbar.h"

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents_services.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/panels/project_panels.h"
#include "src/desktop/search/results_panel.h"
#include "src/desktop/search/replace_in_files.h"
#include "src/desktop/search/char_range_dialog.h"
#include "src/desktop/tools/run_dialog.h"
#include "src/desktop/documents/windows_dialog.h"
#include "src/desktop/shortcuts/shortcut_mapper.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/styles/style_configurator.h"
#include "src/desktop/styles/styler_dialog.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/editing/column_editor.h"
#include "src/desktop/tools/conversion_panel.h"
#include "src/desktop/tools/digest_dialog.h"
#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/updates/proxy_dialog.h"
#include "src/desktop/updates/update_dialog.h"
#include "src/desktop/updates/plugin_admin.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/search/find_bar.h"
#include "src/desktop/search/goto_dialog.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/editing/lines.h"
#include "src/desktop/macros/macro_dialogs.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/search/search_marks.h"
#include "src/desktop/commands/toolbar.h"
#include "src/desktop/editing/typing.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/frame/view_commands.h"
#include "src/context_menu.h"
#include "src/file_io.h"
#include "src/instance.h"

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
void convert_line_ends(AppState& state, int mode) {
  const uint32_t view = state.active_pane;
  if (host::editor_message(view, 2140 /* SCI_GETREADONLY */, 0, 0) != 0) return;
  host::editor_message(view, 2029 /* SCI_CONVERTEOLS */, static_cast<uintptr_t>(mode), 0);
  host::editor_message(view, 2031 /* SCI_SETEOLMODE */, static_cast<uintptr_t>(mode), 0);
}
Status save_document_file(const std::string& path, const std::string& bytes) {
  return write_file_atomically(path, bytes, ExpectedDisk::absent());
}

// ---- command groups of the core ----
void run_view_command(AppState& state, const std::string& rest) {
  const std::string name = "IDM_VIEW_" + rest;
  if (const CommandEntry* entry = find_command_handler(name)) entry->run(state, name);
}
void insert_newline(AppState& state) {
  if (auto enter = newline_handler()) return enter(state);
  // Without the editor views: the editor's own new line.
  host::run_editor_command(state.active_pane, "SCI_NEWLINE");
}
void show_goto_dialog(AppState& state) { pellucor::show_goto_dialog(state); }

// ---- editor views ----
void record_macro_step(AppState& state, uint32_t pane, uint32_t message, const std::string& text) {
  pellucor::record_macro_step(state, pane, message, text);
}
bool reveal_hidden_block(AppState& state, uint32_t pane, size_t line) {
  auto reveal = document_services().reveal_hidden_block;
  return reveal && reveal(state, pane, line);
}
void toggle_bookmark(AppState& state, uint32_t pane, size_t line) {
  if (auto toggle = document_services().toggle_bookmark) toggle(state, pane, line);
}

// ---- search ----
void find_next_from_dialog(AppState& state, bool previous) { pellucor::find_next_from_dialog(state, previous); }
int find_dialog_tab(const AppState& state) { return pellucor::find_dialog_tab(state); }
void find_bar(AppState& state, bool previous) { pellucor::find_bar(state, previous ? 255 : 1, true); }
void forget_last_match(AppState& state) { pellucor::forget_last_match(state); }
void poll_find_in_files(AppState& state) {
  pellucor::poll_find_in_files(state);
  poll_replace_in_files(state);
}
void cancel_find_in_files(AppState& state) { cancel_background_search(state); }
void results_panel_command(AppState& state, intptr_t action, intptr_t item) {
  if (action >= 0 && action <= 16) pellucor::results_panel_command(state, static_cast<int32_t>(action), item);
}
void show_results_panel(AppState& state) { pellucor::show_results_panel(state); }

// ---- languages, styles, function list ----
void highlight_at_position(AppState& state, uint32_t pane, intptr_t position) {
  if (auto select = document_services().select_between_delimiters) select(state, pane, position);
}
void close_style_configurator(AppState& state) { pellucor::close_style_configurator(state); }
void show_style_configurator(AppState& state) { open_style_configurator(state); }

// ---- commands, menus, shortcuts, macros ----
void show_splitter_menu(AppState& state) { pellucor::show_splitter_menu(state); }
void load_context_menu(AppState& state, PopupMenu menu, intptr_t first) {
  if (menu == PopupMenu::TabBar || menu == PopupMenu::Editor) show_context_menu(state, menu == PopupMenu::TabBar);
  else if (menu == PopupMenu::ToolbarOverflow && first >= 0) show_popup_menu(state, 1, static_cast<size_t>(first));
  else if (menu == PopupMenu::ToolbarDropDown) show_popup_menu(state, 0, 0);
}
bool command_enabled(AppState& state, const std::string& name) {
  return (menu_item_state(state, name) & kItemEnabled) != 0;
}
void play_macro_steps(AppState& state, std::vector<Step> steps, uint64_t count, bool until_end) {
  if (auto play = macro_player()) play(state, std::move(steps), count, until_end);
}
void run_saved_macro_by_id(AppState& state, uint32_t id) {
  if (id < kFirstMacroId || id - kFirstMacroId >= state.settings.macros.size()) return;
  play_macro_steps(state, state.settings.macros[id - kFirstMacroId].steps, 1, false);
}
void show_save_macro_dialog(AppState& state) { pellucor::show_save_macro_dialog(state); }
void show_run_macro_dialog(AppState& state, const std::vector<std::string>& items) {
  pellucor::show_run_macro_dialog(state, items);
}
std::optional<std::string> spawn_external_program(AppState& state, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"-multiInst", "-nosession", "--profile", display_path(state.instance.folder), "--"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  if (Status started = start_own_program(args); !started) return started.text().pick(state.settings.spanish);
  return std::nullopt;
}
std::string context_menu_template() { return std::string(context_menu_template_xml()); }

// ---- user-defined languages ----
void close_user_language_dialog(AppState& state) { pellucor::close_user_language_dialog(state); }
void toggle_user_language_dialog(AppState& state) { pellucor::toggle_user_language_dialog(state); }
size_t user_language_count(const AppState& state) { return state.user_languages.languages.size(); }
std::string user_language_name(const AppState& state, size_t index) {
  return state.user_languages.languages[index].language.name;
}

// ---- side panels ----
void panel_event(AppState& state, uint32_t pane, intptr_t character) {
  if (auto typed = typed_character_handler()) typed(state, pane, character);
  state.session_changed = true;
}
void activate_panel_page(AppState& state, intptr_t page, intptr_t how) { pellucor::activate_panel_page(state, page, how); }
void tab_list_context_command(AppState& state, intptr_t action) { pellucor::tab_list_context_command(state, action); }
void drop_windows_dialog(AppState& state) { pellucor::drop_windows_dialog(state); }

// ---- plug-ins and updates ----
void on_plugins_admin_event(AppState& state, intptr_t code) { pellucor::on_plugins_admin_event(state, code); }
void start_update_download(AppState& state, int mode) { update_dialog_command(state, mode); }

// ---- shell, files and folders of the window layer ----
void reveal_in_explorer(const std::string& path) { host::show_in_file_manager(to_c_string(path).c_str()); }

}  // namespace pellucor::services
