// The Preferences dialog (dialog kind 2): a list of 24 pages on the left and
// the controls of one page on the right. Every control acts at once: its
// action changes the live settings, makes the window follow them and writes
// config.json; the only button is Close. The pages are built from the tables
// of data/preferences/ (src/desktop/preferences/preference_tables.h); their
// builders and actions are in the preference_*.cpp files beside this one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/result.h"

namespace pellucor {

inline constexpr int32_t kPreferencesDialog = 2;

// The 24 page titles in the language chosen.
std::vector<std::string> page_titles(bool spanish);

// Builds the dialog on a page (held to 0 through 23) and shows it; an open
// dialog keeps its place, a hidden one is centred over the main window.
void build_preference_pages(AppState& state, int64_t page);

// The action of one control of the dialog, by the current page first and the
// id second. Edits that report their focus pass their id negated.
void handle_preferences_control(AppState& state, int32_t id);

// Registers the event handlers of the dialog and of its own small dialogs: the
// advanced search options (20), the colour chooser (21) and the status bar
// fields (23) (src/desktop/dialog_events.h).
void register_preferences_dialog_events();

// Close: the typed cloud location is taken first, then the settings saved.
void close_preferences_dialog(AppState& state);

// Takes the sync folder typed on page 21 when that page is shown with its own
// location chosen; an unusable path is said on the page and changes nothing.
void choose_sync_folder(AppState& state);

// Export: the settings without the histories and the recent files, written
// to a file the user chooses.
void export_preferences(AppState& state);
// The record an export writes.
Settings exported_settings(const Settings& settings);

// The status bar fields dialog (dialog kind 23).
void show_status_fields_dialog(AppState& state);

// IDM_SETTING_PREFERENCE (page 0) and IDM_EDIT_CHANGESEARCHENGINE (page 22).
void register_preferences_commands();

}  // namespace pellucor
