// The Conversion Panel (dialog kind 9): one value shown at the same time as a
// character, in decimal, hexadecimal, binary and octal, with the name of a
// control character; each form can be copied or inserted into the active
// pane's view. Not modal; its texts are English only. Also the opening of the
// Converter's configuration file.
#pragma once

#include <cstdint>
#include <string_view>

namespace pellucor {

struct AppState;

inline constexpr int32_t kConversionPanelKind = 9;

// Shows the panel: built the first time in a run (then the settings are
// saved, recording it as open), shown again as it was afterwards.
void show_conversion_panel(AppState& state);

// Start-up: the Converter's settings from "converter.ini" in the instance's
// folder; an instance without a folder keeps the defaults.
void load_converter_settings(AppState& state);

// Start-up: the panel again when it was open at the last save and the
// Converter plug-in is on (no -noPlugin, not deactivated).
void reopen_conversion_panel(AppState& state);

// Opens "converter.ini" in a tab, writing it first when it is missing.
void open_converter_config(AppState& state);

// A change in one of the five edits, a Copy or an Insert button.
void run_conversion_panel_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_conversion_panel_events();

// Puts the text in place of the active pane's selection (as raw bytes, so a
// NUL can go in, with `raw`); nothing on a read-only document. Installed when
// the editor views start.
using SelectionReplacer = void (*)(AppState& state, std::string_view text, bool raw);
SelectionReplacer& selection_replacer();

}  // namespace pellucor
