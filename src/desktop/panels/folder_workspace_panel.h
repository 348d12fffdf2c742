// The Folder as Workspace panel: root folders from disk shown as one tree in
// the left zone, read by the folder reader (src/folder_reader.h) while the
// panel shows; its rows, header buttons, keys and context menu, the commands
// that add folders (File menu, the command line, drops), and the actions on
// its entries (open, copy the path or name, Find in Files, file manager and
// terminals). The model is the settings' `folders` group (src/folders.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellucor {

struct AppState;

inline constexpr uint32_t kFolderWorkspacePanelId = 44085;

// Adds each folder as a root (each refusal is shown), reveals `reveal` in
// the tree when given, shows the panel (which starts a read) and saves the
// settings.
void open_folders_as_workspace(AppState& state, const std::vector<std::string>& folders,
                               const std::optional<std::string>& reveal = std::nullopt);

// The left zone shows the last tree read: its rows, labels, selection,
// header buttons and caption.
void show_folder_tree(AppState& state);
// A read of the tree as the settings now say (a failure is shown).
void refresh_folder_tree(AppState& state, bool expand_all = false);

// Event kind 11 while the panel shows: a row's action (0 open or toggle, 3
// menu, 5 remove a root, 8 Left, 9 Right, 13 selected), the menu on no row
// (2) and the header buttons (10 locate the current file, 11 collapse all,
// 12 expand all).
void folder_tree_action(AppState& state, int64_t action, int64_t row);
// The context menu's commands 7511 to 7521.
void folder_menu_command(AppState& state, uint32_t id);

// Event kind 34: takes the reader's result and redraws when it changed.
void poll_folder_tree(AppState& state);
// The one-second tick: the cheap re-check of the folders read last time.
void recheck_folder_tree(AppState& state);

// Registers open_folders_as_workspace as the opener of a folder that reaches
// open_paths (a recent entry that became a folder, and the like).
void register_folder_opener();

// IDM_FILE_OPENFOLDERASWORKSPACE, IDM_FILE_CONTAININGFOLDERASWORKSPACE and
// IDM_VIEW_FILEBROWSER in the command table.
void register_folder_workspace_commands();

}  // namespace pellucor
