/*
 * Turns a command name into the keys and texts shown for it. Both shortcut texts go through
 * command_keys, which tries the name itself in the look-up map and then the command that redirects
 * to it, so the two agree on which shortcut comes first.
 */
#include "src/desktop/menu_texts.h"

namespace pellucor {

std::vector<ShortcutCode> command_keys(const SettingsLookup& lookup, std::string_view name) {
  if (auto it = lookup.commands.find(name); it != lookup.commands.end()) return it->second;
  if (auto source = command_redirected_here(name)) {
    if (auto it = lookup.commands.find(*source); it != lookup.commands.end()) return it->second;
  }
  return {};
}

std::string menu_shortcut_text(const SettingsLookup& lookup, std::string_view name) {
  // 255 stands for "all of them" here: Undo with two shortcuts shows both with " / " between,
  // another command just its first.
  size_t shown = (name == "IDM_EDIT_UNDO" || name == "IDM_EDIT_REDO") ? 255 : 1;
  std::string text;
  for (const std::string& part : shortcut_menu_texts(command_keys(lookup, name), shown)) {
    if (!text.empty()) text += " / ";
    text += part;
  }
  return text;
}

std::string first_shortcut_text(const SettingsLookup& lookup, std::string_view name) {
  std::vector<ShortcutCode> codes = command_keys(lookup, name);
  return codes.empty() ? std::string() : format_shortcut(codes.front());
}

std::string plain_menu_text(std::string_view text) { return strip_mnemonics(text); }

const Command* command_by_name(std::string_view name) { return command_entry_by_name(name); }

const Command* find_command_by_number(uint32_t number) { return command_entry_by_number(number); }

std::optional<std::string> command_redirected_here(std::string_view name) {
  std::string_view source = redirect_source_of(name);
  // Getting the same name back means that no other command redirects here.
  if (source == name) return std::nullopt;
  return std::string(source);
}

}  // namespace pellucor
