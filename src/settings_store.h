// config.json of the profile: loading with the repairs of older files, the
// ranges and the sync merge; saving the whole record atomically.
#pragma once

#include <string>
#include <string_view>

#include "src/result.h"
#include "src/settings.h"
#include "src/sync.h"

namespace pellucor {

inline constexpr const char* kSettingsFile = "config.json";

struct LoadedSettings {
  Settings settings;
  SyncState sync;
};

// No config.json: the defaults (nothing is written). A file that cannot be
// read or does not read as settings (at most 8 MiB; a symbolic link only to a
// regular file of this user) fails with a message that names the file, its
// folder and the reason, with the reader's text, line and column, and tells
// that moving it aside starts with the defaults; the file is left as it was.
// Then the key fix-ups, normalize_settings and the sync merge. A plug-in
// list address of an older file goes to plugin-list.json when there is none.
Result<LoadedSettings> load_settings(const std::string& profile_folder);

// Repairs of what older versions wrote, decided on the raw text of the file:
// `search_provider`, `recent_full`, a file without `icons`, %-style dates.
void apply_settings_fixups(std::string_view text, Settings& settings);

// Writes the whole record to config.json (temporary file, then rename), for
// the owner only; a config.json that is a link to a file of this user keeps
// the link. A failure leaves the previous file as it was.
Status save_settings(const std::string& profile_folder, const Settings& settings);

}  // namespace pellucor
