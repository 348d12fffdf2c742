// Making the running window follow the settings record after it changed in
// memory: the views, the window layer, the shortcut map, the menus, the
// status bar, and config.json written at once.
#pragma once

#include <string>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

// The whole re-application; the settings are saved when it returns (a failed
// save is shown to the user and nothing is rolled back).
void apply_preferences(AppState& state);

// Whether the DirectWrite rendering technology can be used: never on this
// platform, where the editor component draws through Qt.
bool directwrite_usable();

// The rendering technology sent to the six views when it can be used.
void probe_text_technology(AppState& state);

// The language, styles and view options of the settings on the documents the
// panes show (and the styles on the others), and on the search results.
void apply_settings_to_views(AppState& state);

// Drops the shortcuts of macros and Run commands that a command owns, that
// carry no modifier (F1 to F24 excepted), or that an earlier one of them
// holds; one "Atajo omitido" text per dropped shortcut, in visiting order.
std::vector<std::string> check_user_shortcuts(Settings& settings, const SettingsLookup& lookup);

}  // namespace pellucor
