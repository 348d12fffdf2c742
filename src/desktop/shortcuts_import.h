// Reading the other editor's shortcuts.xml: changed shortcuts of built-in,
// plug-in and Scintilla commands, macros, Run commands, and the menu places
// of its stock entries that are built in here. Merging the result into a
// settings record, with the notes of what was left out, and the check that
// drops the shortcuts of macros and Run commands that clash.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands.h"
#include "src/desktop/lookups.h"
#include "src/macros.h"
#include "src/result.h"
#include "src/settings.h"
#include "src/xml_reader.h"

namespace pellucor {

struct ShortcutsImport {
  std::vector<SavedMacro> macros;                        // file order
  std::vector<UserCommand> commands;                     // file order
  std::vector<std::string> incompatible;                 // macros that do not convert
  std::map<std::string, MenuPlacement> builtin_placements;  // RUN_SELECTED, RUN_WIKI, RUN_PHP, MACRO_TRIM_SAVE
  std::map<std::string, std::vector<ShortcutCode>> key_overrides;  // only lists unlike the defaults
};

// The built-in command a stock Run command or macro of the file stands for.
const Command* recognise_stock_entry(const XmlElement& element);

// The shortcut lists the file gives to commands; "Código de tecla inválido."
// when an element that names a command has a bad `Key`.
Result<std::map<std::string, std::vector<ShortcutCode>>> read_key_overrides(const XmlElement& root);

// The whole file's text; the reader's own errors, or "Falta el elemento
// ZavuzevPlus." for another root.
Result<ShortcutsImport> parse_shortcuts_xml(std::string_view text);

// Drops (key 0) every shortcut of a macro or Run command that has no modifier
// and is no function key, that a command holds in `lookup`, or that an
// earlier macro or Run command holds; one "Atajo omitido: {0} ({1})" each.
std::vector<std::string> check_user_shortcuts(Settings& settings, const SettingsLookup& lookup);

// Reads the file at `path` (at most 8 MiB) and merges it into `settings`;
// the notes of what was left out or changed, or the error (then `settings`
// is untouched).
Result<std::vector<std::string>> import_shortcuts_xml(Settings& settings, const std::string& path);

}  // namespace pellucor
