// The texts of commands wherever they are shown: shortcut texts beside menu items (with the
// keyboard layout's characters), plain menu texts, captions cut to length.
#include "src/desktop/commands/menu_texts.h"

#include <algorithm>

#include "host/host.h"
#include "src/utf8.h"

namespace pellucor {

// Turns commands, labels and keys into the texts that menus and captions show. The shortcut texts
// all start from command_keys, which looks in the lookup's command map first and then under the
// command that redirects to this name, so a redirect's target shows its source's keys. Captions
// are measured in UTF-16 units but cut between whole UTF-8 characters, with next_character doing
// the stepping in both the measuring and the cutting pass.
std::vector<ShortcutCode> command_keys(const SettingsLookup& lookup, std::string_view name) {
  if (auto it = lookup.commands.find(name); it != lookup.commands.end()) return it->second;
  if (auto source = command_redirected_here(name)) {
    if (auto it = lookup.commands.find(*source); it != lookup.commands.end()) return it->second;
  }
  return {};
}

std::string menu_shortcut_text(const SettingsLookup& lookup, std::string_view name, const KeyChoices* layout) {
  // The number is the most shortcuts to show; 255 stands for all of them in practice. With two
  // codes Undo reads like "Ctrl+Z / Alt+Backspace", where another command would show the first
  // alone.
  size_t shown = (name == "IDM_EDIT_UNDO" || name == "IDM_EDIT_REDO") ? 255 : 1;
  std::string text;
  for (const std::string& part : shortcut_menu_texts(command_keys(lookup, name), shown, layout)) {
    if (!text.empty()) text += " / ";
    text += part;
  }
  return text;
}

KeyChoices keyboard_layout_characters() {
  KeyChoices layout;
  for (uint32_t key = 0xB8; key <= 0xF5; ++key) {
    const uint32_t c = host::map_virtual_key(key);
    // Drops control characters, which include 0, and values that are no Unicode character, such as
    // the surrogates, before utf8_of has to encode them.
    if (c <= 31 || (c >= 128 && c <= 159) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) continue;
    layout.layout_names[static_cast<uint8_t>(key)] = utf8_of(static_cast<char32_t>(c));
  }
  return layout;
}

std::string with_product_name(std::string text) {
  static constexpr std::string_view kFormer = "Zavuzev++", kProduct = "Pellucor";
  // The search goes on after the inserted name, so replaced text is not looked at again.
  for (size_t at = text.find(kFormer); at != std::string::npos; at = text.find(kFormer, at + kProduct.size()))
    text.replace(at, kFormer.size(), kProduct);
  return text;
}

namespace {

// The byte length of the character at the start of `text` (a stray byte
// counts alone) and its length in UTF-16 units.
std::pair<size_t, uint64_t> next_character(std::string_view text) {
  // Needs a text that is not empty. The lead byte gives the expected length: 0xC3 two bytes, 0xE2
  // three, 0xF0 four.
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  length = std::min(length, text.size());
  // Setting length to k ends the loop at the first byte that does not continue the character: 0xE2
  // followed by "A" counts as one byte, and "A" is read next. The result is at least 1, so the
  // callers' loops move on.
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) length = k;
  return {length, length == 4 ? 2 : 1};
}

}  // namespace

// For example "Document1" has 9 units; with a limit of 8 there is room for 5, which gives
// "Docum...", while a limit of 9 leaves it whole.
std::string truncate_caption(std::string_view text, uint64_t limit) {
  if (limit == 0) return std::string(text);
  uint64_t total = 0;
  for (std::string_view rest = text; !rest.empty();) {
    auto [length, units] = next_character(rest);
    total += units;
    rest.remove_prefix(length);
  }
  if (total <= limit) return std::string(text);
  // The test keeps the unsigned subtraction from wrapping. A limit of 2 leaves no room for text
  // and gives "..".
  const uint64_t room = limit < 3 ? 0 : limit - 3;
  std::string out;
  uint64_t units = 0;
  for (std::string_view rest = text; !rest.empty();) {
    auto [length, needed] = next_character(rest);
    // A character of two units that has room for one is left out whole, so the caption can end up
    // one unit short of the limit.
    if (units + needed > room) break;
    out.append(rest.substr(0, length));
    units += needed;
    rest.remove_prefix(length);
  }
  out.append(static_cast<size_t>(std::min<uint64_t>(limit, 3)), '.');
  return out;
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
  // redirect_source_of answers with the name itself when nothing redirects to it, which is turned
  // into none here.
  if (source == name) return std::nullopt;
  return std::string(source);
}

}  // namespace pellucor
