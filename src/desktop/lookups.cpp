/*
 * Builds the shortcut tables from the command catalogue and the user's overrides, beside a few
 * independent helpers that keep no state. One routine fills the tables, run for the overridden
 * commands first and for the rest afterwards. A later command takes over a code already held, so
 * this order decides both the key map and the conflict texts.
 */
#include "src/desktop/lookups.h"

#include <algorithm>
#include <array>

#include "src/commands.h"
#include "src/utf8.h"

namespace pellucor {

// A name that is absent, or present with a text, is not removed; only a null value counts.
bool command_removed(const std::map<std::string, std::optional<std::string>>& shortcut_names, std::string_view name) {
  auto it = shortcut_names.find(std::string(name));
  return it != shortcut_names.end() && !it->second;
}

namespace {

constexpr ShortcutCode kWikiClassicCode = 626;  // Alt+F3, taken by Ctrl+F3 outside the first profile
constexpr ShortcutCode kWikiMovedCode = 628;    // Alt+F5

void register_command(SettingsLookup& lookup, const Command& command, std::vector<ShortcutCode> codes,
                      Profile profile, bool overridden) {
  std::vector<ShortcutCode> normalised;
  for (ShortcutCode code : codes) {
    // Code 0 stands for no key and is not registered.
    if (code == 0) continue;
    // Only the default key moves; the same code set by the user goes through the usual conversion.
    if (command.id == "RUN_WIKI" && !overridden && profile != Profile::Windows && code == kWikiClassicCode)
      normalised.push_back(kWikiMovedCode);
    else
      normalised.push_back(effective_shortcut_code(profile, code));
  }
  // The clipboard commands list their old keys first; the usual key registers first.
  if (command.id == "IDM_EDIT_CUT" || command.id == "IDM_EDIT_COPY" || command.id == "IDM_EDIT_PASTE")
    std::reverse(normalised.begin(), normalised.end());
  for (ShortcutCode code : normalised) {
    auto held = lookup.keys.find(code);
    // The holder is read before it is replaced. The command that loses the code still lists it in
    // `commands`.
    if (held != lookup.keys.end() && held->second != command.id)
      lookup.conflicts.push_back(format_shortcut(code) + " \u2014 " + held->second + " / " + command.id);
    lookup.keys[code] = command.id;
    lookup.commands[command.id].push_back(code);
  }
}

}  // namespace

SettingsLookup build_settings_lookup(Profile profile,
                                     const std::map<std::string, std::vector<ShortcutCode>>& overrides) {
  SettingsLookup lookup;
  const Catalogue& table = commands_catalogue();
  for (const Command& command : table.commands) {
    auto it = overrides.find(command.id);
    // An override replaces the default keys whole: an empty list leaves the command without keys,
    // as the second pass skips it.
    if (it != overrides.end()) register_command(lookup, command, it->second, profile, true);
  }
  for (const Command& command : table.commands)
    if (!overrides.contains(command.id)) register_command(lookup, command, command.keys, profile, false);
  return lookup;
}

bool needs_open_confirmation(std::string_view path) {
  static constexpr std::array<std::string_view, 17> kSafe{"md",  "txt", "htm", "csv",  "log",  "jpg",  "png",  "gif", "pdf",
                                                          "xml", "rst", "yml", "rtf",  "html", "json", "toml", "yaml"};
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0) return true;
  // Only the last extension counts: "a.txt.gz" is judged by "gz" and must be confirmed, while
  // "Notes.MD" is lowered to "md" and need not be.
  std::string_view extension = name.substr(dot + 1);
  if (extension.empty() || !is_valid_utf8(extension)) return true;
  std::string lower(extension);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::find(kSafe.begin(), kSafe.end(), lower) == kSafe.end();
}

std::vector<std::pair<uint64_t, uint64_t>> merge_ranges(std::vector<std::pair<uint64_t, uint64_t>> ranges) {
  std::vector<std::pair<uint64_t, uint64_t>> ordered;
  ordered.reserve(ranges.size());
  for (auto [a, b] : ranges)
    if (a != b) ordered.emplace_back(std::min(a, b), std::max(a, b));
  std::stable_sort(ordered.begin(), ordered.end());
  std::vector<std::pair<uint64_t, uint64_t>> merged;
  // Sorting by start means only the last merged range can meet the next one: (5,2), (5,8), (9,9),
  // (10,12) become (2,8), (10,12).
  for (const auto& range : ordered) {
    if (!merged.empty() && range.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, range.second);
    else
      merged.push_back(range);
  }
  return merged;
}

std::string format_preference_value(uint32_t value) { return std::to_string(value); }

}  // namespace pellucor
