// Merging another editor's shortcuts.xml into a settings record, with the
// notes of what was left out or changed, and the check that drops the
// shortcuts of macros and Run commands that clash.
#pragma once

#include <string>
#include <vector>

#include "src/desktop/commands/lookups.h"
#include "src/result.h"
#include "src/settings.h"
#include "src/shortcuts_xml.h"

namespace pellucor {

// Reads the file at `path` (at most 8 MiB) and merges it into `settings`;
// the notes of what was left out or changed, in the language of `settings`,
// or the error (then `settings` is untouched).
Result<std::vector<std::string>> import_shortcuts_xml(Settings& settings, const std::string& path);

}  // namespace pellucor
