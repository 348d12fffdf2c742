// The Find dialog (dialog kind 1) with its tabs Find, Replace, Find in Files,
// Find in Projects and Mark, the actions of its buttons, and the find commands
// of the Search menu (find next and previous, select and find, volatile find,
// copying marked text). The actions work on the find state of the application
// state and the search settings, search the active pane's view through
// active_find_view (src/desktop/search/find_view.h) and report in the dialog's
// status line or in the status bar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

struct AppState;
struct FindState;
struct Settings;

inline constexpr int32_t kFindDialogKind = 1;

// Find-dialog action codes: the ids of the controls that start them.
inline constexpr int32_t kActionFindNext = 10, kActionFindPrevious = 11, kActionCount = 12, kActionReplace = 13,
                         kActionReplaceAll = 14, kActionFindAllInDocument = 15, kActionFindAllOpen = 16,
                         kActionFindInFiles = 17, kActionMarkAll = 18, kActionClearMarks = 19,
                         kActionReplaceAllOpen = 33, kActionReplaceInFiles = 38;

// Opens or raises the dialog on tab 0 to 4; `request` is set by the Search
// commands and clear for the dialog's own tab buttons.
void open_find_dialog(AppState& state, uint8_t tab, bool request);
// The dialog on its Find in Files tab searching `folder` (display text).
void open_find_in_files_folder(AppState& state, const std::string& folder);
// The dialog on its Find in Projects tab searching project panel 0 to 2 only.
void open_find_in_projects(AppState& state, size_t panel);
// While the dialog shows Find in Projects, a project panel that is no longer
// docked is no longer searched (its box is cleared).
void forget_undocked_project_searches(AppState& state);
// Creates the window and controls for the current tab; with `show` shows it
// with the focus in the find text (centred when `select` is set or it was
// hidden).
void build_find_dialog(AppState& state, bool select, bool show);
// Copies an open dialog's controls into the find state and the settings.
void read_find_dialog(AppState& state);
void update_find_dialog_controls(AppState& state);

// The entry of every dialog action: a recorded step while a macro records,
// the last query, the highlight, the histories, then the action itself.
void run_find_action(AppState& state, int32_t code);
// The action alone (also run by macro playback); the error text, if any.
Status perform_find_action(AppState& state, int32_t code);
void find_next_from_dialog(AppState& state, bool previous);
// Compiles the query and searches the active view's whole text; errors are shown.
void find_query_in_active_view(AppState& state, std::string_view query, uint32_t flags, bool backward, bool wrap);
void find_selected_text(AppState& state, bool previous, bool set);
void refresh_find_highlight(AppState& state);
void clear_marks(AppState& state);
// Style 0 the find mark, 1 to 5 one token style, -1 all five token styles.
void copy_styled_text(AppState& state, int style);
void report_find_result(AppState& state, int32_t code, uint64_t count, bool in_selection);
// The text goes to the dialog's status line when it is open, else to field 0
// of the status bar, where it stays while the caret does (an empty text gives
// the field back to the language's name).
void show_find_message(AppState& state, std::string_view text);

// The find state the settings give, at the start and after a profile is
// imported: the first entries of the find, replace and filter histories
// ("*.*" without one), the direction and the Bookmark line choice; no In
// selection range, no step over an empty match and no last query.
void build_find_state(FindState& find, const Settings& settings);

// A list of owned texts, most recent first: `text` goes first (its equal
// entries removed) when the limit is not 0 and the text not empty; then the
// list is cut to the limit.
void push_history(std::vector<std::string>& list, const std::string& text, uint64_t limit);

// The controls of dialog 1 (event kind 10).
void run_find_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_find_dialog_events();
// The dialog closed: the In selection range and the last empty match are forgotten.
void forget_last_match(AppState& state);
// The dialog's current tab.
int find_dialog_tab(const AppState& state);

// The Search-menu commands of this module, named without "IDM_SEARCH_"
// ("FIND", "FINDNEXT", "SETANDFINDPREV", "MARKEDTOCLIP", ...). False when the
// name is none of them.
bool run_find_command(AppState& state, std::string_view name);

}  // namespace pellucor
