// Theme import: theme (styler) XML files become Theme records kept in the
// style settings (at most 40), and the theme list offers the two base themes,
// the imported ones and the embedded theme files (data/themes/<name>.xml).
// Failure texts are Spanish only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/styles.h"

namespace pellucor {

inline constexpr size_t kMaxImportedThemes = 40;

// Reads "RRGGBB" with any number of leading "#"; "", "FFFFFFFF" and "-1" mean
// no colour; anything else fails with "Color de tema inválido: <value>".
Result<std::optional<uint32_t>> parse_theme_colour(std::string_view text);

// An imported theme never takes the name of a base theme: a name equal to a
// base theme key ("@light", "@dark") or to a base theme's list name
// ("Default (stylers.xml)", "DarkModeDefault") gets " (imported)" appended.
std::string distinct_theme_name(std::string name);

Result<Theme> import_theme_xml(std::string_view name, std::string_view xml);

// Reads the file with the bounded configuration read and imports it under the
// file's stem.
Result<Theme> import_theme_file(const std::string& path);

// Replaces the theme of the same name in place, or appends it (refused at 40
// themes); either way it becomes the theme in force.
Status store_imported_theme(StyleSettings& settings, Theme theme);

// The import of several chosen files (command IDM_SETTING_IMPORTSTYLETHEMES):
// each is imported and stored into a copy of the settings in turn; the first
// failure is "<path>\n<message>" and leaves the settings untouched; when all
// succeed the copy replaces them (the last one imported is in force).
Status import_theme_files(StyleSettings& settings, const std::vector<std::string>& paths);

// The names the theme list shows, in order: the two base themes, the imported
// themes, then the embedded themes not already listed.
std::vector<std::string> theme_names(const StyleSettings& settings);

// The list position of the theme in force.
size_t theme_position(const StyleSettings& settings);

// Makes a position of the base or imported themes the theme in force.
void select_theme(StyleSettings& settings, size_t position);

// As select_theme; a position among the embedded themes imports that file first.
Status choose_theme(StyleSettings& settings, size_t position);

// The embedded theme files, by name.
const std::vector<std::string>& embedded_theme_names();
std::optional<std::string_view> embedded_theme_xml(std::string_view name);

}  // namespace pellucor
