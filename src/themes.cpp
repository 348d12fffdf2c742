/*
 * Turns theme XML into Theme records and keeps the style settings in step with the theme that is
 * in force. Text goes through import_theme_xml, which reads each style with read_theme_style, then
 * store_imported_theme puts the result in settings.themes and calls select_theme. List positions
 * tie the functions together: 0 and 1 are the base themes, 2 + i is settings.themes[i], and the
 * embedded themes not yet imported follow. Choosing one of those imports it, so it then moves into
 * the middle group.
 */
#include "src/themes.h"

#include <algorithm>
#include <filesystem>

#include "src/embedded.h"
#include "src/file_io.h"
#include "src/macros.h"
#include "src/xml_reader.h"

namespace pellucor {

namespace {

constexpr const char* kBaseThemes[] = {"Default (stylers.xml)", "DarkModeDefault"};

// Accepts one optional "+" and then digits only. The range test runs after every digit, so v never
// gets large enough to overflow: "256" goes 2, 25, 256 and is refused there, however many digits
// follow.
std::optional<uint32_t> decimal_byte(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint32_t>(c - '0');
    if (v > 255) return std::nullopt;
  }
  return v;
}

// One WidgetStyle or WordsStyle: none when it has no valid styleID.
Result<std::optional<StyleOverride>> read_theme_style(const XmlElement& e) {
  auto id = decimal_byte(xml_attribute(e, "styleID"));
  // An unusable styleID skips the element without an error, and its colours are not even parsed; a
  // bad colour on a valid style does fail the whole import.
  if (!id) return std::optional<StyleOverride>{};
  StyleOverride o;
  o.style = *id;
  auto fg = parse_theme_colour(xml_attribute(e, "fgColor"));
  if (!fg) return fg.error();
  auto bg = parse_theme_colour(xml_attribute(e, "bgColor"));
  if (!bg) return bg.error();
  o.foreground = *fg;
  o.background = *bg;
  // A missing or malformed fontStyle counts as 0, and only the low three bits are kept, so "9"
  // gives 1.
  o.font_style = static_cast<uint8_t>(decimal_byte(xml_attribute(e, "fontStyle")).value_or(0) & 7);
  return std::optional<StyleOverride>{o};
}

std::string trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string distinct_theme_name(std::string name) {
  const bool reserved = name == kLightThemeKey || name == kDarkThemeKey ||
                        std::find(std::begin(kBaseThemes), std::end(kBaseThemes), name) != std::end(kBaseThemes);
  if (reserved) name += " (imported)";
  return name;
}

Result<std::optional<uint32_t>> parse_theme_colour(std::string_view text) {
  // These spellings are matched before any "#" is removed, so "#FFFFFFFF" is not "no colour": it
  // has eight digits and fails below.
  if (text.empty() || text == "FFFFFFFF" || text == "-1") return std::optional<uint32_t>{};
  std::string_view digits = text;
  while (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  bool ok = digits.size() == 6;
  uint32_t v = 0;
  // The value is built even for bad input, where unsigned arithmetic merely wraps, and ok decides
  // at the end whether it counts. "#1E90FF" gives 0x1E90FF; "#" alone leaves no digits and fails.
  for (char c : digits) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) ok = false;
    v = v * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
  }
  if (!ok) return failure_es("Color de tema inválido: " + std::string(text));
  return std::optional<uint32_t>{v};
}

