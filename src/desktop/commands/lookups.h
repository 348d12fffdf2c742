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

#include "src/desktop/app_state.h"
#include "src/macros.h"
#include "src/result.h"
#include "src/shortcuts.h"

namespace pellucor {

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
