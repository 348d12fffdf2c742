/*
 * Resolves how a catalogue entry looks and which keyword list it starts from, by layering the
 * user's settings over the shipped catalogue. The user's stored change comes first, then the
 * imported theme in force, then the entry's light or dark face. Changes are read and written under
 * the key that active_theme_key gives, so a change made under one theme does not show under
 * another. The catalogue is parsed once and kept, so pointers to its groups and entries stay valid
 * while the program runs.
 */
#include "src/styles.h"

#include "src/embedded.h"
#include "src/languages_json.h"
#include "src/records.h"
#include "src/styles_records.h"

namespace pellucor {

// Every key of an entry and a group is required, while the keys of the faces inside may be
// missing. These specialisations must stand before the parse below, which instantiates them.
template <>
struct RecordTraits<Entry> {
  static constexpr auto table =
      record<Entry>("Entry", required("name", &Entry::name), required("id", &Entry::id), required("class", &Entry::cls),
                    required("defaults", &Entry::defaults), required("light", &Entry::light),
                    required("dark", &Entry::dark));
};
template <>
struct RecordTraits<Group> {
  static constexpr auto table =
      record<Group>("Group", required("key", &Group::key), required("name", &Group::name),
                    required("extensions", &Group::extensions), required("items", &Group::items));
};

namespace {

// Gives null when the theme or the group has no changes. It uses find, so a lookup adds no empty
// maps to the settings. The pointer leads into the settings and must not be kept across an erase.
const std::map<std::string, Face>* changes_of(const StyleSettings& settings, const std::string& theme_key,
                                              std::string_view group_key) {
  auto t = settings.styles.find(theme_key);
  if (t == settings.styles.end()) return nullptr;
  auto g = t->second.find(std::string(group_key));
  return g == t->second.end() ? nullptr : &g->second;
}

}  // namespace

Result<std::vector<Group>> parse_style_catalogue(std::string_view text) {
  return read_json_text<std::vector<Group>>(text).to_result();
}

const std::vector<Group>& style_catalogue() {
  static const std::vector<Group> catalogue = [] {
    auto text = embedded_file("styles/styles.json");
    if (!text) table_json::table_defect("style catalogue", "missing");
    auto parsed = parse_style_catalogue(*text);
    if (!parsed) table_json::table_defect("style catalogue", parsed.text().es);
    // global_group() takes front() without a check of its own, so an empty list or another group
    // in first place has to stop here.
    if (parsed->empty() || !parsed->front().key.empty())
      table_json::table_defect("style catalogue", "the global group must come first");
    return std::move(parsed).value();
  }();
  return catalogue;
}

const Group* find_group(std::string_view key) {
  for (const auto& g : style_catalogue())
    if (g.key == key) return &g;
  return nullptr;
}

const Entry* find_entry(const Group& group, std::string_view name) {
  for (const auto& e : group.items)
    if (e.name == name) return &e;
  return nullptr;
}

const Group& global_group() { return style_catalogue().front(); }

const Theme* active_theme(const StyleSettings& settings) {
  if (!settings.active_theme) return nullptr;
  // The first theme of the name decides. A dark theme named while settings.dark is false gives
  // null, so active_theme_key falls back to "@light"; a later theme of the same name is not tried.
  for (const auto& t : settings.themes)
    if (t.name == *settings.active_theme) return t.dark == settings.dark ? &t : nullptr;
  return nullptr;
}

std::string active_theme_key(const StyleSettings& settings) {
  if (const Theme* t = active_theme(settings)) return t->name;
  return std::string(settings.dark ? kDarkThemeKey : kLightThemeKey);
}

std::vector<std::string> language_groups(std::string_view name) {
  // Each of these four names takes the changes of all four groups. Other names, even unknown ones,
  // come back as their own single group, so the result is never empty.
  if (name == "html" || name == "php" || name == "asp" || name == "jsp") return {"html", "javascript", "php", "asp"};
  if (name == "json5") return {"json"};
  return {std::string(name)};
}

std::optional<uint32_t> keyword_set_index(std::string_view group, std::string_view cls) {
  static constexpr std::string_view classes[] = {"instre1", "instre2", "type1", "type2", "type3",
                                                 "type4",   "type5",   "type6", "type7"};
  // The position of the class (0 to 8) indexes the tables below. "instre2" is 1, which gives set 3
  // for "cpp", 2 for "tcl", 5 for "html" and, with no table, 1 itself for "lua".
  int which = -1;
  for (int i = 0; i < 9; ++i)
    if (classes[i] == cls) which = i;
  if (which < 0) return std::nullopt;
  static constexpr std::string_view cpp_family[] = {"c",    "cs",    "go",         "rc",           "cpp",
                                                    "java", "swift", "typescript", "actionscript", "javascript.js"};
  for (auto k : cpp_family)
    if (k == group) {
      static constexpr uint32_t sets[] = {0, 3, 1, 3, 4, 5, 6, 7, 8};
      return sets[which];
    }
  if (group == "objc") { static constexpr uint32_t sets[] = {0, 3, 1, 4, 4, 5, 6, 7, 8}; return sets[which]; }
  if (group == "tcl") { static constexpr uint32_t sets[] = {0, 2, 1, 3, 4, 5, 6, 7, 8}; return sets[which]; }
  if (group == "html") { static constexpr uint32_t sets[] = {0, 5, 2, 3, 4, 5, 6, 7, 8}; return sets[which]; }
  // These groups have one set whatever the class: "type3" in "javascript" gives 1, whereas
  // "javascript.js" goes through the table above.
  if (group == "javascript") return 1;
  if (group == "asp") return 2;
  if (group == "php") return 4;
  if (group == "xml") return 5;
  return static_cast<uint32_t>(which);
}

const Language* group_language(std::string_view group_key) {
  if (group_key.empty()) return nullptr;
  const std::string_view name = group_key == "javascript" ? "html" : group_key;
  for (const auto& language : languages_table())
    if (language.name == name) return &language;
  return nullptr;
}

std::string_view default_keywords(const Language* language, std::string_view group_key, const Entry& entry) {
  // Sub-styles are tested first because keyword_set_index knows no such class and would lead to an
  // empty list. The view may point into the entry, which must then outlive it.
  if (entry.cls.rfind("substyle", 0) == 0) return entry.defaults;
  const auto set = keyword_set_index(group_key, entry.cls);
  if (!set) return {};
  // The language's list is used even when it is empty. With six lists, set 5 is taken from the
  // language and set 8 from the entry's defaults.
  if (language && *set < language->keywords.size()) return language->keywords[*set];
  return entry.defaults;
}

std::vector<std::pair<uint32_t, uint32_t>> substyle_allocations(std::string_view lexer) {
  if (lexer == "cpp" || lexer == "python" || lexer == "gdscript") return {{11, 8}};
  if (lexer == "lua") return {{11, 4}};
  if (lexer == "xml") return {{3, 8}};
  if (lexer == "bash") return {{8, 4}, {9, 4}};
  if (lexer == "hypertext") return {{1, 4}, {3, 4}, {46, 8}, {121, 8}, {74, 8}};
  return {};
}

std::optional<Face> default_style_override(const StyleSettings& settings) {
  const auto* changes = changes_of(settings, active_theme_key(settings), "");
  if (!changes) return std::nullopt;
  auto it = changes->find("Default Style");
  if (it == changes->end()) return std::nullopt;
  return it->second;
}

Face effective_face(const StyleSettings& settings, const Group& group, const Entry& entry) {
  // A stored change replaces the face whole: fields it leaves unset are not filled from the theme,
  // the catalogue or the settings' font.
  if (const auto* changes = changes_of(settings, active_theme_key(settings), group.key)) {
    auto it = changes->find(entry.name);
    if (it != changes->end()) return it->second;
  }
  Face face = settings.dark ? entry.dark : entry.light;
  if (const Theme* theme = active_theme(settings)) {
    const std::vector<StyleOverride>* list = nullptr;
    if (group.key.empty()) {
      list = &theme->widgets;
    } else {
      auto it = theme->lexers.find(group.key);
      if (it != theme->lexers.end()) list = &it->second;
    }
    if (list)
      for (const auto& o : *list)
        if (o.style == entry.id) {
          // A colour missing from the override comes from the theme. If the theme has none either
          // it becomes unset, and the catalogue's colour does not return.
          face.fg = o.foreground ? o.foreground : theme->foreground;
          face.bg = o.background ? o.background : theme->background;
          face.mask = o.font_style;
          break;
        }
    if (group.key.empty()) {
      // Chosen by name and applied after the list, so these win over an override of the same
      // entry. A theme without a caret colour clears fg here.
      if (entry.name == "Caret colour") face.fg = theme->caret;
      else if (entry.name == "Default Style") { face.fg = theme->foreground; face.bg = theme->background; }
      else if (entry.name == "Selected text colour") face.bg = theme->selection;
      else if (entry.name == "Current line background colour") face.bg = theme->line;
    }
  }
  // Runs last, with or without a theme, so the font and size come from the settings and not from
  // the theme's own.
  if (group.key.empty() && entry.id == 32) {
    face.font = settings.font;
    face.size = settings.size;
  }
  return face;
}

void set_theme_style_override(StyleSettings& settings, std::string_view group_key, std::string_view style_name,
                              std::optional<Face> face) {
  std::string theme_key = active_theme_key(settings);
  if (face) {
    settings.styles[theme_key][std::string(group_key)][std::string(style_name)] = std::move(*face);
    return;
  }
  auto t = settings.styles.find(theme_key);
  if (t == settings.styles.end()) return;
  auto g = t->second.find(std::string(group_key));
  if (g != t->second.end()) {
    g->second.erase(std::string(style_name));
    // The inner map is pruned first, since the test of the outer one depends on it: removing the
    // only change under "@dark" drops its group and then "@dark" itself.
    if (g->second.empty()) t->second.erase(g);
  }
  if (t->second.empty()) settings.styles.erase(t);
}

}  // namespace pellucor
