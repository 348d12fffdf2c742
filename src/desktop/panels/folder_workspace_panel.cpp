// The Folder as Workspace panel: the root folders' tree read by the folder reader, its rows,
// header buttons, keys and context menu, and the commands that open folders into it.
#include "src/desktop/panels/folder_workspace_panel.h"

#include <algorithm>
#include <filesystem>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/search/find.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/shell_services.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/folders.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/file_openers.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

bool spanish(const AppState& state) { return state.settings.spanish; }

bool panel_shown(const AppState& state) { return state.left_panel_mode.kind == PanelModeKind::Folder; }

const std::vector<FolderNode>& tree_rows(const AppState& state) { return state.folder_reader.result.nodes; }

// The path of the active document's file, if it has one.
std::optional<std::string> active_file(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size()) return std::nullopt;
  auto document = state.documents.find(pane.tabs[pane.active].document);
  if (document == state.documents.end() || document->second.path.empty()) return std::nullopt;
  return document->second.path;
}

// The row of the last tree whose path is the selected one.
std::optional<size_t> selected_row(const AppState& state) {
  const auto& selected = state.settings.folders.selected;
  if (!selected) return std::nullopt;
  const auto& rows = tree_rows(state);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].path == *selected) return i;
  return std::nullopt;
}

uint8_t row_icon(const FolderNode& node) {
  if (node.unreadable) return 6;
  if (!node.is_dir) return 5;
  if (node.depth == 0) return node.expanded ? 9 : 10;
  return node.expanded ? 3 : 4;
}

void show_folder_menu(const AppState& state, const FolderNode* node) {
  std::vector<PopupItem> items;
  const PopupItem separator{};
  const PopupItem copy_path{7516, "Copiar ruta", "Copy path"};
  const PopupItem find_in_files{7517, "Encontrar en archivos...", "Find in Files..."};
  const std::vector<PopupItem> shells = {{7518, "Abrir en Explorador de archivos", "Explorer here"},
                                         {7519, "Abrir en CMD", "CMD here"},
                                         {7521, "Abrir en PowerShell", "PowerShell here"}};
  if (!node) {
    items = {{7513, "Añadir", "Add"}, {7512, "Borrar todo", "Remove All", !state.settings.folders.roots.empty()}};
  } else if (node->is_dir) {
    if (node->depth == 0) items = {{7511, "Borrar", "Remove"}, separator};
    items.insert(items.end(), {copy_path, find_in_files, separator});
    items.insert(items.end(), shells.begin(), shells.end());
  } else {
    items = {{7515, "Abrir", "Open"}, separator, copy_path, {7520, "Copiar nombre de archivo", "Copy file name"},
             {7514, "Ejecutar por el sistema", "Run by system"}, separator};
    items.insert(items.end(), shells.begin(), shells.end());
  }
  show_popup_menu(items, spanish(state));
}

void show_failure(const std::optional<std::string>& text) {
  if (text) show_message(*text);
}

void read_after_change(AppState& state) {
  show_folder_tree(state);
  refresh_folder_tree(state);
}

void open_folder_command(AppState& state) {
  const bool es = spanish(state);
  auto folder = ask_open_path(kChooseFolder,
                              es ? "Seleccione una carpeta para añadir en el cuadro «Carpeta como espacio de trabajo»"
                                 : "Select a folder to add in Folder as Workspace panel",
                              "", es);
  if (folder) open_folders_as_workspace(state, {*folder});
}

void containing_folder_command(AppState& state) {
  auto file = active_file(state);
  if (!file) return;
  open_folders_as_workspace(state, {folder_of_path(*file)}, *file);
}

}  // namespace

void open_folders_as_workspace(AppState& state, const std::vector<std::string>& folders,
                               const std::optional<std::string>& reveal) {
  Folders& model = state.settings.folders;
  for (const std::string& folder : folders) {
    auto added = add_folder_root(model, folder);
    if (!added) show_message(added.text().pick(spanish(state)));
  }
  if (reveal) {
    auto canonical = canonical_path(*reveal);
    reveal_folder_path(model, canonical ? *canonical : *reveal);
  }
  Dock& dock = state.docks[0];
  if (std::find(dock.panels.begin(), dock.panels.end(), kFolderWorkspacePanelId) == dock.panels.end())
    dock.panels.push_back(kFolderWorkspacePanelId);
  dock.selected = kFolderWorkspacePanelId;
  layout_panels(state, 0);
  host::focus_panel(0);
  save_settings_now(state);
}

void show_folder_tree(AppState& state) {
  const bool es = spanish(state);
  std::vector<TreeRow> rows;
  std::string labels;
  for (const FolderNode& node : tree_rows(state)) {
    rows.push_back({static_cast<uint8_t>(node.depth & 0xFF), row_icon(node),
                    static_cast<uint8_t>(node.is_dir ? (node.expanded ? 2 : 1) : 0)});
    if (rows.size() > 1) labels += '\n';
    labels += folder_entry_label(node.path);
  }
  set_left_panel_tree_rows(rows);
  host::set_left_panel_texts(es ? "Ubicar el archivo actual\nContraer todas las carpetas\nExpandir todas las carpetas"
                                : "Locate Current File\nCollapse All Folders\nExpand All Folders",
                             "");
  const auto selected = selected_row(state);
  host::set_zone_content(0, es ? "Carpeta como espacio de trabajo" : "Folder as Workspace", to_c_string(labels).c_str(),
                         selected ? static_cast<int32_t>(*selected) : -1);
}

