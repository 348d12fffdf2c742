// The toolbar, the images of the tab bars and panels, the tray menu and the
// toolbar's popups, built again with the menu bar from the commands table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands.h"
#include "src/desktop/app_state.h"
#include "src/shortcuts.h"

namespace pellucor {

// The tool tip of a toolbar button: the command's label in the user's
// language without its accelerator marks, followed by " (" + its first
// shortcut + ")" when it has one.
std::string toolbar_tooltip(const AppState& state, const Command& command, const KeyChoices& layout);

// The freedesktop icon-theme name of a toolbar icon ("new_off.ico" gives
// "document-new"), empty where the desktop themes have none.
std::string_view freedesktop_icon_name(std::string_view icon_file);

// The 17 panel images (-7 to -23) and the 6 tab images (-1 to -6) for the
// present look.
void load_interface_images(const AppState& state);

// The toolbar buttons from the toolbar rows: a row whose command is not in
// the commands table is a separator; every other row a button with the
// command's number, its icon in the icon set of the present look and its tool
// tip.
void load_toolbar(const AppState& state, const KeyChoices& layout);

// The tray menu: Activate, a separator, New, New and Paste, Open, Find in
// Files, a separator, Close, labelled in the user's language.
void load_tray_menu(const AppState& state);

// The popups of the toolbar: kind 1 the buttons from toolbar row `first` on
// that did not fit, without leading and trailing separators (an empty name
// is a separator); kind 0 the show-symbols choices.
std::vector<std::string> popup_command_names(int kind, size_t first);
void show_popup_menu(AppState& state, int kind, size_t first);

}  // namespace pellucor
