// Settings probes: config.json read, repaired, normalised and written back;
// a profile loaded as start-up loads it; the preferences document of a
// settings file; and the settings groups for `record <Type>`.
#include <iostream>

#include "src/profile.h"
#include "src/settings_json.h"
#include "src/settings_store.h"
#include "src/sync.h"
#include "tools/probe/probe.h"
#include "tools/probe/records.h"

namespace pellucor {
// These join the same table as the names in records.cpp, which is keyed by name alone, so a name
// used there must not be used again here.
PELLUCOR_PROBE_RECORD(Settings, "Settings");
PELLUCOR_PROBE_RECORD(ViewOptions, "ViewOptions");
PELLUCOR_PROBE_RECORD(EditingPreferences, "EditingPreferences");
PELLUCOR_PROBE_RECORD(FindPreferences, "FindPreferences");
PELLUCOR_PROBE_RECORD(Bars, "Bars");
PELLUCOR_PROBE_RECORD(IconSets, "IconSets");
PELLUCOR_PROBE_RECORD(IconTheme, "IconTheme");
PELLUCOR_PROBE_RECORD(Panels, "Panels");
PELLUCOR_PROBE_RECORD(Panel, "Panel");
PELLUCOR_PROBE_RECORD(Column, "Column");
PELLUCOR_PROBE_RECORD(Engine, "Engine");
PELLUCOR_PROBE_RECORD(Columns, "Columns");
PELLUCOR_PROBE_RECORD(Folders, "Folders");
PELLUCOR_PROBE_RECORD(PrintSettings, "PrintSettings");
PELLUCOR_PROBE_RECORD(Band, "Band");
PELLUCOR_PROBE_RECORD(Palette, "Palette");
PELLUCOR_PROBE_RECORD(Schedule, "Schedule");
PELLUCOR_PROBE_RECORD(StylePreferences, "StylePreferences");
PELLUCOR_PROBE_RECORD(SavedDocks, "DockSaved");
PELLUCOR_PROBE_RECORD(DockState, "Docks");
PELLUCOR_PROBE_RECORD(Indent, "Indent");
PELLUCOR_PROBE_RECORD(SavedModeIndent, "SavedMode");
PELLUCOR_PROBE_RECORD(Item, "Item");
PELLUCOR_PROBE_RECORD(WorkspaceState, "Stored");
PELLUCOR_PROBE_RECORD(Theme, "Theme");
PELLUCOR_PROBE_RECORD(Face, "Face");
}  // namespace pellucor

namespace {

// The settings read from the file named by the only argument; prints the
// usage or the error and gives the exit status when there are none.
std::optional<pellucor::Settings> settings_argument(const pellucor::probe::Args& args, const char* usage,
                                                    int& status) {
  using namespace pellucor;
  // `status` is written only on the failing paths: 2 for bad usage or an unreadable file, 1 for
  // text that cannot be read as settings. On success the caller's initial value stands.
  if (args.size() != 1) {
    std::cerr << "usage: pellucor-probe " << usage << "\n";
    status = 2;
    return std::nullopt;
  }
  std::string text;
  if (!probe::read_file(args[0], text)) {
    status = 2;
    return std::nullopt;
  }
  JsonRead<Settings> read = read_settings_text(text);
  if (!read.ok()) {
    // The positioned error is part of the probe's result and goes to standard output, unlike the
    // usage message.
    std::cout << "ERR " << read.error().display() << "\n";
    status = 1;
    return std::nullopt;
  }
  // The fix-ups take the raw text as well as the parsed record. They run before
  // normalize_settings, so that a value they change still passes through it.
  apply_settings_fixups(text, read.value());
  normalize_settings(read.value());
  // The value sits inside the local `read`; the move hands it to the optional instead of copying
  // all the settings.
  return std::move(read.value());
}

}  // namespace

PELLUCOR_PROBE(settings,
               "settings <config.json>: read the settings, apply the key fix-ups and the ranges, and print the text "
               "a save writes (or ERR and the positioned error)") {
  using namespace pellucor;
  int status = 0;
  auto settings = settings_argument(args, "settings <config.json>", status);
  // The helper has already printed the message and chosen the status, so nothing is added here.
  if (!settings) return status;
  auto written = write_settings_text(*settings);
  if (!written) {
    std::cout << "ERR " << written.text().es << "\n";
    return 1;
  }
  std::cout << *written << "\n";
  return 0;
}

// Exits with 2 for bad usage and 1 when the profile does not open or the save fails. A sync
// warning is printed but leaves the status at 0.
PELLUCOR_PROBE(profile_settings,
               "profile_settings <profile folder> [--save]: load the profile's settings as start-up does (lock, "
               "fix-ups, sync merge), print the sync state, and with --save write config.json back") {
  using namespace pellucor;
  // Any second word other than --save gets the usage message, so a mistyped flag does not pass as
  // a plain load.
  bool save = args.size() == 2 && args[1] == "--save";
  if (!(args.size() == 1 || save)) {
    std::cerr << "usage: pellucor-probe profile_settings <profile folder> [--save]\n";
    return 2;
  }
  OpenProfileResult opened = open_locked_profile(args[0]);
  if (!opened.profile) {
    std::cout << "ERR " << opened.error.text.es << "\n";
    return 1;
  }
  // `sync` refers into `opened`, which must stay alive to the end: the lines below print from it
  // and the save takes its settings.
  const SyncState& sync = opened.profile->sync;
  std::cout << "sync folder: " << sync.sync_folder.value_or("none") << "\n";
  // The two parts are independent: with an expected digest but no last document the line reads
  // "document: none (digest kept)".
  std::cout << "document: " << (sync.last_document ? "merged" : "none")
            << (sync.expected_document ? " (digest kept)" : "") << "\n";
  if (auto warning = sync_startup_warning(sync)) std::cout << "warning: " << warning->es << "\n";
  if (save) {
    // What is saved is the settings as loading left them, not the text that config.json held
    // before.
    if (Status saved = save_settings(args[0], opened.profile->settings); !saved) {
      std::cout << "ERR " << saved.text().es << "\n";
      return 1;
    }
    std::cout << "saved\n";
  }
  return 0;
}

PELLUCOR_PROBE(preferences_document,
               "preferences_document <config.json>: the synced preferences document built from the settings as loaded") {
  using namespace pellucor;
  int status = 0;
  auto settings = settings_argument(args, "preferences_document <config.json>", status);
  if (!settings) return status;
  // The settings have been through the fix-ups and the normalising by now, so the document can
  // differ from the values written in the file.
  auto document = write_preferences_document(*settings);
  if (!document) {
    std::cout << "ERR " << document.text().es << "\n";
    return 1;
  }
  std::cout << *document << "\n";
  return 0;
}
