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

// Drops the stored shortcuts of macros and Run commands that the one rule of
// user_key_refusal refuses (an earlier holder keeps its key); one "Atajo
// omitido" / "Shortcut dropped" text per dropped shortcut, in visiting order,
// in the language of the settings.
std::vector<std::string> check_user_shortcuts(Settings& settings, const SettingsLookup& lookup);

// check_user_shortcuts on the state's settings and shortcut map, with the
// texts of what it dropped in one box.
void drop_refused_user_shortcuts(AppState& state);

}  // namespace pellucor
