// Command classification and look-ups shared by command dispatch, the menu
// builder and the shortcut dialog: the shortcut tables built from the commands
// table and the user's overrides, the confirmation rule for opening a file with
// its default application, the merging of position ranges and the decimal text
// of a preference value.
//
// The external-view and help/tool predicates and the encoding of an
// IDM_FORMAT_ command live with command availability (src/availability.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/macros.h"
#include "src/shortcuts.h"

namespace pellucor {

// The settings keys that command dispatch reads. They are held here until the
// settings record carries them under the same names (`profile`, `overrides`,
// `shortcut_names`, `macros`, `user_commands`, `horizontal`, `swap`,
// `drop_open_files`, `multi_type` of the edit group, `menu`, the three
// Document List columns and its sort).
struct CommandSettings {
  Profile profile = Profile::Windows;
  std::map<std::string, std::vector<ShortcutCode>> overrides;        // whole key list of a command
  std::map<std::string, std::optional<std::string>> shortcut_names;  // null: removed by the user
  std::vector<SavedMacro> macros;
  std::vector<UserCommand> user_commands;
  bool horizontal = false;       // panes one above the other
  bool swap = false;             // the panes change places
  bool drop_open_files = false;  // dropped folders open all their files
  bool multi_type = true;        // typing in a column selection edits every line
  bool menu = true;              // the menu bar is shown
  std::array<bool, 3> document_list_columns{false, false, false};
  uint32_t document_list_sort = 0;
  bool document_list_sort_active = false;
};

// Whether the user removed the command (its `shortcut_names` value is null).
bool command_removed(const CommandSettings& settings, std::string_view name);

// The shortcut tables: the conflicts found while registering, the key map
// (code -> the one command bound to it) and the command map (command -> its
// codes in registration order).
struct SettingsLookup {
  std::vector<std::string> conflicts;
  std::map<ShortcutCode, std::string> keys;
  std::map<std::string, std::vector<ShortcutCode>, std::less<>> commands;
};

// Registers the commands of the commands table in table order: first those
// with an override (with its codes), then the others (with their default
// keys), each code taken under the profile. A later registration of a code
// replaces the earlier one and records a conflict text.
SettingsLookup build_settings_lookup(Profile profile,
                                     const std::map<std::string, std::vector<ShortcutCode>>& overrides);

// Whether opening the file with its default application must be confirmed:
// true unless its extension is one of a short list of document and picture
// types.
bool needs_open_confirmation(std::string_view path);

// The ranges as sorted, disjoint (start, end) pairs: each pair is ordered,
// empty ones dropped, overlapping and touching ones joined.
std::vector<std::pair<uint64_t, uint64_t>> merge_ranges(std::vector<std::pair<uint64_t, uint64_t>> ranges);

// The decimal text of a number shown in a preferences field.
std::string format_preference_value(uint32_t value);

}  // namespace pellucor
