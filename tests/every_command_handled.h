// For tests of rules that apply to the commands a build carries out (menu
// states, context menus, recording): every command of the commands table
// that has no handler yet gets one that does nothing.
#pragma once

#include "src/commands.h"
#include "src/desktop/command_handlers.h"

namespace pellucor {

inline void handle_every_table_command() {
  for (const Command& command : commands_catalogue().commands)
    if (!command_has_handler(command.id)) register_commands([](AppState&, std::string_view) {}, {command.id});
}

}  // namespace pellucor
