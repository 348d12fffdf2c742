// Preference sync: `sync-folder.json` of the profile names a folder (often one a
// sync service copies between computers) holding the preferences document
// `Pellucor.preferences.json` with the 66 shared keys of the settings. At
// start-up the document's values replace the local ones; at quit the document
// is written back only when its text changed and nobody changed the file since
// start-up (checked by SHA-256).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "src/file_io.h"
#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

inline constexpr size_t kSyncFolderFileLimit = 65536;
inline constexpr const char* kSyncFolderFile = "sync-folder.json";
inline constexpr const char* kPreferencesDocument = "Pellucor.preferences.json";
inline constexpr const char* kOlderPreferencesDocument = "Ostrelin.preferences.json";

// What start-up found, kept beside the settings until quit.
struct SyncState {
  std::optional<std::string> loaded_folder;  // named by sync-folder.json at start-up
  std::optional<std::string> sync_folder;    // in force now
  std::optional<std::string> last_document;  // the document text of the merged settings
  std::optional<Text> recorded_error;        // a start-up failure
  std::optional<Sha256> expected_document;   // digest of Pellucor.preferences.json as read
  bool operator==(const SyncState&) const = default;
};

// A file read with a cap: its bytes, or that nothing is there, or an error.
// Folders, links, FIFOs and devices are refused at once (without blocking),
// and so is a file larger than the cap, before it is read.
struct NoFile {};
using BoundedRead = std::variant<std::string, NoFile, Failure>;
BoundedRead read_bounded_config(const std::string& path, size_t limit);

// The document text of the settings: the shared keys only, in the envelope.
Result<std::string> write_preferences_document(const Settings& settings);

// A sync folder's document merged over the local settings.
struct SharedMerge {
  Settings settings;
  std::optional<Sha256> expected_document;  // present for the current name only
};
using SharedRead = std::variant<SharedMerge, NoFile, Failure>;
SharedRead read_shared_preferences(const std::string& sync_folder, const Settings& local);

// Start-up: reads sync-folder.json of the profile and merges the document it
// leads to into `settings` (normalised). Never fails: failures are recorded.
SyncState load_sync_folder_preferences(const std::string& profile_folder, Settings& settings);

// Whether two paths name one sync folder: the same folder on disk (through a
// link, with or without a last separator), or, when either cannot be looked
// at, the same path once normalized.
bool same_sync_folder(const std::string& a, const std::string& b);

// Quit: writes the document when there is a sync folder, no recorded error,
// and the text changed; never over a document changed since start-up.
Status write_shared_preferences(const SyncState& sync, const Settings& settings);

// The Preferences dialog's choice: checks the folder's document, writes
// sync-folder.json, then takes the folder (none clears it).
Status set_sync_folder(const std::string& profile_folder, SyncState& sync,
                       const std::optional<std::string>& folder, const Settings& settings);

// The message start-up shows once the window is up (unless hidden) when a
// failure was recorded: the lead line, a line feed and the failure's text.
std::optional<Text> sync_startup_warning(const SyncState& sync);

}  // namespace pellucor