Result<Theme> import_theme_xml(std::string_view name, std::string_view xml) {
  auto doc = parse_xml_document(xml);
  if (!doc) return doc.error();
  const XmlElement& root = doc.value();
  if (root.name != "ZavuzevPlus")
    return failure_es("El archivo no es un tema de Zavuzev++.");
  Theme theme;
  // The name is trimmed before it is tested and compared, so a name of blanks is refused and "
  // @dark " is still recognised as reserved.
  theme.name = trim(name);
  if (theme.name.empty() || has_control_character(theme.name))
    return failure_es("Nombre de tema no válido.");
  theme.name = distinct_theme_name(theme.name);
  const XmlElement* globals = xml_child(root, "GlobalStyles");
  if (!globals) return failure_es("Falta la sección GlobalStyles.");
  // Set only by a "Default Style" element with a valid styleID; without one the import fails after
  // the loop.
  bool base = false;
  for (const auto& e : globals->children) {
    if (e.name != "WidgetStyle") continue;
    auto style = read_theme_style(e);
    if (!style) return style.error();
    if (!style->has_value()) continue;
    const StyleOverride& s = **style;
    const std::string& kind = xml_attribute(e, "name");
    if (kind == "Default Style") {
      theme.font = xml_attribute(e, "fontName");
      // A line break or tab would split the name wherever a list of names is
      // one line per name (the Style Configurator's font list).
      if (has_control_character(theme.font)) return failure("Nombre de fuente no válido.", "Invalid font name.");
      // An absent size becomes 10 and others are held to 6..72, so an imported theme never has
      // size 0, the value select_theme takes as "keep the current size".
      auto size = xml_number_attributes(e, "fontSize", "", "")[0];
      theme.size = size ? static_cast<uint32_t>(std::clamp<int32_t>(*size, 6, 72)) : 10;
      theme.foreground = s.foreground;
      theme.background = s.background;
      if (s.background) {
        uint32_t c = *s.background;
        // Weighted brightness in thousandths: the weights add up to 1000, so the limit is 128 on a
        // 0..255 scale. For 0x272822 the sum is 39*299 + 40*587 + 34*114 = 39017, which is dark;
        // 0xFDF6E3 gives 245927, which is not. Without a background colour the field keeps its
        // initial value.
        theme.dark = ((c >> 16) & 255) * 299 + ((c >> 8) & 255) * 587 + (c & 255) * 114 < 128000;
      }
      base = true;
    } else if (kind == "Caret colour") {
      theme.caret = s.foreground;
    } else if (kind == "Selected text colour") {
      theme.selection = s.background;
    } else if (kind == "Current line background colour") {
      theme.line = s.background;
    } else if (s.style >= 33 && s.style <= 39) {
      // Reached only when the name matched none of the kinds above, so a named element is not
      // stored here even if its number is in range.
      theme.widgets.push_back(s);
    }
  }
  if (!base) return failure_es("No se encontró el estilo base del tema.");
  if (const XmlElement* lexers = xml_child(root, "LexerStyles")) {
    for (const auto& type : lexers->children) {
      if (type.name != "LexerType") continue;
      const std::string& lexer = xml_attribute(type, "name");
      if (lexer.empty()) continue;
      std::vector<StyleOverride> list;
      for (const auto& w : type.children) {
        if (w.name != "WordsStyle") continue;
        auto style = read_theme_style(w);
        if (!style) return style.error();
        if (style->has_value()) list.push_back(**style);
      }
      // Assignment, not appending: a second LexerType of the same name replaces the first one's
      // list. A type without usable styles still gets an entry, with an empty list.
      theme.lexers[lexer] = std::move(list);
    }
  }
  return theme;
}

Result<Theme> import_theme_file(const std::string& path) {
  auto bytes = read_config_file(path);
  if (!bytes) return bytes.error();
  // The stem drops only the last extension, so "dir/My.Theme.xml" is imported as "My.Theme".
  return import_theme_xml(std::filesystem::path(path).stem().string(), *bytes);
}

Status store_imported_theme(StyleSettings& settings, Theme theme) {
  // The search for the same name comes before the limit test, so a theme can still be replaced
  // when the list is full.
  for (size_t i = 0; i < settings.themes.size(); ++i)
    if (settings.themes[i].name == theme.name) {
      settings.themes[i] = std::move(theme);
      select_theme(settings, 2 + i);
      return {};
    }
  if (settings.themes.size() >= kMaxImportedThemes)
    return failure_es("El perfil admite hasta 40 temas importados.");
  settings.themes.push_back(std::move(theme));
  // The new theme's index is size - 1, so its list position is 2 + (size - 1): with three themes
  // after the append, it is 4.
  select_theme(settings, 1 + settings.themes.size());
  return {};
}

