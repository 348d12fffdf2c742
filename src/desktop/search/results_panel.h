// The search results panel: the results model of the find state shown in
// editor view 4 in the bottom zone, with its tabs, its commands (open a hit,
// fold, copy, delete, purge, wrap, its context menu), the next and previous
// hit of the Search menu and the "Find in search results" dialog (kind 17).
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/results.h"

namespace pellucor {

struct AppState;

inline constexpr uint32_t kResultsView = 4;
inline constexpr int32_t kFindInResultsDialogKind = 17;

// View 4 as the panel fills and reads it, over the editor views
// (src/desktop/search/results_view_engine.cpp): the rendered results with
// their styles and folds, and the lines folded there now.
void load_results_view(const SearchResults& results);
std::vector<size_t> results_view_folded_lines();

// IDM_FOCUS_ON_FOUND_RESULTS: sets the panel up when it is not shown, then
// focuses it.
void show_results_panel(AppState& state);
void setup_results_panel(AppState& state);
void refresh_results_title(AppState& state);

// A finished search: into results tab 0, newest first, shown and announced.
void publish_search_group(AppState& state, SearchGroup group);

// The panel's commands by code (0 activate ... 16 switch tab); a negative
// position stands for view 4's caret (or no tab).
void results_panel_command(AppState& state, int32_t code, int64_t position);

// IDM_SEARCH_GOTONEXTFOUND and IDM_SEARCH_GOTOPREVFOUND.
void goto_adjacent_result(AppState& state, bool backward);
void open_result_line(AppState& state, size_t span);
// Activates the document of a result (its tab, else its file opened); false
// when none is active afterwards.
bool jump_to_result(AppState& state, const FileTarget& target);

void select_results_tab(AppState& state, size_t index);
// Stores the active tab and takes the other's model without touching view 4;
// the new tab's stored view position comes back.
ResultsViewPosition swap_results_tab(AppState& state, size_t index);

// The results target of an open document.
FileTarget result_target_of_document(AppState& state, uint64_t document);

// Registers IDM_FOCUS_ON_FOUND_RESULTS, IDM_SEARCH_GOTONEXTFOUND and
// IDM_SEARCH_GOTOPREVFOUND in the command table.
void register_results_panel_commands();

// The controls of the "Find in search results" dialog (event kind 10).
void run_find_in_results_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_find_in_results_events();

}  // namespace pellucor
