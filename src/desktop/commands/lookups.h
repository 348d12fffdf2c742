// Command classification and look-ups shared by command dispatch, the menu
// builder and the shortcut dialog: the shortcut tables built from the commands
// table and the user's overrides, the confirmation rule for opening a file with
// its default application, the merging of position ranges and the decimal text
// of a preference value.
//
// The external-view and help/tool predicates and the encoding of an
// IDM_FORMAT_ command live with command availability (src/availability.h).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/macros.h"
#include "src/result.h"
#include "src/shortcuts.h"

namespace pellucor {

// Whether the user removed the command (its `shortcut_names` value is null).
bool command_removed(const std::map<std::string, std::optional<std::string>>& shortcut_names, std::string_view name);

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

// The keys the shortcut dialog offers, in order, and each key's position.
// The layout-dependent keys (OEM and international codes) are offered only
// when `printable` says the keyboard layout gives them a printable character.
struct KeyList {
  std::vector<uint16_t> keys;
  std::map<uint16_t, size_t> position;
};
KeyList assignable_shortcut_keys(bool (*printable)(uint16_t key));

// Starts a program with its arguments (no shell) in the working folder when
// one is given: its process id, or why it cannot start (naming the program).
// The caller waits for the process.
Result<pid_t> spawn_program(const std::string& program, const std::vector<std::string>& arguments,
                            const std::optional<std::string>& folder);

// spawn_program, and a detached thread waits for the program to end. The
// program text, a line feed and the reason when it cannot start.
std::optional<std::string> spawn_tool_thread(const std::string& program, const std::vector<std::string>& arguments,
                                             const std::optional<std::string>& folder);

// A copy of the file next to it under the first free name among "<name>.xml.bak",
// "<name>.xml.1.bak", "<name>.xml.2.bak", ...; nothing is ever overwritten.
Status write_numbered_backup(const std::string& path);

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
