// Merging another editor's shortcuts.xml into a settings record, with the notes of what
// was left out or changed, and the drop of clashing macro and Run command keys.
#include "src/desktop/preferences/shortcuts_import.h"

#include <algorithm>

#include "src/desktop/frame/apply_preferences.h"
#include "src/file_io.h"

namespace pellucor {

// Reading and parsing both finish before the first change to `settings`, which is what leaves the
// record untouched on an error. Keep any new step that can fail above the merging.
Result<std::vector<std::string>> import_shortcuts_xml(Settings& settings, const std::string& path) {
  auto text = read_config_file(path);
  if (!text) return text.error();
  auto parsed = parse_shortcuts_xml(*text);
  if (!parsed) return parsed.error();
  std::vector<std::string> notes;
  for (const std::string& name : parsed->incompatible)
    notes.push_back("Macro incompatible: " + name);
  // For key overrides and menu placements the imported value replaces an existing one of the same
  // command; for macros and Run commands below, the existing entry wins.
  for (auto& [command, codes] : parsed->key_overrides) settings.overrides[command] = codes;
  for (auto& [command, placement] : parsed->builtin_placements) settings.shortcut_positions[command] = placement;
  for (SavedMacro& macro : parsed->macros) {
    // The search covers the list as it grows, so of two macros with one name in the file the first
    // is added and the second noted as left out.
    const bool taken = std::any_of(settings.macros.begin(), settings.macros.end(),
                                   [&](const SavedMacro& m) { return m.name == macro.name; });
    if (taken || settings.macros.size() >= kMaxSavedMacros) {
      notes.push_back("Macro omitida: " + macro.name);
    } else {
      settings.macros.push_back(std::move(macro));
    }
  }
  for (UserCommand& command : parsed->commands) {
    const bool taken = std::any_of(settings.user_commands.begin(), settings.user_commands.end(),
                                   [&](const UserCommand& c) { return c.name == command.name; });
    // Once the limit is reached the loop still runs on, so that each remaining command gets its
    // own note.
    if (taken || settings.user_commands.size() >= kMaxUserCommands) {
      notes.push_back("Comando omitido: " + command.name);
    } else {
      settings.user_commands.push_back(std::move(command));
    }
  }
  // Built after the overrides are merged, so the shortcuts are checked against the keys that will
  // apply from now on.
  const SettingsLookup lookup = build_settings_lookup(settings.profile, settings.overrides);
  for (std::string& dropped : check_user_shortcuts(settings, lookup)) notes.push_back(std::move(dropped));
  for (const std::string& conflict : lookup.conflicts) notes.push_back(conflict);
  return notes;
}

}  // namespace pellucor
