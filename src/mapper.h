// The shortcut mapper model: the rows of its five tabs (main menu, macros,
// Run commands, plug-in commands, editor commands) built from the embedded
// slot table, the commands table and the settings; the conflict index and
// conflict text; validation of an edit and how edits are stored in the
// settings (keys `overrides`, `shortcut_names`, `macros`, `user_commands`).
//
// Every operation edits the settings in memory only; the caller applies and
// saves them and rebuilds the rows. Rows are never edited in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/macros.h"
#include "src/result.h"
#include "src/shortcuts.h"
#include "src/text.h"

namespace pellucor {

// The settings the mapper reads and edits, by reference into the settings
// record (or into a ShortcutStore).
struct ShortcutSettings {
  std::map<std::string, std::vector<ShortcutCode>>& overrides;        // whole key list of a command
  std::map<std::string, std::optional<std::string>>& shortcut_names;  // text renames, null deletes
  std::map<std::string, MenuPlacement>& shortcut_positions;
  std::vector<SavedMacro>& macros;
  std::vector<UserCommand>& user_commands;
  Profile profile = Profile::Windows;
  std::array<bool, 3> disabled_plugins{};
  bool spanish = true;
};

// Owning storage for the same settings (tests, tools).
struct ShortcutStore {
  std::map<std::string, std::vector<ShortcutCode>> overrides;
  std::map<std::string, std::optional<std::string>> shortcut_names;
  std::map<std::string, MenuPlacement> shortcut_positions;
  std::vector<SavedMacro> macros;
  std::vector<UserCommand> user_commands;
  Profile profile = Profile::Windows;
  std::array<bool, 3> disabled_plugins{};
  bool spanish = true;

  ShortcutSettings settings() {
    return ShortcutSettings{overrides, shortcut_names, shortcut_positions, macros, user_commands,
                            profile,   disabled_plugins, spanish};
  }
};

struct Settings;
// The mapper's view of the settings record.
ShortcutSettings shortcut_settings(Settings& settings);

// Tabs.
inline constexpr std::uint8_t kMapperMainMenu = 0;
inline constexpr std::uint8_t kMapperMacros = 1;
inline constexpr std::uint8_t kMapperRunCommands = 2;
inline constexpr std::uint8_t kMapperPluginCommands = 3;
inline constexpr std::uint8_t kMapperEditorCommands = 4;

// "Menú principal"/"Main menu" ... "Comandos Scintilla"/"Scintilla commands".
const Text& mapper_tab_name(std::uint8_t page);

// One row of the embedded slot table.
struct Definition {
  std::uint32_t page = 0;  // 0 main menu, 4 editor commands
  std::string id;
  std::uint32_t slot = 0;  // which default key a main-menu row shows
  std::array<std::string, 2> en;  // label, category
  std::array<std::string, 2> es;
};

// Parsed once, on first use; a damaged table stops the program.
const std::vector<Definition>& load_slot_table();

struct RowTarget {
  enum class Kind : std::uint8_t { Command = 0, Macro = 1, UserCommand = 2 };
  Kind kind = Kind::Command;
  std::size_t number = 0;  // the slot (commands) or the index in macros / user_commands
  std::string id;          // the command name (commands only)

  bool same_as(const RowTarget& o) const {
    return kind == o.kind && number == o.number && (kind != Kind::Command || id == o.id);
  }
};

struct MapperRow {
  RowTarget target;
  std::string label;
  std::string category;
  std::vector<ShortcutCode> keys;   // stored codes, zeros removed
  std::vector<ShortcutCode> codes;  // their effective codes
  std::string text;                 // the shortcut texts joined by " / "
  std::uint8_t page = 0;
};

struct ConflictEntry {
  std::uint8_t page = 0;
  std::size_t row = 0;       // index in its tab
  std::size_t position = 0;  // key position within the row
  auto operator<=>(const ConflictEntry&) const = default;
};

struct MapperRows {
  std::array<std::vector<MapperRow>, 5> tabs;
  std::map<ShortcutCode, std::vector<ConflictEntry>> conflicts;  // effective code -> rows carrying it
};

MapperRows build_mapper_rows(const ShortcutSettings& settings, bool skip_plugin_rows, const KeyChoices& choices);

struct MacroRunEntry {
  RowTarget target;
  std::string folder;
  std::string label;
  std::uint64_t order = 0;
  ShortcutCode key = 0;
};

// The macro (page 1) or Run-command (page 2) entries in menu order: the
// built-in ones, then the saved ones (at most 1,000), sorted stably by order.
std::vector<MacroRunEntry> macro_and_run_entries(const ShortcutSettings& settings, std::uint8_t page);

// One line per other row that carries one of `codes`, in tab order, joined by
// blank lines; empty when nothing clashes.
std::string conflict_text(const MapperRows& rows, const MapperRow& row, const std::vector<ShortcutCode>& codes,
                          bool spanish);

// Validates and stores an edit of a row (name and keys). Messages in Spanish.
Status apply_row_edit(const MapperRow& row, ShortcutSettings& settings, std::string_view name,
                      const std::vector<ShortcutCode>& keys);

// Stores the keys of a command: on the main-menu tab (whole_list off) only
// the key at `slot` changes for commands with several default keys. A list
// equal to the defaults removes the override.
void set_command_keys(bool whole_list, ShortcutSettings& settings, std::string_view id, std::size_t slot,
                      const std::vector<ShortcutCode>& keys);

void reset_row_shortcut(const MapperRow& row, ShortcutSettings& settings);
bool delete_mapper_row(const MapperRow& row, ShortcutSettings& settings);
bool row_matches_filter(const MapperRow& row, std::string_view filter);

// The text of one code with the layout's key names; empty for key byte 0.
std::string shortcut_text_for_code(const KeyChoices& choices, ShortcutCode code);

}  // namespace pellucor
