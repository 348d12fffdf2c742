// Bringing another editor's profile over: its config.xml (the GUIConfig
// groups, the docked panels, the column editor, the find histories and the
// recent-files options) and the per-language indentation of its langs.xml.
//
// Every file goes through the bounded configuration read and the restricted
// XML reader. Both imports work on a copy and are all or nothing: on an error
// the settings given to them stay exactly as they were. The value readers
// below are shared by all sections; their two error texts are Spanish only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/encodings.h"
#include "src/result.h"
#include "src/settings.h"
#include "src/xml_reader.h"

namespace pellucor {

// "1", "yes", "show", "true" are true; "0", "no", "hide", "false" false
// (exact case, white space at both ends ignored); anything else: `current`.
bool read_yes_no(std::string_view text, bool current);

// Digits with one optional leading "+" whose value is at most `limit`; none
// for anything else (empty, a sign alone, a "-", other characters, overflow).
std::optional<uint64_t> unsigned_decimal(std::string_view text, uint64_t limit);

// An unsigned decimal number (one optional leading "+") within lo..hi; the
// empty text gives `current`. "Número inválido: {0}" for anything that is not
// such a number (a space, a "-", overflow), "Valor fuera de rango: {0}" for a
// number outside the bounds; {0} is the text as given.
Result<uint64_t> parse_count_in_range(std::string_view text, uint64_t current, uint64_t lo, uint64_t hi);
Result<uint8_t> parse_byte_at_most(std::string_view text, uint8_t current, uint8_t max);
Result<uint32_t> parse_u32_at_most(std::string_view text, uint32_t current, uint32_t max);
// A signed decimal number (one optional leading "+" or "-"), 32-bit.
Result<int32_t> parse_i32_in_range(std::string_view text, int32_t current, int32_t lo, int32_t hi);
// A signed 64-bit decimal number within -10..80.
Result<int64_t> parse_zoom_level(std::string_view text, int64_t current);

// The automatic-indentation mode of a text: "0" or "no" give 0, "2" gives 2,
// anything else 1.
uint8_t read_indent_mode(std::string_view text);

// The encoding of new documents from the `encoding` and `codepage` values;
// none when neither names one.
std::optional<Encoding> read_new_document_encoding(std::string_view encoding, std::string_view codepage);

// Column numbers 1..8192 among the first 256 words of the text.
std::vector<uint64_t> parse_edge_columns(std::string_view text);

// One GUIConfig element applied to the settings; unknown or missing names
// change nothing. A reader error ends the element with its text (what was
// already stored stays in `settings`: callers work on a copy).
Status import_gui_config(Settings& settings, const XmlElement& element);

// The docked panels of a DockingManager element: the other editor's own
// panels by command number, the front panel and the width of each side.
DockState import_docking_manager(const XmlElement& element);
// Whether the element lists the converter plug-in's panel as visible.
bool converter_panel_visible(const XmlElement& element);

// The find options and the four find histories of a FindHistory element.
Status import_find_history(Settings& settings, const XmlElement& element);
// A complete column editor record from a ColumnEditor element.
Column import_column_editor_settings(const XmlElement& element);
// The `name` attributes of the first `limit` children called `child`.
std::vector<std::string> collect_history_names(const XmlElement& element, std::string_view child, uint64_t limit);
// Keeps the first min(n, 30) entries.
void truncate_history_list(std::vector<SettingsPath>& recent, uint64_t n);

// A config.xml read into the settings (replaced only on success); the file
// at `path` (at most 8 MiB) or its bytes.
Status import_zavuzevpp_config(Settings& settings, const std::string& path);
Status import_zavuzevpp_config_xml(Settings& settings, std::string_view bytes);
// The indentation entries of a langs.xml; on success `indents` is replaced.
Status import_langs_indentation(Settings& settings, const std::string& path);
Status import_langs_indentation_xml(Settings& settings, std::string_view bytes);

// %USERPROFILE%, %HOME%, %APPDATA%, %LOCALAPPDATA%, %TEMP%, %HOMEPATH% and
// %HOMEDRIVE% (exact case, in that order) replaced by the environment values
// that are set and valid UTF-8; anything else is left as written.
SettingsPath expand_profile_variables(const SettingsPath& path);

}  // namespace pellucor
