// The three project panels of the left zone ("Project Panel 1" to 3): each
// shows one workspace (src/workspace.h, kept in settings.projects) as a tree
// under a root row, and lets the user build it: projects, folders and files,
// folder import, in-place rename, moves, removal, the path dialog, opening
// files, and the workspace file itself (new, open, reload, save, save as, a
// copy). Its panel commands are the numbers 3111 to 3128.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/workspace.h"

namespace pellucor {

struct AppState;

inline constexpr uint32_t kProjectPanelIds[3] = {44081, 44082, 44083};
inline constexpr int32_t kPathDialogKind = 31;

// The panel (0 to 2) of a panel id, or none.
std::optional<size_t> project_panel_of(uint32_t panel_id);

// The left zone shows the panel's tree: the root row, then the visible rows
// of its workspace, with their icons, expanders and the selection.
void show_project_tree(AppState& state, size_t panel);

// Runs a panel command on the shown panel's selected row; the message to
// show, if any.
std::optional<std::string> project_panel_command(AppState& state, uint32_t id);
// 3122 new, 3123 open, 3124 reload: true when a workspace was put in place.
Result<bool> workspace_file_command(AppState& state, size_t panel, uint32_t id);
// 3125 save, 3126 save as, 3127 save a copy as: true when saved.
Result<bool> save_workspace_as(AppState& state, size_t panel, uint32_t id);
// Writes the settings and shows the panel in front of the left zone, focused.
void show_project_panel(AppState& state, size_t panel);

// The in-place edit of a row's name, and its end (event kind 43).
void begin_project_rename(AppState& state, size_t panel, const ItemIndexPath& path);
void finish_project_rename(AppState& state, int64_t row, int64_t result, const std::string& text);

// A file of the workspace extension opened as a document: 1 shown in a
// project panel, 0 failed (the message was shown), 2 not a workspace file.
int open_project_in_panel(AppState& state, const std::string& path);

// Registers open_project_in_panel as the opener of workspace files
// (src/desktop/documents/file_openers.h), which the documents hand over when they open one.
void register_workspace_file_opener();

// Event kind 11 while a project panel shows.
void project_list_action(AppState& state, int64_t action, int64_t item);

// The path dialog (dialog kind 31): its buttons, and its closing.
void path_dialog_action(AppState& state, int32_t control);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_path_dialog_events();
void drop_path_change(AppState& state);

// Closing a panel whose workspace holds unsaved edits asks first: false
// when the panel stays (cancelled, or the save failed).
bool may_close_project_panel(AppState& state, size_t panel);

// Shows the tree again when the panel shown is one of `panels` (bit i for
// panel i): their workspaces changed elsewhere (a renamed file's entries).
void show_project_trees(AppState& state, uint8_t panels);

// IDM_VIEW_PROJECT_PANEL_1 to 3 in the command table.
void register_project_panel_commands();

}  // namespace pellucor
