// Command dispatch by name: every command of the program (menus, keys, the
// toolbar, the tray, macro steps, the command line, interface actions) runs
// through run_command. It applies, in order, the user's removal of commands,
// the read-only guard and the macro gate, then runs the handler registered for
// the name or for its family (src/desktop/command_handlers.h). A name that
// nothing recognises does nothing and shows nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "src/desktop/app_state.h"

namespace pellucor {

void run_command(AppState& state, const std::string& name);

// Whether the user removed the command (its `shortcut_names` value is null).
bool command_removed(const std::map<std::string, std::optional<std::string>>& shortcut_names, std::string_view name);

// Whether the command can run in this build and run: the availability rules
// over its name and state, and a handler registered for it
// (src/desktop/command_handlers.h). Menus grey out what is not available and
// its key goes on to the focused window.
bool command_available(const AppState& state, std::string_view name);

// True when the command must not run on the active document: the read-only
// toggles of a monitored document, and every saving, renaming and read-only
// command when saving is forbidden for the run. Needs an active tab.
bool read_only_guard(const AppState& state, std::string_view name);

// The answer of the macro gate for a name, from the recording state and the
// settings.
MacroAvailability macro_gate(const AppState& state, std::string_view name);

}  // namespace pellucor