void refresh_folder_tree(AppState& state, bool expand_all) {
  Status started =
      submit_folder_read(state.folder_reader, state.settings.folders, state.settings.folder_links, expand_all);
  if (!started) show_error_message(started.error(), spanish(state));
}

void folder_tree_action(AppState& state, int64_t action, int64_t row) {
  if (!panel_shown(state)) return;
  Folders& folders = state.settings.folders;
  const auto& rows = tree_rows(state);
  const bool on_row = row >= 0 && static_cast<size_t>(row) < rows.size();
  switch (action) {
    case 10:
      if (auto file = active_file(state); file && reveal_folder_path(folders, *file)) read_after_change(state);
      return;
    case 11:
      collapse_all_folders(folders);
      return read_after_change(state);
    case 12:
      return refresh_folder_tree(state, true);
    case 2:
      return show_folder_menu(state, nullptr);
    default:
      break;
  }
  if (!on_row) {
    if (action == 3) show_folder_menu(state, nullptr);
    return;
  }
  const size_t index = static_cast<size_t>(row);
  const FolderNode node = rows[index];
  folders.selected = node.path;
  switch (action) {
    case 0:
      if (!node.is_dir) return folder_menu_command(state, 7515);
      set_folder_expanded(folders, node.path, !node.expanded);
      return refresh_folder_tree(state);
    case 3:
      return show_folder_menu(state, &node);
    case 5:
      if (node.depth == 0) folder_menu_command(state, 7511);
      return;
    case 8:
      if (node.is_dir && node.expanded) {
        set_folder_expanded(folders, node.path, false);
        return refresh_folder_tree(state);
      }
      if (node.depth > 0) {
        folders.selected = node.path.parent_path();
        show_folder_tree(state);
      }
      return;
    case 9:
      if (!node.is_dir) return;
      if (!node.expanded) {
        set_folder_expanded(folders, node.path, true);
        return refresh_folder_tree(state);
      }
      if (index + 1 < rows.size() && rows[index + 1].depth > node.depth) {
        folders.selected = rows[index + 1].path;
        show_folder_tree(state);
      }
      return;
    default:  // 13: the selection alone
      return;
  }
}

void folder_menu_command(AppState& state, uint32_t id) {
  if (!panel_shown(state)) return;
  const bool es = spanish(state);
  Folders& folders = state.settings.folders;
  if (id == 7512) {
    folders = Folders{};
    refresh_folder_tree(state);
    save_settings_now(state);
    return;
  }
  if (id == 7513) return run_command(state, "IDM_FILE_OPENFOLDERASWORKSPACE");
  const auto row = selected_row(state);
  if (!row) return;
  const FolderNode node = tree_rows(state)[*row];
  const std::string path = node.path.string();
  std::string folder = path;
  if (!node.is_dir) {
    folder = folder_of_path(path);
    if (folder.empty()) return show_message("Ruta inválida.");
  }
  switch (id) {
    case 7511:
      if (node.depth != 0 || !remove_root_folder(folders, node.path)) return;
      refresh_folder_tree(state);
      save_settings_now(state);
      return;
    case 7514:
      if (!node.is_dir) show_failure(open_with_default_app(path, 0, es));
      return;
    case 7515:
      if (!node.is_dir) open_paths(state, path);
      return;
    case 7516:
      host::set_clipboard_text(to_c_string(display_path(path)).c_str());
      return;
    case 7517:
      if (node.is_dir) open_find_in_files_folder(state, display_path(path));
      return;
    case 7518:
      if (node.is_dir) show_failure(open_with_default_app(path, 0, es));
      else reveal_in_file_manager(path);
      return;
    case 7519:
      return show_failure(open_with_default_app(folder, 1, es));
    case 7520:
      if (!node.is_dir) host::set_clipboard_text(to_c_string(folder_entry_label(node.path)).c_str());
      return;
    case 7521:
      return show_failure(open_with_default_app(folder, 2, es));
    default:
      return;
  }
}

void poll_folder_tree(AppState& state) {
  if (!panel_shown(state)) return;
  FolderPoll poll = poll_folder_read(state.folder_reader, state.settings.folders);
  if (poll.failure) host::set_status_field(0, to_c_string(poll.failure->text.pick(spanish(state))).c_str());
  if (!poll.changed) return;
  show_folder_tree(state);
  if (state.folder_reader.result.partial)
    host::set_status_field(0, spanish(state) ? "Vista parcial por el límite de tamaño o profundidad."
                                             : "Partial tree due to size or depth limit.");
}

void recheck_folder_tree(AppState& state) {
  if (!panel_shown(state)) return;
  Status started = resubmit_folder_read(state.folder_reader, state.settings.folders, state.settings.folder_links);
  if (!started) host::set_status_field(0, to_c_string(started.text().pick(spanish(state))).c_str());
}

void register_folder_opener() {
  register_file_opener(kFolderKind, [](AppState& state, const std::string& path) {
    open_folders_as_workspace(state, {path});  // a refusal was shown; the panel shows all the same
    return true;
  });
}

void register_folder_workspace_commands() {
  register_commands([](AppState& state, std::string_view) { open_folder_command(state); },
                    {"IDM_FILE_OPENFOLDERASWORKSPACE"});
  register_commands([](AppState& state, std::string_view) { containing_folder_command(state); },
                    {"IDM_FILE_CONTAININGFOLDERASWORKSPACE"});
  register_commands([](AppState& state, std::string_view) { toggle_docked_panel(state, kFolderWorkspacePanelId); },
                    {"IDM_VIEW_FILEBROWSER"});
}

}  // namespace pellucor
