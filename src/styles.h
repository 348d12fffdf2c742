// The style catalogue and the user's style changes.
//
// The catalogue (data/styles/styles.json) lists every style the editor can
// colour, grouped by language (plus the global group, key ""), with a light
// and a dark look each: the looks of the two base themes "@light" and
// "@dark". It is parsed once, on first use. What the user changes lives in the
// style settings (StyleSettings): faces per theme key, group and style name,
// global-override switches, imported themes and the theme in force.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/languages.h"
#include "src/result.h"

namespace pellucor {

struct Face {
  std::optional<uint32_t> fg;  // 0xRRGGBB
  std::optional<uint32_t> bg;
  uint8_t mask = 0;  // 1 bold, 2 italic, 4 underline
  std::string font;  // empty: not set
  uint64_t size = 0;  // points; 0: not set
  std::string words;  // the user's extra words for the entry's keyword class
  bool operator==(const Face&) const = default;
};

struct Entry {
  std::string name;  // unique within its group
  uint32_t id = 0;   // style number; 0 for global entries that are not styles
  std::string cls;   // "", "instre1", "instre2", "type1".."type7", "substyle1".."substyle8"
  std::string defaults;
  Face light;
  Face dark;
};

struct Group {
  std::string key;  // language name; "" for the global group
  std::string name;
  std::string extensions;
  std::vector<Entry> items;
};

// An imported colour theme (theme XML of the other editor).
struct Theme {
  std::string name;
  std::string font;
  uint64_t size = 0;  // points; 0: none of its own
  bool dark = false;
  std::map<std::string, std::vector<StyleOverride>> lexers;  // by LexerType name
  std::vector<StyleOverride> widgets;  // global styles 33..39
  std::optional<uint32_t> foreground;
  std::optional<uint32_t> background;
  std::optional<uint32_t> caret;
  std::optional<uint32_t> line;
  std::optional<uint32_t> selection;
  bool operator==(const Theme&) const = default;
};

// A stored font size as the views take it: 0 (not set) stays 0, others are
// held to at most 72 points.
inline uint32_t font_points(uint64_t size) { return static_cast<uint32_t>(size < 72 ? size : 72); }

inline constexpr std::string_view kLightThemeKey = "@light";
inline constexpr std::string_view kDarkThemeKey = "@dark";

// theme key -> group key -> style name -> face
using StyleChanges = std::map<std::string, std::map<std::string, std::map<std::string, Face>>>;

// The settings the style system reads and writes.
struct StyleSettings {
  bool dark = false;
  std::string font = "Courier New";
  uint32_t size = 10;
  std::optional<std::string> active_theme;
  std::vector<Theme> themes;                   // imported, at most 40
  StyleChanges styles;
  std::map<std::string, uint8_t> global_mask;  // theme key -> override switches
};

Result<std::vector<Group>> parse_style_catalogue(std::string_view text);

// The parsed catalogue; a defect of the shipped data stops the program with
// "style catalogue".
const std::vector<Group>& style_catalogue();

const Group* find_group(std::string_view key);
const Entry* find_entry(const Group& group, std::string_view name);
const Group& global_group();

// The imported theme in force, when the settings name one of the current look.
const Theme* active_theme(const StyleSettings& settings);
// Its name, else "@dark" or "@light".
std::string active_theme_key(const StyleSettings& settings);

// The catalogue groups whose changes apply to a language.
std::vector<std::string> language_groups(std::string_view language_name);

// The keyword set that an entry's class feeds in a group; none for other classes.
std::optional<uint32_t> keyword_set_index(std::string_view group_key, std::string_view cls);

// The language whose views a group's entries colour: the one named by the
// group's key (the embedded JavaScript group belongs to HTML); none for the
// global group and groups that no language has.
const Language* group_language(std::string_view group_key);

// The word list that an entry's keyword class starts from in a view of the
// language: for a keyword-set class, the language's own list of that set when
// the language has that many lists, else the entry's defaults; for a
// sub-style, its defaults; empty for an entry without a class.
std::string_view default_keywords(const Language* language, std::string_view group_key, const Entry& entry);

// Sub-style allocations (base style, count) of a lexer.
std::vector<std::pair<uint32_t, uint32_t>> substyle_allocations(std::string_view lexer);

// The user's change of the global "Default Style" for the theme in force.
std::optional<Face> default_style_override(const StyleSettings& settings);

// The look the Style Configurator shows and edits for an entry.
Face effective_face(const StyleSettings& settings, const Group& group, const Entry& entry);

// Stores (or, with none, removes) a change under the theme in force; empty
// maps are pruned.
void set_theme_style_override(StyleSettings& settings, std::string_view group_key, std::string_view style_name,
                              std::optional<Face> face);

}  // namespace pellucor
