// Texts shown wherever a command appears by name: the shortcut text beside a
// menu item, the first shortcut of a command, a menu text without its
// accelerator marks, and the look-ups of the commands table by name, by number
// and by redirect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands.h"
#include "src/desktop/lookups.h"

namespace pellucor {

// The codes of a command in the command map; a name without codes that is the
// redirect of another command gives that command's codes.
std::vector<ShortcutCode> command_keys(const SettingsLookup& lookup, std::string_view name);

// Undo and Redo show every shortcut joined by " / "; other commands show their
// first one, each in its menu spelling ("Ctrl+Spacebar", "Shift+DEL"). Empty
// without shortcuts.
std::string menu_shortcut_text(const SettingsLookup& lookup, std::string_view name);

// The text of the first shortcut, or empty.
std::string first_shortcut_text(const SettingsLookup& lookup, std::string_view name);

// "&&" becomes "&", every other "&" goes.
std::string plain_menu_text(std::string_view text);

const Command* command_by_name(std::string_view name);
const Command* find_command_by_number(uint32_t number);

// The command whose redirect names `name`, or none.
std::optional<std::string> command_redirected_here(std::string_view name);

}  // namespace pellucor
