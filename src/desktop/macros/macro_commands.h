// The commands of the Macro menu (record, play, save, run several times, the
// built-in trim-and-save macro) and what the two macro dialogs ask of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

// Registers the Macro menu's commands, which the macro gate lets through.
void register_macro_commands();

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

}  // namespace pellucor
