// Small operations that several modules share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/settings.h"

namespace pellucor {

// The name with "." and the default extension added when the name has no dot
// anywhere, is not empty and the extension is not empty.
std::string with_default_extension(std::string_view default_extension, std::string_view name);

// A path read from a file, resolved against `base`. None for empty or blank
// text, text holding NUL, LF or CR, "://", or a leading "//" or "\\".
std::optional<std::string> resolve_local_path(std::string_view base, std::string_view text);

// The two docking zones: docked panels and the active one of each.
struct DockZones {
  std::array<std::vector<uint32_t>, 2> panels;
  std::array<uint32_t, 2> active{42050, 42050};
};

// The zone (0 left, 1 right) a panel docks in.
int panel_zone(uint32_t panel);

// Docks the panel in its zone (when not there yet) and makes it the zone's active panel.
void dock_panel(DockZones& zones, uint32_t panel);

// "*.c *.h " for {"c", "h"}; empty for none.
std::string extension_filter(const std::vector<std::string>& extensions);

// Number bases of the Column Editor.
enum class NumberBase : uint8_t { Decimal, Hex, HexUpper, Octal, Binary };

// The Column Editor's three numbers as texts in the base; absent numbers are empty.
std::array<std::string, 3> column_number_texts(const std::array<std::optional<uint32_t>, 3>& numbers, NumberBase base);

// The update schedule of another editor's profile: the `noUpdate` element's
// text and its attributes, each possibly empty. Texts that do not parse leave
// their field as it was.
void parse_migration_date(Schedule& schedule, std::string_view text, std::string_view auto_update_mode,
                          std::string_view interval_days, std::string_view next_update_date);

}  // namespace pellucor
