// Running the user's command lines: the Run dialog's command and the saved
// Run commands (menu numbers 26000 and up, and their keys). The variables are
// filled in from the active document, the line is split into a program and
// its arguments (src/run_commands.h), the user reviews the exact words, and
// the program is started with that argument vector: never through a shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/run_commands.h"

namespace pellucor {

struct AppState;

// The values of the twelve variables for the active document of the active
// pane and its view.
RunVariables run_variables(AppState& state);

// Expands, splits, asks for the review and starts the command. A command
// beginning "https://" has its values percent-encoded and, when it is one
// word, is opened in the browser instead. The error text of a command that
// cannot be read, if any; declining the review is not an error. A program
// that cannot start is told on the status bar, as is one that ends with a
// failure status (collect_run_results).
std::optional<std::string> expand_run_variables(AppState& state, std::string_view command);

// Tells on the status bar each Run program that has ended with a failure
// status or by a signal since the last call. Called by the tick.
void collect_run_results(AppState& state);

// Whether the menu number is a Run command's (26000 to 26999; consumed even
// when no command has that index). An existing command is run, and its error
// text shown in the standard message box.
bool run_user_command_by_id(AppState& state, uint32_t id);

// Registers IDM_EXECUTE (the Run dialog) and the runner of saved Run commands.
void register_run_commands();

}  // namespace pellucor
