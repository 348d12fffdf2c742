// Command dispatch by name: every command of the program (menus, keys, the
// toolbar, the tray, macro steps, the command line, interface actions) runs
// through run_command. It applies, in order, the user's removal of commands,
// the read-only guard and the macro gate, then runs the names it handles
// itself and hands whole name families to their group handlers. A name that
// nothing recognises does nothing and shows nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/shortcuts_xml.h"

namespace pellucor {

void run_command(AppState& state, const std::string& name);

// Whether the user removed the command (its `shortcut_names` value is null).
bool command_removed(const std::map<std::string, std::optional<std::string>>& shortcut_names, std::string_view name);

// Whether the command can run in this build and run: the availability rules
// over its name and state, and a handler registered for it
// (src/desktop/command_handlers.h). Menus grey out what is not available and
// its key goes on to the focused window.
bool command_available(const AppState& state, std::string_view name);

// Registers the commands that run_command carries out itself (the macro
// commands, the help and instance commands, the single names of the tray and
// the Window menu). Called by the command table on its first use.
void register_core_commands();

// True when the command must not run on the active document: the read-only
// toggles of a monitored document, and every saving, renaming and read-only
// command when saving is forbidden for the run. Needs an active tab.
bool read_only_guard(const AppState& state, std::string_view name);

// The double click or right click on status-bar field 0 to 5.
void run_quick_action(AppState& state, intptr_t field);

// The answer of the macro gate for a name, from the recording state and the
// settings.
MacroAvailability macro_gate(const AppState& state, std::string_view name);

// The entries of the Run a Macro Multiple Times list: the recorded macro when
// there are recorded steps, the saved macros, then the built-in trim-and-save
// macro unless the user removed it.
std::vector<std::string> macro_run_items(const AppState& state);

// Save Macro, button OK: stores the recorded steps under the trimmed name with
// the typed shortcut. A failure text leaves everything unchanged (the dialog
// stays open). Messages in Spanish only.
Status save_recorded_macro(AppState& state, std::string_view name_text, std::string_view shortcut_text);

// Run a Macro Multiple Times, button Run: `item` indexes macro_run_items. A
// count outside 1 to 1,000,000 without the until-the-end flag is refused.
Status run_macro_several_times(AppState& state, size_t item, uint64_t count, bool until_end);

// The web addresses of the help and web commands.
inline constexpr const char* kHomePage = "https://zavuzev-plus-plus.org/";
inline constexpr const char* kProjectPage = "https://github.com/zavuzev-plus-plus/zavuzev-plus-plus";
inline constexpr const char* kOnlineDocument = "https://zavuzev-plus-plus.org/online-help/";
inline constexpr const char* kForum = "https://community.zavuzev-plus-plus.org/";
inline constexpr const char* kUdlCollection = "https://github.com/zavuzev-plus-plus/userDefinedLanguages";

}  // namespace pellucor
