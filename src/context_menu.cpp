/*
 * Turns the XML text of the editor's context menu into a list of entries, and holds the default
 * text. The parser checks the document's shape first, then resolves each Item to a command
 * identifier, either by number or by a pair of English labels. Label pairs are looked up in a
 * table built once from the command catalogue; the table's keys and the file's labels go through
 * the same normalization, so they match only while both sides keep using it. Items that resolve to
 * nothing are dropped, and a text that leaves no real command is an error.
 */
#include "src/context_menu.h"

#include <map>
#include <optional>
#include <utility>

#include "src/commands.h"
#include "src/xml_reader.h"

namespace pellucor {
namespace {

// The XML declaration has to be the very first characters of a document, so the text starts right
// after the opening parenthesis with no line break. The TranslateID values must stay equal, letter
// case included, to the keys compared in context_folder_spanish, or the folder loses its Spanish
// name.
constexpr std::string_view kTemplate = R"xml(<?xml version="1.0" encoding="UTF-8" ?>
<!--
    The right-click menu of the editor. Each Item names a command:
    - id: its command number (0 makes a separator), or
    - MenuEntryName and MenuItemName: the English label of a menu bar menu
      or submenu holding it, and its own English label ("&" and trailing dots
      do not matter), or
    - PluginEntryName and PluginCommandItemName: the same for the built-in
      plug-in submenus (MIME Tools, Converter, ZidExport).
    FolderName puts the item into a submenu (neighbouring items with the same
    FolderName share it), ItemNameAs replaces the command's label and
    TranslateID lets a known folder name show in Spanish.
    Changes take effect at the next right click.
-->
<ZavuzevPlus>
    <ScintillaContextMenu>
        <Item MenuEntryName="Edit" MenuItemName="Cut"/>
        <Item MenuEntryName="Edit" MenuItemName="Copy"/>
        <Item MenuEntryName="Edit" MenuItemName="Paste"/>
        <Item MenuEntryName="Edit" MenuItemName="Delete"/>
        <Item MenuEntryName="Edit" MenuItemName="Select all"/>
        <Item MenuEntryName="Edit" MenuItemName="Begin/End Select"/>
        <Item MenuEntryName="Edit" MenuItemName="Begin/End Select in Column Mode"/>
        <Item id="0"/>
        <Item id="43022" FolderName="Style all occurrences of token" TranslateID="contextMenu-styleAlloccurrencesOfToken"/>
        <Item id="43024" FolderName="Style all occurrences of token" TranslateID="contextMenu-styleAlloccurrencesOfToken"/>
        <Item id="43026" FolderName="Style all occurrences of token" TranslateID="contextMenu-styleAlloccurrencesOfToken"/>
        <Item id="43028" FolderName="Style all occurrences of token" TranslateID="contextMenu-styleAlloccurrencesOfToken"/>
        <Item id="43030" FolderName="Style all occurrences of token" TranslateID="contextMenu-styleAlloccurrencesOfToken"/>
        <Item id="43062" FolderName="Style one token" TranslateID="contextMenu-styleOneToken"/>
        <Item id="43063" FolderName="Style one token" TranslateID="contextMenu-styleOneToken"/>
        <Item id="43064" FolderName="Style one token" TranslateID="contextMenu-styleOneToken"/>
        <Item id="43065" FolderName="Style one token" TranslateID="contextMenu-styleOneToken"/>
        <Item id="43066" FolderName="Style one token" TranslateID="contextMenu-styleOneToken"/>
        <Item id="43023" FolderName="Clear style" TranslateID="contextMenu-clearStyle"/>
        <Item id="43025" FolderName="Clear style" TranslateID="contextMenu-clearStyle"/>
        <Item id="43027" FolderName="Clear style" TranslateID="contextMenu-clearStyle"/>
        <Item id="43029" FolderName="Clear style" TranslateID="contextMenu-clearStyle"/>
        <Item id="43031" FolderName="Clear style" TranslateID="contextMenu-clearStyle"/>
        <Item id="43032" FolderName="Clear style" TranslateID="contextMenu-clearStyle"/>
        <Item id="0"/>
        <Item FolderName="Plugin commands" TranslateID="contextMenu-PluginCommands" PluginEntryName="MIME Tools" PluginCommandItemName="Base64 Encode"/>
        <Item FolderName="Plugin commands" TranslateID="contextMenu-PluginCommands" PluginEntryName="MIME Tools" PluginCommandItemName="Base64 Decode"/>
        <Item FolderName="Plugin commands" TranslateID="contextMenu-PluginCommands" PluginEntryName="ZidExport" PluginCommandItemName="Copy all formats to clipboard" ItemNameAs="Copy Text with Syntax Highlighting"/>
        <Item id="0"/>
        <Item MenuEntryName="Edit" MenuItemName="UPPERCASE"/>
        <Item MenuEntryName="Edit" MenuItemName="lowercase"/>
        <Item id="0"/>
        <Item MenuEntryName="Edit" MenuItemName="Open File"/>
        <Item MenuEntryName="Edit" MenuItemName="Search on Internet"/>
        <Item id="0"/>
        <Item MenuEntryName="Edit" MenuItemName="Toggle Single Line Comment"/>
        <Item MenuEntryName="Edit" MenuItemName="Block Comment"/>
        <Item MenuEntryName="Edit" MenuItemName="Block Uncomment"/>
        <Item id="0"/>
        <Item MenuEntryName="View" MenuItemName="Hide lines"/>
    </ScintillaContextMenu>
</ZavuzevPlus>
)xml";

using NameKey = std::pair<std::string, std::string>;  // (enclosing submenu, command), both normalized

// Every command row keyed once with each submenu label open around it, so
// that both "Edit" and an inner "Convert Case to" can name it; the first
// command keeps a key that occurs twice.
const std::map<NameKey, std::string>& name_map() {
  // Built on the first call and shared by later ones; C++ makes the initialization of a local
  // static thread-safe. The catalogue is read just this once, so a later change to it would not
  // reach the map.
  static const std::map<NameKey, std::string> map = [] {
    std::map<NameKey, std::string> out;
    std::vector<std::string> open;
    // The rows are a flat list in which opening and closing rows nest, and the vector holds the
    // normalized labels of the submenus around the current row. A command X in submenu B of menu A
    // gets the keys (A, X) and (B, X); a command with no submenu open around it gets none.
    for (const MenuRow& row : commands_catalogue().menu) {
      if (row.opens()) {
        open.push_back(normalized_menu_label(row.en));
      } else if (row.closes()) {
        // An unmatched closing row is ignored, because pop_back on an empty vector is undefined.
        if (!open.empty()) open.pop_back();
      } else if (row.is_command()) {
        const Command* command = command_entry_by_name(row.first);
        if (!command) continue;
        const std::string label = normalized_menu_label(command->en);
        // emplace does not replace an existing key, which is what lets the first command win.
        for (const std::string& menu : open) out.emplace(NameKey{menu, label}, command->id);
      }
    }
    return out;
  }();
  return map;
}

// A decimal number with at most one leading "+", within 32 bits unsigned.
std::optional<uint32_t> item_number(std::string_view text) {
  // "+7" reads as 7, while "+" alone is refused as empty and "++7" fails in the loop at its second
  // sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so the value going into the next step fits 32 bits and the 64-bit
    // product cannot wrap, however long the text is.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// Needs both attributes; with one missing there is no key to look up and the item is left out.
// Both values are normalized like the keys of the map, so a file may write "&Find..." where the
// menu says "Find".
std::optional<std::string> by_names(const XmlElement& item, std::string_view menu, std::string_view name) {
  auto m = item.attributes.find(menu);
  auto n = item.attributes.find(name);
  if (m == item.attributes.end() || n == item.attributes.end()) return std::nullopt;
  auto found = name_map().find(NameKey{normalized_menu_label(m->second), normalized_menu_label(n->second)});
  if (found == name_map().end()) return std::nullopt;
  return found->second;
}

// The item's command ("" for a separator), or none when it is left out.
std::optional<std::string> resolve(const XmlElement& item) {
  // An id that reads as a number decides alone: if it is unknown, the item is dropped even when it
  // also carries names. An id that is empty or not a number falls through to the name attributes.
  if (item.attributes.contains("id")) {
    if (auto number = item_number(xml_attribute(item, "id"))) {
      if (*number == 0) return std::string();
      const Command* command = command_entry_by_number(*number);
      // Commands whose identifier starts with "SCI_" cannot be chosen by number, even when the
      // catalogue knows them.
      if (!command || command->id.starts_with("SCI_")) return std::nullopt;
      return command->id;
    }
  }
  if (item.attributes.contains("PluginEntryName")) return by_names(item, "PluginEntryName", "PluginCommandItemName");
  return by_names(item, "MenuEntryName", "MenuItemName");
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void trim(std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && is_space(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && is_space(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
}

}  // namespace

// The first trim has to come before the loop, since a space after the dots would hide them from
// ends_with. "Find ... " becomes "Find ...", then "Find ", and the second trim gives "Find".
std::string normalized_menu_label(std::string_view label) {
  std::string text = strip_mnemonics(label);
  trim(text);
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  // Dots and the UTF-8 ellipsis (three bytes) may be mixed at the end, so both are tried until
  // neither matches. A label made only of dots ends up empty.
  for (;;) {
    if (text.ends_with('.')) text.pop_back();
    else if (text.ends_with(kEllipsis)) text.resize(text.size() - kEllipsis.size());
    else break;
  }
  trim(text);
  return text;
}

Result<std::vector<ContextMenuEntry>> parse_context_menu_xml(std::string_view xml) {
  Result<XmlElement> document = parse_xml_document(xml);
  if (!document) return document.error();
  if (document->name != "ZavuzevPlus")
    return failure("Falta el elemento ZavuzevPlus.", "The ZavuzevPlus element is missing.");
  const XmlElement* menu = xml_child(*document, "ScintillaContextMenu");
  if (!menu) return failure("Falta el menú de edición.", "The editor menu is missing.");
  // The count covers all child elements, including those not named Item that the loop skips, and
  // it is checked before any item is resolved.
  if (menu->children.size() > kContextMenuMaxItems)
    return failure("Demasiadas entradas en el menú contextual.", "The context menu has too many entries.");
  std::vector<ContextMenuEntry> entries;
  bool any_command = false;
  for (const XmlElement& item : menu->children) {
    if (item.name != "Item") continue;
    std::optional<std::string> command = resolve(item);
    if (!command) continue;
    // Read before the command is moved into the entry below, as a moved-from string has no
    // reliable content. A separator has an empty command and does not count, so a file of
    // separators alone is refused.
    any_command = any_command || !command->empty();
    entries.push_back(ContextMenuEntry{std::move(*command), xml_attribute(item, "FolderName"),
                                       xml_attribute(item, "ItemNameAs"), xml_attribute(item, "TranslateID")});
  }
  if (!any_command)
    return failure("El archivo no contiene comandos conocidos.", "The file names no known command.");
  return entries;
}

std::string_view context_menu_template_xml() { return kTemplate; }

// An empty result means the identifier has no Spanish name here. The views point at string
// literals, so callers may keep them.
std::string_view context_folder_spanish(std::string_view translate_id) {
  if (translate_id == "contextMenu-clearStyle") return "Quitar estilo";
  if (translate_id == "contextMenu-styleOneToken") return "Aplicar estilo a una coincidencia";
  if (translate_id == "contextMenu-PluginCommands") return "Comandos de complementos";
  if (translate_id == "contextMenu-styleAlloccurrencesOfToken") return "Aplicar estilo a todas las coincidencias";
  return {};
}

}  // namespace pellucor
