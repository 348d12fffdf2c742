// Merging another editor's shortcuts.xml into a settings record, with the
// notes of what was left out or changed, and the check that drops the
// shortcuts of macros and Run commands that clash.
#pragma once

#include <string>
#include <vector>

#include "src/desktop/lookups.h"
#include "src/result.h"
#include "src/settings.h"
#include "src/shortcuts_xml.h"

namespace pellucor {

// Drops (key 0) every shortcut of a macro or Run command that has no modifier
// and is no function key, that a command holds in `lookup`, or that an
// earlier macro or Run command holds; one "Atajo omitido: {0} ({1})" each.
std::vector<std::string> check_user_shortcuts(Settings& settings, const SettingsLookup& lookup);

// Reads the file at `path` (at most 8 MiB) and merges it into `settings`;
// the notes of what was left out or changed, or the error (then `settings`
// is untouched).
Result<std::vector<std::string>> import_shortcuts_xml(Settings& settings, const std::string& path);

}  // namespace pellucor
