// The handlers that the event dispatcher, command dispatch by name and the
// command-number routing hand their work to, where the subsystem that owns the
// handler is not in the program yet. Each is a named no-op (or the least that
// keeps the command harmless) in routing_services.cpp: when the owning module
// lands, the body here calls it and nothing else in the dispatch changes.
//
// Handlers that exist already are called directly by the dispatch code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/encodings.h"
#include "src/macros.h"
#include "src/result.h"

namespace pellucor {
struct AppState;
struct Settings;
}  // namespace pellucor

namespace pellucor::services {

// ---- tabs and panes ----
void activate_pane(AppState& state, uint32_t pane, size_t tab);
void close_tab(AppState& state, bool forced);
// Closing (or otherwise changing) many tabs as one batch, as OpeningBatch
// does: the frame, the lists and the status are refreshed once at its end.
class TabBatch {
 public:
  explicit TabBatch(AppState& state);
  ~TabBatch();
  TabBatch(const TabBatch&) = delete;
  TabBatch& operator=(const TabBatch&) = delete;

 private:
  AppState& state_;
};
void move_tab(AppState& state, size_t from, size_t to);
void switch_tab(AppState& state, uint32_t pane, int32_t step);
void reorder_tabs(AppState& state);  // flips the active tab's pinned flag
void set_document_language(AppState& state, const std::string& language);

// ---- documents and files ----
void open_paths(AppState& state, const std::string& path);
// Opens the paths in order as one batch (one layout of the tab bars).
void open_path_list(AppState& state, const std::vector<std::string>& paths);
void open_with_dialog(AppState& state);
void open_files(AppState& state);  // every recent file
void free_recent_entries(AppState& state);
std::optional<std::string> recent_file_path(AppState& state, uint32_t number);
bool save_document(AppState& state);  // false when refused or cancelled
void convert_line_ends(AppState& state, int mode);
Status save_document_file(const std::string& path, const std::string& bytes);

// ---- command groups of the core ----
void run_view_command(AppState& state, const std::string& rest);
void insert_newline(AppState& state);
void show_goto_dialog(AppState& state);

// ---- editor views ----
void record_macro_step(AppState& state, uint32_t pane, uint32_t message, const std::string& text);
bool reveal_hidden_block(AppState& state, uint32_t pane, size_t line);  // true when a block was shown
void toggle_bookmark(AppState& state, uint32_t pane, size_t line);

// ---- search ----
void find_next_from_dialog(AppState& state, bool backward);
int find_dialog_tab(const AppState& state);  // the Find dialog's shown tab
void find_bar(AppState& state, bool backward);
void forget_last_match(AppState& state);
void poll_find_in_files(AppState& state);
void cancel_find_in_files(AppState& state);
void results_panel_command(AppState& state, intptr_t action, intptr_t item);
void show_results_panel(AppState& state);

// ---- languages, styles, function list ----
void highlight_at_position(AppState& state, uint32_t pane, intptr_t position);
void close_style_configurator(AppState& state);
void show_style_configurator(AppState& state);  // a fresh state when none is open

// ---- commands, menus, shortcuts, macros ----
void show_splitter_menu(AppState& state);
enum class PopupMenu { TabBar, Editor, ToolbarOverflow, ToolbarDropDown };
void load_context_menu(AppState& state, PopupMenu menu, intptr_t first = 0);
bool command_enabled(AppState& state, const std::string& name);  // the menu builder's enabled state
void play_macro_steps(AppState& state, std::vector<Step> steps, uint64_t count, bool until_end);
void run_saved_macro_by_id(AppState& state, uint32_t id);
void show_save_macro_dialog(AppState& state);
void show_run_macro_dialog(AppState& state, const std::vector<std::string>& items);
std::optional<std::string> spawn_external_program(AppState& state, const std::vector<std::string>& arguments);
std::string context_menu_template();

// ---- user-defined languages ----
void close_user_language_dialog(AppState& state);
void toggle_user_language_dialog(AppState& state);
size_t user_language_count(const AppState& state);
std::string user_language_name(const AppState& state, size_t index);

// ---- side panels ----
void panel_event(AppState& state, uint32_t pane, intptr_t character);
void activate_panel_page(AppState& state, intptr_t page, intptr_t how);
void tab_list_context_command(AppState& state, intptr_t action);
void drop_windows_dialog(AppState& state);

// ---- plug-ins and updates ----
void on_plugins_admin_event(AppState& state, intptr_t action);
void start_update_download(AppState& state, int mode);

// ---- shell, files and folders of the window layer ----
void reveal_in_explorer(const std::string& path);

}  // namespace pellucor::services
