// The commands table: every built-in command with its identifier, number,
// English and Spanish labels, default shortcuts and redirect, plus the menu
// bar rows, the flat Language-menu rows, the toolbar rows and the key names.
//
// The table ships as text files under data/commands/ and is parsed once, on
// first use; it stays read-only until the process ends. Look-ups by id and by
// number use hashed indexes built on first use.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/shortcuts.h"

namespace pellucor {

struct Command {
  std::string id;                  // unique; the command's name everywhere
  std::uint32_t num = 0;           // unique; the menu item id
  std::string en;                  // English label, "&" marks the mnemonic
  std::string es;                  // Spanish label
  std::vector<ShortcutCode> keys;  // default shortcuts, at most two
  std::string redirect;            // id of the menu command doing the same, or empty

  const std::string& label(bool spanish) const { return spanish ? es : en; }
};

// One row of `menu` or `flat_languages`: "+" (opens a submenu labelled en/es),
// "-" (closes it), "|" (separator) or a command id with empty labels.
struct MenuRow {
  std::string first;
  std::string en;
  std::string es;

  bool opens() const { return first == "+"; }
  bool closes() const { return first == "-"; }
  bool separator() const { return first == "|"; }
  bool is_command() const { return !opens() && !closes() && !separator(); }
};

// A toolbar button (command id and "<name>_off.ico"), or a separator with
// both texts empty.
struct ToolbarRow {
  std::string command;
  std::string icon;

  bool separator() const { return command.empty(); }
};

struct Catalogue {
  std::vector<Command> commands;
  std::vector<MenuRow> menu;
  std::vector<MenuRow> flat_languages;
  std::vector<ToolbarRow> toolbar;
  std::map<std::uint16_t, std::string> key_names;
};

// The shared, read-only table; the first call parses the embedded files. A
// damaged table is an internal error that stops the program.
const Catalogue& commands_catalogue();

// Exact, case-sensitive look-up; nullptr when there is none.
const Command* command_entry_by_name(std::string_view id);
const Command* command_entry_by_number(std::uint32_t num);

// The id of the command whose `redirect` names `id`, else `id` itself
// (IDM_EDIT_UNDO -> SCI_UNDO). Shortcut look-ups for a menu command try its
// own name first and then this one.
std::string_view redirect_source_of(std::string_view id);

// The label with its mnemonic marks removed: "&&" becomes "&", any other "&"
// is dropped.
std::string strip_mnemonics(std::string_view label);

// Lines of an embedded table file: tab-separated fields; empty lines and
// lines starting with "#" are skipped; with strip_indent leading spaces go.
struct TableLine {
  std::size_t number = 0;  // 1-based line number in the file
  std::vector<std::string_view> fields;
};
std::vector<TableLine> table_lines(std::string_view text, bool strip_indent = false);

// A whole field read as an unsigned decimal number.
bool parse_table_number(std::string_view field, std::uint32_t& out);
bool parse_table_number(std::string_view field, std::uint16_t& out);

// Parses the table from its five tables (exposed for the checks of the table
// and for tests of damaged input). Errors name the table and its line.
struct CatalogueSources {
  std::string_view commands;
  std::string_view menu;
  std::string_view flat_languages;
  std::string_view toolbar;
  std::string_view key_names;
};
Result<Catalogue> parse_catalogue(const CatalogueSources& sources);

// The five tables of the one embedded document: a line "[commands]",
// "[menu]", "[flat_languages]", "[toolbar]" or "[key_names]" opens each; text
// before the first is comment. A missing, repeated or unknown section fails.
Result<CatalogueSources> catalogue_sections(std::string_view document);

}  // namespace pellucor
