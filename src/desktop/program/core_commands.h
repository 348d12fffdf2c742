// The commands of the program itself (the editor's own commands by name, Exit,
// help, web and instance commands, the tray, the Search menu's dialogs) and
// the status bar's quick actions.
#pragma once

#include <cstdint>

#include "src/desktop/app_state.h"

namespace pellucor {

// Registers the commands above; the list of every module's registration
// (command_list.cpp) calls it.
void register_program_commands();

// The double click or right click on status-bar field 0 to 5.
void run_quick_action(AppState& state, intptr_t field);

}  // namespace pellucor
