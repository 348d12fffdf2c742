// The Windows dialog (dialog kind 19, Window > Windows...): the tabs of the
// active pane in a five-column list (name, folder, type, size, modified
// time), sorted by a clicked column, with buttons to activate, save, close
// and reorder them. Modal: the main window takes no input while it shows.
// UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

inline constexpr int32_t kWindowsDialogKind = 19;

using TabSelection = std::unordered_set<uint64_t>;

// Whether a sorts before b by the column (ties by the full path), the whole
// comparison reversed when descending.
bool compare_tab_entries(const TabEntry& a, const TabEntry& b, uint32_t column, bool descending);

// The names (or folders and names) of the selected entries in display order,
// each line ending with CR LF.
std::string tab_list_copy_text(const std::vector<TabEntry>& entries, const TabSelection& selection, bool with_folder);

// The five cells of an entry's row: the name with "*" or " [Read Only]", the
// folder, the type, the size in digits and the local modified time.
std::vector<std::string> format_tab_row(const TabEntry& entry);

// The five column headers with their sort marks.
std::vector<std::string> tab_list_headers(const TabDialogState& state, bool spanish);

// IDM_WINDOW_WINDOWS: the dialog for the active pane, its active tab selected.
void show_windows_dialog(AppState& state);
// The list's notifications (event kind 38 with dialog 19): 0 to 4 a header
// click, -1 the selection changed, -2 activate, -3 copy the paths, -4 copy
// the names, -5 the context menu.
void tab_list_context_command(AppState& state, int64_t code);
// The buttons (event kind 10 with dialog 19): 1 Activate, 2 OK, 7002 Save,
// 7003 Close window(s), 7004 Sort tabs.
void run_windows_dialog(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_windows_dialog_events();
// The dialog was closed by its close box or Escape.
void drop_windows_dialog(AppState& state);

// Registers IDM_WINDOW_WINDOWS; run when the editor views start (the dialog
// reads the documents' lengths from them).
void install_windows_dialog();

}  // namespace pellucor
