// The catalogue of known plug-ins shown by the Plugins Admin dialog: one JSON
// text embedded in the program, parsed once on first use and never written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor::plugin_catalog {

// A field the catalogue does not know is null in the JSON text and none here;
// only the module name is always known.
struct Entry {
  std::optional<std::string> title;
  std::string module;
  std::optional<std::string> version;
  std::optional<std::string> homepage;
  std::optional<uint8_t> slot;     // 0..2 for the plug-ins the editor carries itself
  std::optional<std::string> zid;  // compatible version range, "[8.3,]" or "[,8.5]"; "" when none is stated
  bool excluded = false;
  std::optional<std::string> es;
  std::optional<std::string> en;
  bool operator==(const Entry&) const = default;
};

// The dialog's tabs.
enum Tab : int { kAvailable = 0, kUpdates = 1, kInstalled = 2, kIncompatible = 3, kDeactivated = 4 };

// Reads a catalogue text: a JSON array of entry objects.
Result<std::vector<Entry>> read_plugin_catalog(std::string_view json);

// The embedded catalogue, parsed on the first call.
const std::vector<Entry>& plugin_catalog_entries();

// Whether `entry` is listed on `tab`, given the three deactivation flags and
// the three start-up failure texts the dialog holds.
bool catalog_entry_visible(const Entry& entry, int tab, const std::array<bool, 3>& disabled,
                           const std::array<std::optional<std::string>, 3>& failures);

}  // namespace pellucor::plugin_catalog
