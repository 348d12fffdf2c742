// Reading the other editor's shortcuts.xml: changed shortcuts of built-in,
// plug-in and Scintilla commands, macros, Run commands, and the menu places
// of its stock entries that are built in here. The file goes through the
// restricted XML reader; the error texts of this reader are Spanish only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands.h"
#include "src/macros.h"
#include "src/result.h"
#include "src/xml_reader.h"

namespace pellucor {

// The web searches of the help and web commands, which two stock Run
// commands of the other editor also run.
inline constexpr const char* kPhpSearch = "https://www.php.net/";
inline constexpr const char* kWikiSearch = "https://en.wikipedia.org/wiki/Special:Search?search=";

struct ShortcutsImport {
  std::vector<SavedMacro> macros;                           // file order
  std::vector<UserCommand> commands;                        // file order
  std::vector<std::string> incompatible;                    // macros that do not convert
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

}  // namespace pellucor
