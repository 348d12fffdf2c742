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
#include "src/desktop/commands/lookups.h"

namespace pellucor {

// The codes of a command in the command map; a name without codes that is the
// redirect of another command gives that command's codes.
std::vector<ShortcutCode> command_keys(const SettingsLookup& lookup, std::string_view name);

// Undo and Redo show every shortcut joined by " / "; other commands show their
// first one, each in its menu spelling ("Ctrl+Spacebar", "Shift+DEL"), a
// punctuation key with the character of `layout` where it gives one. Empty
// without shortcuts.
std::string menu_shortcut_text(const SettingsLookup& lookup, std::string_view name,
                               const KeyChoices* layout = nullptr);

// The characters the current keyboard layout gives the punctuation keys
// (0xB8 to 0xF5), where they are printable.
KeyChoices keyboard_layout_characters();

// Every "Zavuzev++" of a label becomes the product name.
std::string with_product_name(std::string text);

// A caption of at most `limit` UTF-16 units: whole characters while they fit
// in limit - 3, then min(limit, 3) dots. A limit of 0, or a caption that
// fits, leaves it whole.
std::string truncate_caption(std::string_view text, uint64_t limit);

// The text of the first shortcut, or empty.
std::string first_shortcut_text(const SettingsLookup& lookup, std::string_view name);

// "&&" becomes "&", every other "&" goes.
std::string plain_menu_text(std::string_view text);

const Command* command_by_name(std::string_view name);
const Command* find_command_by_number(uint32_t number);

// The command whose redirect names `name`, or none.
std::optional<std::string> command_redirected_here(std::string_view name);

}  // namespace pellucor