Status import_theme_files(StyleSettings& settings, const std::vector<std::string>& paths) {
  // All work goes into a copy, because each store changes both the theme list and the theme in
  // force; a failure at the third path then leaves no trace of the first two. Two paths with the
  // same stem end as one theme, the later one.
  StyleSettings copy = settings;
  for (const auto& path : paths) {
    auto theme = import_theme_file(path);
    Status stored = theme ? store_imported_theme(copy, std::move(theme).value()) : Status(theme.error());
    if (!stored) return failure(concat(spanish_only(display_path(path)), "\n", stored.text()));
  }
  settings = std::move(copy);
  return {};
}

const std::vector<std::string>& embedded_theme_names() {
  // Each name is also the file's stem in embedded_theme_xml, so an entry must match its file
  // exactly. The order here is the order in the theme list.
  static const std::vector<std::string> names = {
      "Bespin", "Black board", "Choco", "Quillmere-Dark", "HotFudgeSundae", "khaki", "Mono Industrial",
      "Monokai", "MossyLawn", "Navajo", "Plastic Code Wrap", "Solarized", "Solarized-light", "Twilight"};
  return names;
}

std::optional<std::string_view> embedded_theme_xml(std::string_view name) {
  for (const auto& n : embedded_theme_names())
    if (n == name) return embedded_file("themes/" + n + ".xml");
  return std::nullopt;
}

std::vector<std::string> theme_names(const StyleSettings& settings) {
  std::vector<std::string> out(std::begin(kBaseThemes), std::end(kBaseThemes));
  for (const auto& t : settings.themes) out.push_back(t.name);
  // An embedded theme that was already imported shows once, at its imported position, which keeps
  // every name after the base themes from being offered twice by this step.
  for (const auto& n : embedded_theme_names())
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  return out;
}

size_t theme_position(const StyleSettings& settings) {
  // The name alone is not enough: if settings.dark no longer agrees with the theme, the position
  // falls back to the base theme of the current mode.
  if (settings.active_theme)
    for (size_t i = 0; i < settings.themes.size(); ++i)
      if (settings.themes[i].name == *settings.active_theme && settings.themes[i].dark == settings.dark) return 2 + i;
  return settings.dark ? 1 : 0;
}

void select_theme(StyleSettings& settings, size_t position) {
  if (position >= 2 && position - 2 < settings.themes.size()) {
    const Theme& t = settings.themes[position - 2];
    settings.active_theme = t.name;
    settings.dark = t.dark;
    // An empty font means the theme names none, so the user's present font stays.
    if (!t.font.empty()) settings.font = t.font;
    if (t.size != 0) settings.size = font_points(t.size);
    return;
  }
  // Positions 0 and 1 come here, and so does any position past the imported themes, which ends up
  // as the light base theme. choose_theme handles the embedded positions itself for that reason.
  settings.active_theme.reset();
  settings.dark = position == 1;
  settings.font = "Courier New";
  settings.size = 10;
}

Status choose_theme(StyleSettings& settings, size_t position) {
  if (position < 2 + settings.themes.size()) {
    select_theme(settings, position);
    return {};
  }
  // From here on the position is past the imported themes, so names[position] can only be an
  // embedded name. Importing it uses up one of the places counted by kMaxImportedThemes, so the
  // choice can fail when the list is full.
  auto names = theme_names(settings);
  if (position >= names.size()) return failure_es("Tema no disponible.");
  auto xml = embedded_theme_xml(names[position]);
  if (!xml) return failure_es("Tema no disponible.");
  auto theme = import_theme_xml(names[position], *xml);
  if (!theme) return theme.error();
  return store_imported_theme(settings, std::move(theme).value());
}

}  // namespace pellucor
