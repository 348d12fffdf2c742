// Command-number routing: menu, toolbar, tray and context-menu numbers sent to the ranges
// that own them or run by name, and the paths dropped on the window.
#include "src/desktop/program/routing.h"

#include <sys/stat.h>

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/shortcuts/shortcut_mapper.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menu_texts.h"
#include "src/desktop/panels/folder_workspace_panel.h"
#include "src/desktop/panels/project_panels.h"
#include "src/desktop/panels/document_list.h"
#include "src/desktop/panels/function_list_panel.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/ui_state.h"
#include "src/scanner.h"
#include "src/desktop/documents/windows_dialog.h"
#include "src/desktop/search/results_panel.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/documents/documents.h"

namespace pellucor {
namespace {

constexpr uint32_t kFolderWorkspacePanel = 44085;
constexpr uint32_t kShortcutMapperDialog = 4;

bool in(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

bool left_panel_shows(const AppState& state, uint32_t panel) { return state.docks[0].selected == panel; }

void rotate_panes(AppState& state, bool left) {
  if (state.distraction_free || state.panes[1].tabs.empty()) return;
  Settings& s = state.settings;
  bool horizontal = s.horizontal;
  s.horizontal = !horizontal;
  s.rotated = s.rotated != horizontal;
  if (left) s.rotated = !s.rotated;
  push_ui_state(state);
  host::focus_view(static_cast<int32_t>(state.active_pane));
  save_settings_with_placement_now(state);
}

bool is_folder(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void route_command_id(AppState& state, uint32_t id) {
  // 1. Shortcut mapper buttons, only while it is open.
  if ((id == 7702 || id == 7703 || id == 7706 || id == 7719 || id == 7720) && host::is_dialog_open(kShortcutMapperDialog))
    return shortcut_mapper_action(state, id - 5100);
  // 2. The splitter menu.
  if (id == 2000 || id == 2001) return rotate_panes(state, id == 2000);
  // 3. The Windows dialog's context menu.
  if (id == 7610 || id == 7611) return tab_list_context_command(state, id == 7610 ? -4 : -3);
  // 4. Document List columns.
  if (in(id, 7601, 7604) && left_panel_shows(state, kDocumentListPanel)) {
    if (id != 7603) toggle_document_list_column(state, id);
    return;
  }
  // 5. Folder as Workspace context menu.
  if (in(id, 7511, 7521) && left_panel_shows(state, kFolderWorkspacePanel)) {
    return folder_menu_command(state, id);
  }
  // 6 to 8. Results panel, Function List, project panels.
  if (in(id, 3501, 3514)) return results_panel_command(state, static_cast<int32_t>(id - 3500), -1);
  if (in(id, 3404, 3409)) return function_list_command(state, id);
  if (in(id, 3111, 3119) || in(id, 3121, 3128)) {
    if (auto error = project_panel_command(state, id)) show_message(*error);
    return;
  }
  // 9. Saved macros and Run commands.
  if (in(id, 25000, 25999) && id - 25000 < state.settings.macros.size())
    return run_saved_macro(state, id);
  if (in(id, 26000, 26999) && user_command_runner()) return user_command_runner()(state, id - 26000);
  // 10. Plug-in DLL commands: no plug-in DLL loads on this platform (the
  // native commands serve the three plug-ins), so no such command runs.
  if (in(id, 23000, 23299)) return;
  // 11. User-defined languages of the Language menu.
  if (in(id, 24000, 24255)) {
    size_t index = id - 24000;
    if (index < state.user_languages.languages.size()) {
      set_document_language(state, state.user_languages.languages[index].language.name);
      refresh_menus(state);
    }
    return;
  }
  // 12. Tabs of the active pane.
  if (in(id, 11020, 11059)) return activate_pane(state, state.active_pane, id - 11020);
  if (in(id, 14020, 18019)) return activate_pane(state, state.active_pane, id - 14020);
  // 13. The commands table, then the recent files.
  if (const Command* command = find_command_by_number(id)) {
    if (menu_item_state(state, command->id) & kItemEnabled) run_command(state, command->id);
    return;
  }
  if (auto path = recent_file_path(state, id)) open_paths(state, *path);
}

void open_dropped_paths(AppState& state, const std::vector<std::string>& paths) {
  const bool es = state.settings.spanish;
  if (!state.settings.drop_open_files) {
    size_t folders = 0;
    for (const std::string& path : paths) folders += is_folder(path) ? 1 : 0;
    if (folders > 0) {
      if (folders == paths.size()) {
        open_folders_as_workspace(state, paths);
      } else {
        show_message(es ? "Arrastre archivos o carpetas por separado. Para abrirlos juntos, active la apertura de "
                          "todos los archivos de la carpeta en Preferencias."
                        : "Drop files and folders separately. To open both, enable opening all files of dropped "
                          "folders in Preferences.");
      }
      return;
    }
  }
  // Every file of the drop, folders expanded, opens as one batch.
  std::vector<std::string> opened;
  for (const std::string& path : paths) {
    if (!is_folder(path)) {
      opened.push_back(path);
      continue;
    }
    std::vector<std::string> files = scan_folder_files({path}, FileFilters{}, true, true, kMaxDroppedFolderFiles + 1);
    if (files.size() > kMaxDroppedFolderFiles) {
      show_message(es ? "Más de 100 000 archivos. Elija una subcarpeta." : "More than 100,000 files. Select a subfolder.");
      continue;
    }
    if (files.size() > kAskAboveDroppedFiles) {
      std::string question = std::to_string(files.size()) +
                             (es ? " archivos por abrir. ¿Desea continuar?" : " files are about to be opened. Continue?");
      std::vector<std::string> choices = es ? std::vector<std::string>{"Cancelar", "Abrir"}
                                            : std::vector<std::string>{"Cancel", "Open"};
      if (message_box("Pellucor", question, choices, 0) != 1) continue;
    }
    opened.insert(opened.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  }
  open_path_list(state, opened);
}

}  // namespace pellucor
