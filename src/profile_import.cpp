/*
 * Reads two XML configuration documents into Settings: the main one through
 * import_zavuzevpp_config_xml, the indentation of languages through import_langs_indentation_xml.
 * Each GUIConfig element is matched by its name attribute against a table of rows, and run_row
 * applies the matching rows in table order as flags, inverted flags, bounded counts or special
 * functions. As a rule an empty number or an unrecognised flag keeps the current value, while a
 * malformed or out-of-range number either stops the import or is ignored, depending on the field.
 * Both importers work on a copy and assign it at the end, so a failed import leaves the caller's
 * settings unchanged.
 */
#include "src/profile_import.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "src/file_io.h"
#include "src/folders.h"
#include "src/languages.h"
#include "src/shared_ops.h"
#include "src/shortcuts.h"
#include "src/utf8.h"

namespace pellucor {

namespace {

// ---- numbers ---------------------------------------------------------------

// Digits with an optional leading "+" (and "-" when `signed_ok`); none for
// anything else or a magnitude past `limit`.
struct Parsed {
  // The sign is kept apart because the magnitude of the most negative 64-bit value does not fit in
  // a signed integer.
  bool negative = false;
  uint64_t magnitude = 0;
};
std::optional<Parsed> parse_decimal(std::string_view text, bool signed_ok, uint64_t limit) {
  Parsed p;
  if (!text.empty() && (text[0] == '+' || (signed_ok && text[0] == '-'))) {
    p.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Reached for an empty text and for a lone sign, neither of which is a number.
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, so the sum cannot overflow. With a limit of 255 and 25 read so
    // far, a 5 passes because 25 is not above (255 - 5) / 10 = 25, and a 6 fails against 24. The
    // subtraction needs a limit of at least 9.
    if (p.magnitude > (limit - digit) / 10) return std::nullopt;
    p.magnitude = p.magnitude * 10 + digit;
  }
  return p;
}

std::optional<uint64_t> unsigned_value(std::string_view text, uint64_t limit) {
  auto p = parse_decimal(text, false, limit);
  if (!p) return std::nullopt;
  return p->magnitude;
}

// Expects lo to be -hi - 1, the limits of a two's complement type, because a magnitude of hi + 1
// is answered with lo itself.
std::optional<int64_t> signed_value(std::string_view text, int64_t lo, int64_t hi) {
  // The magnitude of the most negative value is one more than the largest.
  auto p = parse_decimal(text, true, static_cast<uint64_t>(hi) + 1);
  if (!p) return std::nullopt;
  if (!p->negative && p->magnitude > static_cast<uint64_t>(hi)) return std::nullopt;
  // For 32-bit limits "-2147483648" has the magnitude hi + 1 and gives lo directly; for 64 bits,
  // converting that magnitude and then negating it would overflow. The same digits without the
  // minus were refused just above.
  const int64_t v = p->negative ? (p->magnitude == static_cast<uint64_t>(hi) + 1 ? lo : -static_cast<int64_t>(p->magnitude))
                                : static_cast<int64_t>(p->magnitude);
  return v;
}

// Used for a text that is not a number or does not fit the width of the type; a number that fits
// but lies outside the setting's bounds goes to out_of_range.
Failure invalid_number(std::string_view text) {
  return failure_es("Número inválido: " + std::string(text));
}
Failure out_of_range(std::string_view text) {
  return failure_es("Valor fuera de rango: " + std::string(text));
}

// An empty text gives the current value back without testing it against the bounds. Otherwise
// width decides what counts as a number and lo and hi decide what is allowed: for a byte setting
// with a maximum of 4, "9" is out of range and "300" is an invalid number.
Result<uint64_t> unsigned_in_range(std::string_view text, uint64_t current, uint64_t lo, uint64_t hi, uint64_t width) {
  if (text.empty()) return current;
  auto v = unsigned_value(text, width);
  if (!v) return invalid_number(text);
  if (*v < lo || *v > hi) return out_of_range(text);
  return *v;
}

// The signed counterpart: wlo and whi are the limits of the type, lo and hi those of the setting.
Result<int64_t> signed_in_range(std::string_view text, int64_t current, int64_t lo, int64_t hi, int64_t wlo,
                                int64_t whi) {
  if (text.empty()) return current;
  auto v = signed_value(text, wlo, whi);
  if (!v) return invalid_number(text);
  if (*v < lo || *v > hi) return out_of_range(text);
  return *v;
}

// ---- texts -----------------------------------------------------------------

// The code point starting at byte i (the reader hands over valid UTF-8).
char32_t decode(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length of the sequence: below 0x80 one byte, below 0xE0 two, below
  // 0xF0 three, else four.
  const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  // Each following byte adds six bits. The bytes C3 A9 start with 3, and 3 shifted by six plus
  // 0x29 is 0xE9. The size test keeps the read inside the text.
  for (size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return c;
}

// Covers the ASCII controls, DEL and the range 128 to 159.
bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

// The first `count` characters.
std::string first_characters(std::string_view s, size_t count) {
  size_t i = 0;
  // Counts code points rather than bytes, so the cut falls on a character boundary and the result
  // stays valid UTF-8.
  for (size_t n = 0; n < count && i < s.size(); ++n) decode(s, i);
  return std::string(s.substr(0, i));
}

// Up to the first NUL, cut before the character that would pass `units`
// UTF-16 code units.
std::string first_utf16_units(std::string_view s, size_t units) {
  // Without a NUL the find gives npos, and substr then keeps the whole text.
  s = s.substr(0, s.find('\0'));
  size_t i = 0, used = 0;
  while (i < s.size()) {
    size_t next = i;
    const char32_t c = decode(s, next);
    const size_t width = c >= 0x10000 ? 2 : 1;
    // A character above 0xFFFF needs two units and is not split: with room for 3 units, "ab"
    // followed by an emoji is cut to "ab".
    if (used + width > units) break;
    used += width;
    i = next;
  }
  return std::string(s.substr(0, i));
}

// Control characters removed, then cut after 127 characters.
std::string migration_text(std::string_view s) {
  std::string out;
  size_t i = 0, kept = 0;
  while (i < s.size() && kept < 127) {
    const size_t start = i;
    // The decoder has already moved past the control character, and since it is not counted, the
    // 127 places go to visible text.
    if (is_control(decode(s, i))) continue;
    out.append(s.substr(start, i - start));
    ++kept;
  }
  return out;
}

std::string element_text(const XmlElement& e) { return std::string(trim_unicode_space(e.text)); }
const std::string& attr(const XmlElement& e, std::string_view name) { return xml_attribute(e, name); }
// Separates an attribute that is present but empty from an absent one, which matters where an
// empty value has to clear a list.
bool has_attr(const XmlElement& e, std::string_view name) { return e.attributes.find(name) != e.attributes.end(); }

uint32_t reverse_bytes(uint32_t colour) {
  // Swaps the first and third byte: 0x0000FF becomes 0xFF0000. Applied twice it gives the same
  // 24-bit colour back, and the bits above 24 are dropped.
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// A colour attribute, low byte first in the file, into a 0xRRGGBB setting.
Status read_colour(const XmlElement& e, std::string_view name, uint32_t& target) {
  // The current colour goes in already reversed, so when the attribute is empty the second
  // reversal below restores the target unchanged.
  auto v = parse_u32_at_most(attr(e, name), reverse_bytes(target), 16777215);
  if (!v) return v.error();
  target = reverse_bytes(*v);
  return {};
}

// ---- the table of GUIConfig rows --------------------------------------------

enum class Kind : uint8_t { Flag, InvertedFlag, Count, Special };

using FlagRef = bool& (*)(Settings&);
using CountRef = uint64_t& (*)(Settings&);
using SpecialRow = Status (*)(Settings&, const XmlElement&);

// One step of the mapping. The kind decides which of the function pointers is set, and run_row
// calls that one without testing it, so rows are built with the four helpers below.
struct Row {
  std::string_view element;
  std::string_view source;  // an attribute name; empty: the element's text
  Kind kind;
  FlagRef flag = nullptr;
  CountRef count = nullptr;
  // Bounds for Count rows; the other kinds leave them at 0 and do not read them.
  uint64_t lo = 0, hi = 0;
  SpecialRow special = nullptr;
};

// Returns a string of its own because the element's text is a trimmed temporary, while an
// attribute is a reference into the element.
std::string source_value(const XmlElement& e, std::string_view source) {
  return source.empty() ? element_text(e) : attr(e, source);
}

constexpr Row flag(std::string_view element, std::string_view source, FlagRef ref) {
  return Row{element, source, Kind::Flag, ref};
}
constexpr Row inverted(std::string_view element, std::string_view source, FlagRef ref) {
  return Row{element, source, Kind::InvertedFlag, ref};
}
constexpr Row count(std::string_view element, std::string_view source, CountRef ref, uint64_t lo, uint64_t hi) {
  return Row{element, source, Kind::Count, nullptr, ref, lo, hi};
}
constexpr Row special(std::string_view element, SpecialRow fn) {
  return Row{element, {}, Kind::Special, nullptr, nullptr, 0, 0, fn};
}

// A lambda without captures converts to a function pointer, so the table can point at nested
// members such as edit.blink, which a single pointer to member cannot reach.
#define F(member) [](Settings& s) -> bool& { return s.member; }
#define N(member) [](Settings& s) -> uint64_t& { return s.member; }

// ---- the special rows -------------------------------------------------------

Status app_position(Settings& s, const XmlElement& e) {
  const std::string &x = attr(e, "x"), &y = attr(e, "y"), &w = attr(e, "width"), &h = attr(e, "height");
  // The rectangle is taken over only when all four values are there; with one missing the previous
  // placement stays. Since none of them is empty here, the fallback arguments in the calls below
  // are not used.
  if (!x.empty() && !y.empty() && !w.empty() && !h.empty()) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    auto rx = parse_i32_in_range(x, 0, kMin, kMax);
    if (!rx) return rx.error();
    auto ry = parse_i32_in_range(y, 0, kMin, kMax);
    if (!ry) return ry.error();
    auto rw = parse_i32_in_range(w, 1024, 1, kMax);
    if (!rw) return rw.error();
    auto rh = parse_i32_in_range(h, 700, 1, kMax);
    if (!rh) return rh.error();
    s.placement.normal = Area{*rx, *ry, *rw, *rh};
  }
  // Without the attribute the window counts as not maximized, whatever the setting was before.
  s.placement.maximized = read_yes_no(attr(e, "isMaximized"), false);
  return {};
}

Status auto_detection(Settings& s, const XmlElement& e) {
  const std::string t = element_text(e);
  // The suffix "Old" is split off first, and the rest is compared with the four words that turn
  // watching on. "autoUpdate2EndOld" sets all four settings, "yesOld" sets watch and watch_all,
  // and "no" clears all four.
  const bool old = t.size() >= 3 && t.ends_with("Old");
  const std::string_view sv = old ? std::string_view(t).substr(0, t.size() - 3) : std::string_view(t);
  s.watch = sv == "yes" || sv == "auto" || sv == "Update2End" || sv == "autoUpdate2End";
  s.watch_all = s.watch && old;
  // Both tests below look for four characters, "auto" at the start and "2End" at the end, so
  // shorter words set neither.
  const bool long_enough = sv.size() >= 4;
  s.silent_reload = long_enough && t.starts_with("auto");
  s.goto_end = long_enough && sv.ends_with("2End");
  return {};
}

Status completion_action(Settings& s, const XmlElement& e) {
  if (auto v = unsigned_value(attr(e, "autoCAction"), std::numeric_limits<uint64_t>::max())) {
    // 0 turns completion off but keeps the type, so the earlier choice is still there when it is
    // turned on again. 1 to 3 set both, and larger or malformed values change nothing.
    if (*v == 0) {
      s.completion = false;
    } else if (*v <= 3) {
      s.completion = true;
      s.edit.completion_type = *v;
    }
  }
  return {};
}

Status user_pairs(Settings& s, const XmlElement& e) {
  // The pairs in the file replace the current ones, so an element without valid pairs leaves the
  // list empty.
  s.edit.custom_pairs = {};
  size_t filled = 0;
  for (const XmlElement& child : e.children) {
    if (filled == 3) break;
    if (child.name != "UserDefinePair") continue;
    auto open = unsigned_value(attr(child, "open"), 255), close = unsigned_value(attr(child, "close"), 255);
    // The codes are decimal numbers of visible ASCII characters without the space: 40 and 41 stand
    // for the parentheses.
    auto printable = [](std::optional<uint64_t> v) { return v && *v >= 33 && *v <= 126; };
    // A pair with one bad side is skipped without using up one of the three places.
    if (!printable(open) || !printable(close)) continue;
    s.edit.custom_pairs[filled++] = {static_cast<char32_t>(*open), static_cast<char32_t>(*close)};
  }
  return {};
}

Status insert_pairs(Settings& s, const XmlElement& e) {
  // The order has to match the positions in edit.pairs, which are addressed by index alone.
  constexpr std::array<std::string_view, 5> names{"parentheses", "brackets", "curlyBrackets", "quotes",
                                                  "doubleQuotes"};
  for (size_t i = 0; i < names.size(); ++i) s.edit.pairs[i] = read_yes_no(attr(e, names[i]), s.edit.pairs[i]);
  return {};
}

Status backup_action(Settings& s, const XmlElement& e) {
  const std::string& v = attr(e, "action");
  if (v.empty()) return {};
  auto action = parse_i32_in_range(v, 0, 0, 2);
  if (!action) return action.error();
  // 0 clears both flags, 1 sets backup, and 2 sets backup together with backup_verbose.
  s.backup = *action != 0;
  s.backup_verbose = *action == 2;
  return {};
}

Status backup_directory(Settings& s, const XmlElement& e) {
  // Assigned even when the attribute is empty, so the folder from before the import does not
  // survive.
  s.backup_directory = SettingsPath(attr(e, "dir"));
  return {};
}

Status snapshot_timing(Settings& s, const XmlElement& e) {
  // The setting is in seconds and the file in milliseconds; the product is formed in 64 bits and
  // capped so that it fits the 32-bit parameter.
  const uint64_t current_ms = std::min<uint64_t>(static_cast<uint64_t>(s.interval) * 1000, 0xFFFFFFFFu);
  auto ms = parse_u32_at_most(attr(e, "snapshotBackupTiming"), static_cast<uint32_t>(current_ms), 3600000);
  if (!ms) return ms.error();
  // Rounds up to whole seconds and keeps at least one: 7500 ms gives (7500 + 999) / 1000 = 8, and
  // 0 ms gives 1.
  s.interval = std::max<uint32_t>(1, (*ms + 999) / 1000);
  return {};
}

Status caret_width(Settings& s, const XmlElement& e) {
  auto v = parse_count_in_range(attr(e, "width"), s.edit.caret_width, 0, 5);
  if (!v) return v.error();
  // The file may hold up to 5 without an error, but the setting stops at 3, so 4 and 5 are stored
  // as 3. A 6 was already refused above.
  s.edit.caret_width = std::min<uint64_t>(*v, 3);
  return {};
}

Status color_tone(Settings& s, const XmlElement& e) {
  auto v = unsigned_value(attr(e, "colorTone"), 255);
  // An absent, malformed or unlisted tone resets the setting to 0 instead of keeping the current
  // one.
  s.palette.tone = v && (*v <= 6 || *v == kCustomTone) ? static_cast<uint8_t>(*v) : 0;
  return {};
}

Status icon_sets_and_colours(Settings& s, const XmlElement& e) {
  // The same attributes exist for both themes and differ in the prefix, for instance
  // "lightTabIconSet" and "darkTabIconSet".
  for (auto [prefix, theme] : {std::pair<std::string, IconTheme*>{"light", &s.bars.icons.light},
                               std::pair<std::string, IconTheme*>{"dark", &s.bars.icons.dark}}) {
    auto icons = parse_byte_at_most(attr(e, prefix + "ToolBarIconSet"), theme->icons, 4);
    if (!icons) return icons.error();
    theme->icons = *icons;
    auto color = parse_byte_at_most(attr(e, prefix + "TbFluentColor"), theme->color, 9);
    if (!color) return color.error();
    theme->color = *color;
    const std::string& custom = attr(e, prefix + "TbFluentCustomColor");
    if (!custom.empty()) {
      auto c = parse_u32_at_most(custom, 0, 16777215);
      if (!c) return c.error();
      // A colour of 0 means that there is no custom colour; other values have their bytes reversed
      // for the setting. An empty attribute does not come here and keeps the current one.
      theme->custom = *c == 0 ? std::nullopt : std::optional<uint32_t>(reverse_bytes(*c));
    }
    theme->mono = read_yes_no(attr(e, prefix + "TbFluentMono"), theme->mono);
    auto tabs = parse_byte_at_most(attr(e, prefix + "TabIconSet"), theme->tabs, 2);
    if (!tabs) return tabs.error();
    theme->tabs = *tabs;
  }
  constexpr std::array<std::string_view, 12> names{
      "customColorMain",      "customColorActive",   "customColorMenuHotTrack", "customColorTop",
      "customColorError",     "customColorText",     "customColorDarkText",     "customColorDisabledText",
      "customColorLinkText",  "customColorEdge",     "customColorHotEdge",      "customColorDisabledEdge"};
  // Set before reading, so a colour missing from the file takes its value from this palette and
  // not from the settings in use before the import.
  s.palette.custom = kBlackToneColours;
  for (size_t i = 0; i < names.size(); ++i)
    if (Status read = read_colour(e, names[i], s.palette.custom[i]); !read) return read;
  return {};
}

Status delimiters(Settings& s, const XmlElement& e) {
  auto read = [&](std::string_view name, char32_t& target) {
    auto v = unsigned_value(attr(e, name), std::numeric_limits<uint64_t>::max());
    // Leaves the target alone for control characters, for surrogates and for numbers beyond the
    // last Unicode code point, since none of these is a usable delimiter.
    if (!v || *v < 32 || (*v >= 127 && *v <= 159) || *v > 0x10FFFF || (*v >= 0xD800 && *v <= 0xDFFF)) return;
    target = static_cast<char32_t>(*v);
  };
  read("leftmostDelimiter", s.edit.delimiters.first);
  read("rightmostDelimiter", s.edit.delimiters.second);
  return {};
}

Status dialog_font_name(Settings& s, const XmlElement& e) {
  if (const std::string& name = attr(e, "fontName"); !name.empty()) s.dialog_font = name;
  return {};
}

Status docking_manager(Settings& s, const XmlElement& e) {
  // The panel layout is replaced as a whole and not merged with the current one.
  s.docks = import_docking_manager(e);
  s.panels.converter = converter_panel_visible(e);
  return {};
}

Status date_time(Settings& s, const XmlElement& e) {
  s.legacy_timestamp = false;
  // An absent format gives an empty text here, unlike the flag rows, which keep what was set.
  s.timestamp = first_utf16_units(attr(e, "customizedFormat"), 255);
  return {};
}

// Bit j of byte i stands for language number 8 i + j.
Status excluded_languages(Settings& s, const XmlElement& e) {
  std::array<uint8_t, 13> mask{};
  // Thirteen bytes hold 104 bits. An absent or malformed attribute counts as 0 and so excludes no
  // language.
  for (size_t i = 0; i < mask.size(); ++i)
    mask[i] = static_cast<uint8_t>(unsigned_value(attr(e, "gr" + std::to_string(i)), 255).value_or(0));
  // The bound keeps numbers from 104 upwards from reading past the mask. A gr1 of 128 has bit 7
  // set, which is number 8 + 7 = 15, the one that hides the user language.
  auto bit = [&](uint32_t n) { return n < 104 && (mask[n / 8] >> (n % 8)) & 1; };
  s.bars.hide_user_language = bit(15);
  s.excluded.clear();
  for (const Language& language : languages_table()) {
    const uint32_t id = language.language_id;
    // The user language has its own switch, set above, so it is kept out of the list.
    if (id == kUserLanguageId) continue;
    // Language 58 is excluded by its own bit or by bit 19.
    if (bit(id) || (id == 58 && bit(19))) s.excluded.push_back(language.label);
  }
  return {};
}

Status maintain_indent(Settings& s, const XmlElement& e) {
  s.auto_indent.mode = read_indent_mode(element_text(e));
  return {};
}

Status instances(Settings& s, const XmlElement& e) {
  auto v = parse_byte_at_most(attr(e, "setting"), s.instances, 2);
  if (!v) return v.error();
  s.instances = *v;
  return {};
}

Status keep_panels(Settings& s, const XmlElement& e) {
  constexpr std::array<std::string_view, 8> names{"clipboardHistory", "documentList", "characterPanel",
                                                  "folderAsWorkspace", "projectPanels", "documentMap",
                                                  "fuctionList", "pluginPanels"};
  // The position in the list of names is the index of the setting, so neither may be reordered
  // alone. An attribute that is missing keeps the current value of its panel.
  for (size_t i = 0; i < names.size(); ++i) s.keep_panel[i] = read_yes_no(attr(e, names[i]), s.keep_panel[i]);
  return {};
}

Status new_document(Settings& s, const XmlElement& e) {
  // An encoding that cannot be resolved leaves the current one in place and does not stop the
  // import.
  if (auto encoding = read_new_document_encoding(attr(e, "encoding"), attr(e, "codepage"))) s.new_encoding = *encoding;
  if (auto id = unsigned_value(attr(e, "lang"), 0xFFFFFFFFu)) {
    // The file holds a number and the setting a name; a number that is not in the table changes
    // nothing.
    for (const Language& language : languages_table())
      if (language.language_id == *id) {
        s.new_language = language.name;
        break;
      }
  }
  return {};
}

Status no_update(Settings& s, const XmlElement& e) {
  parse_migration_date(s.updates, element_text(e), attr(e, "autoUpdateMode"), attr(e, "intervalDays"),
                       attr(e, "nextUpdateDate"));
  return {};
}

Status open_save_paths(Settings& s, const XmlElement& e) {
  // Both folders are replaced even when their attributes are empty.
  s.directory = SettingsPath(attr(e, "defaultDirPath"));
  s.last_directory = SettingsPath(attr(e, "lastUsedDirPath"));
  return {};
}

Status print_margins_and_bands(Settings& s, const XmlElement& e) {
  // The order left, top, right, bottom is the one in which print_page_rectangle reads its margins.
  constexpr std::array<std::string_view, 4> margins{"margeLeft", "margeTop", "margeRight", "margeBottom"};
  for (size_t i = 0; i < margins.size(); ++i) {
    // Up to 999 is accepted, and the 16-bit width settles which error is given: "1000" is out of
    // range, "70000" is an invalid number.
    auto v = unsigned_in_range(attr(e, margins[i]), s.print.margin[i], 0, 999, 0xFFFF);
    if (!v) return v.error();
    s.print.margin[i] = static_cast<uint16_t>(*v);
  }
  constexpr std::array<std::string_view, 2> bands{"header", "footer"};
  constexpr std::array<std::string_view, 3> parts{"Left", "Middle", "Right"};
  for (size_t b = 0; b < bands.size(); ++b) {
    Band& band = s.print.bands[b];
    // Attribute names are put together from the band and the part, for example "headerLeft" and
    // "footerFontSize".
    const std::string prefix(bands[b]);
    for (size_t p = 0; p < parts.size(); ++p)
      band.text[p] = first_utf16_units(attr(e, prefix + std::string(parts[p])), 255);
    // Without a font in the file the name becomes empty, and print_bands then chooses "Arial".
    band.font = migration_text(attr(e, prefix + "FontName"));
    auto style = parse_byte_at_most(attr(e, prefix + "FontStyle"), band.style, 3);
    if (!style) return style.error();
    band.style = *style;
    // Small sizes such as 0 or 3 are stored as they are; print_band_points turns them into 9 and 6
    // when printing.
    auto size = parse_byte_at_most(attr(e, prefix + "FontSize"), band.size, 72);
    if (!size) return size.error();
    band.size = *size;
  }
  return {};
}

Status primary_view_special(Settings& s, const XmlElement& e) {
  if (const std::string& v = attr(e, "npcMode"); !v.empty()) {
    // "2" sets the first flag, "0" the second, and another text that is not empty clears both.
    s.npc_hex = v == "2";
    s.view.npc_identity = v == "0";
  }
  if (const std::string& v = attr(e, "folderMarkStyle"); !v.empty()) {
    s.folds = v != "none";
    // An unknown style counts as style 0 and still shows the folds, as only "none" hides them.
    s.view.folder = v == "arrow" ? 2 : v == "circle" ? 1 : v == "simple" ? 3 : 0;
  }
  {
    const std::string& v = attr(e, "isChangeHistoryEnabled");
    // The flag row for this attribute has already run and understands only yes and no texts. Here
    // "yes" also turns the indicator off, and 0 to 3 are read as two bits.
    if (v == "yes") {
      s.history = true;
      s.view.indicator = false;
    } else if (auto n = unsigned_value(v, 255); n && *n <= 3) {
      // The low bit is the history and the next one the indicator: 2 gives the indicator without
      // history, 3 gives both.
      s.history = *n % 2 == 1;
      s.view.indicator = *n >= 2;
    }
  }
  {
    const std::string& v = attr(e, "lineWrapMethod");
    // A text other than these three keeps the current wrapping.
    if (v == "default") s.view.wrap_indent = 0;
    if (v == "aligned") s.view.wrap_indent = 1;
    if (v == "indent") s.view.wrap_indent = 2;
  }
  if (const std::string& v = attr(e, "currentLineIndicator"); !v.empty()) {
    // "1" highlights the line without a frame, and "2" sets both flags.
    s.highlight = v != "0";
    s.view.frame = v == "2";
  }
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  auto frame = parse_count_in_range(attr(e, "currentLineFrameWidth"), s.view.frame_width, 0, kMax);
  if (!frame) return frame.error();
  // 0 becomes 1 and large numbers are held to 6, so a wide frame in the file is reduced rather
  // than refused.
  s.view.frame_width = *frame == 0 ? 1 : std::min<uint64_t>(*frame, 6);
  auto border = parse_count_in_range(attr(e, "borderWidth"), s.view.border_width, 0, kMax);
  if (!border) return border.error();
  s.view.border_width = std::min<uint64_t>(*border, 30);
  // Here a value above 3 is an error that ends the import, in contrast to the two widths before
  // it.
  auto eol = parse_count_in_range(attr(e, "eolMode"), s.view.eol_mode, 0, 3);
  if (!eol) return eol.error();
  s.view.eol_mode = *eol;
  // An attribute that is present but empty clears the columns; only its absence keeps them.
  if (has_attr(e, "edgeMultiColumnPos")) s.view.edges = parse_edge_columns(attr(e, "edgeMultiColumnPos"));
  if (const std::string& v = attr(e, "paddingRight"); !v.empty()) {
    auto padding = parse_count_in_range(v, 0, 0, 100);
    if (!padding) return padding.error();
    s.view.padding_right = *padding;
  }
  auto zoom = parse_zoom_level(attr(e, "zoom"), s.zoom[0]);
  if (!zoom) return zoom.error();
  s.zoom[0] = *zoom;
  auto zoom2 = parse_zoom_level(attr(e, "zoom2"), s.zoom[1]);
  if (!zoom2) return zoom2.error();
  // zoom2 is parsed even when the views share their zoom, so a bad value is reported either way.
  // The zoomSync row comes earlier in the table, so zoom_sync already holds the file's value.
  s.zoom[1] = s.zoom_sync ? s.zoom[0] : *zoom2;
  auto divisor = parse_count_in_range(attr(e, "distractionFreeDivPart"), s.edit.center_divisor, 3, 9);
  if (!divisor) return divisor.error();
  s.edit.center_divisor = *divisor;
  auto padding = parse_count_in_range(attr(e, "paddingLeft"), s.edit.padding, 0, 100);
  if (!padding) return padding.error();
  s.edit.padding = *padding;
  return {};
}

Status views_splitter(Settings& s, const XmlElement& e) {
  s.horizontal = element_text(e) == "horizontal";
  // The file only gives the orientation, so a rotation from before the import is cleared.
  s.rotated = false;
  return {};
}

Status search_engine(Settings& s, const XmlElement& e) {
  if (auto v = unsigned_value(attr(e, "searchEngineChoice"), std::numeric_limits<uint64_t>::max())) {
    // The position in the array is the number in the file; 1 and 3 both give DuckDuckGo, and a
    // number beyond the array gives Google.
    constexpr std::array<Provider, 6> providers{Provider::Custom, Provider::DuckDuckGo, Provider::Google,
                                                Provider::DuckDuckGo, Provider::Yahoo, Provider::StackOverflow};
    s.search_engine.provider = *v < providers.size() ? providers[*v] : Provider::Google;
  }
  s.search_engine.custom = first_utf16_units(attr(e, "searchEngineCustom"), 259);
  // A custom engine without an address could not be used, so Google takes its place. This also
  // covers a custom provider that was set before the import and had no choice in the file.
  if (s.search_engine.custom.empty() && s.search_engine.provider == Provider::Custom)
    s.search_engine.provider = Provider::Google;
  return {};
}

Status session_ext(Settings& s, const XmlElement& e) {
  s.session_ext = first_characters(element_text(e), 32);
  return {};
}

Status workspace_ext(Settings& s, const XmlElement& e) {
  s.workspace_ext = first_characters(element_text(e), 32);
  return {};
}

Status caption_limit(Settings& s, const XmlElement& e) {
  // Numbers above 257 are stored as 257, and a malformed one keeps the current limit.
  if (auto v = unsigned_value(attr(e, "tabCompactLabelLen"), std::numeric_limits<uint64_t>::max()))
    s.bars.caption_limit = std::min<uint64_t>(*v, 257);
  return {};
}

Status tray_icon(Settings& s, const XmlElement& e) {
  const std::string t = element_text(e);
  // "yes" is the same as "1"; a text that is not listed, such as "no" or an empty one, gives 0.
  s.tray = t == "1" || t == "yes" ? 1 : t == "2" ? 2 : t == "3" ? 3 : 0;
  return {};
}

Status link_schemes(Settings& s, const XmlElement& e) {
  s.edit.schemes = first_characters(element_text(e), 4096);
  return {};
}

Status udl_panel(Settings& s, const XmlElement& e) {
  const std::string t = element_text(e);
  const std::string& position = attr(e, "position");
  // Both values have to be recognised before either is stored, so a half-readable element changes
  // nothing.
  if ((t == "show" || t == "hide") && (position == "docked" || position == "undocked")) {
    s.udl_panel.visible = t == "show";
    s.udl_panel.docked = position == "docked";
  }
  return {};
}

Status word_characters(Settings& s, const XmlElement& e) {
  s.edit.custom_word = attr(e, "useDefault") == "no";
  // The characters are kept even if useDefault is not "no"; custom_word alone tells whether they
  // were asked for.
  s.edit.extra_word.clear();
  for (char c : attr(e, "charsAdded")) {
    const auto u = static_cast<unsigned char>(c);
    // The four ranges are the visible ASCII characters other than letters and digits. Working on
    // bytes is enough, because the bytes of longer UTF-8 characters are 128 or more and drop out:
    // "a-$é" leaves "-$".
    if ((u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126))
      s.edit.extra_word += c;
  }
  return {};
}

// The mapping, by element name; within an element the rows run in order.
const std::vector<Row>& gui_rows() {
  // Built on the first call and shared afterwards. Order matters where rows touch the same
  // setting: primary_view_special must follow the flag rows of its element, since it refines the
  // history flag and reads zoom_sync.
  static const std::vector<Row> rows = {
      special("AppPosition", app_position),
      special("Auto-detection", auto_detection),
      special("auto-completion", completion_action),
      count("auto-completion", "triggerFromNbChar", N(completion_min), 1, 128),
      flag("auto-completion", "funcParams", F(call_tip)),
      flag("auto-completion", "autoCIgnoreNumbers", F(edit.ignore_numbers)),
      flag("auto-completion", "insertSelectedItemUseENTER", F(edit.accept_enter)),
      flag("auto-completion", "insertSelectedItemUseTAB", F(edit.accept_tab)),
      flag("auto-completion", "autoCBrief", F(edit.brief)),
      flag("auto-insert", "htmlXmlTag", F(edit.auto_tags)),
      special("auto-insert", user_pairs),
      special("auto-insert", insert_pairs),
      special("Backup", backup_action),
      flag("Backup", "isSnapshotMode", F(snapshot)),
      flag("Backup", "useCustumDir", F(custom_backup)),
      special("Backup", backup_directory),
      special("Backup", snapshot_timing),
      special("Caret", caret_width),
      count("Caret", "blinkRate", N(edit.blink), 0, 2500),
      flag("CheckHistoryFiles", "", F(verify_recent)),
      flag("DarkMode", "enable", F(dark)),
      flag("DarkMode", "enableWindowsMode", F(palette.follow)),
      special("DarkMode", color_tone),
      special("DarkMode", icon_sets_and_colours),
      special("delimiterSelection", delimiters),
      flag("delimiterSelection", "delimiterSelectionOnEntireDocument", F(edit.delimiter_all)),
      flag("DetectEncoding", "", F(detect_encoding)),
      count("DialogFont", "size", N(dialog_size), 8, 24),
      special("DialogFont", dialog_font_name),
      special("DockingManager", docking_manager),
      flag("FinderConfig", "wrappedLines", F(finder.wrap)),
      flag("FinderConfig", "purgeBeforeEverySearch", F(finder.purge)),
      flag("FinderConfig", "showOnlyOneEntryPerFoundLine", F(finder.single)),
      flag("FinderConfig", "FiF_ignoreunsavedChangesInOpenedFiles", F(finder.ignore_unsaved)),
      flag("FindWindowPosition", "isLessModeOn", F(find.compact)),
      special("insertDateTime", date_time),
      flag("insertDateTime", "reverseDefaultOrder", F(reverse_date)),
      flag("KeepSessionAbsentFileEntries", "", F(keep_absent)),
      flag("langsExcluded", "langMenuCompact", F(bars.compact_languages)),
      special("langsExcluded", excluded_languages),
      flag("largeFileRestriction", "isEnabled", F(edit.large)),
      flag("largeFileRestriction", "allowAutoCompletion", F(edit.large_completion)),
      flag("largeFileRestriction", "allowBraceMatch", F(edit.large_braces)),
      flag("largeFileRestriction", "allowClickableLink", F(edit.large_links)),
      flag("largeFileRestriction", "allowSmartHilite", F(edit.large_smart)),
      flag("largeFileRestriction", "suppress2GBWarning", F(edit.suppress_2gb)),
      inverted("largeFileRestriction", "deactivateWordWrap", F(edit.large_wrap)),
      count("largeFileRestriction", "fileSizeMB", N(edit.large_mb), 1, 4096),
      special("MaintainIndent", maintain_indent),
      special("MaitainIndent", maintain_indent),
      flag("MarkAll", "matchCase", F(edit.mark_case)),
      flag("MarkAll", "wholeWordOnly", F(edit.mark_word)),
      flag("MenuBar", "", F(menu)),
      inverted("MISC", "fileSwitcherWithoutExtColumn", F(documents.extension)),
      inverted("MISC", "fileSwitcherWithoutPathColumn", F(documents.path)),
      inverted("MISC", "fileSwitcherNoGroups", F(documents.groups)),
      count("MISC", "fileSwitcherExtWidth", N(documents.ext_width), 16, 4096),
      count("MISC", "fileSwitcherPathWidth", N(documents.path_width), 16, 4096),
      count("MISC", "writeTechnologyEngine", N(technology), 0, 4),
      flag("MISC", "saveDlgExtFilterToAllTypes", F(save_all_types)),
      flag("MISC", "docPeekOnTab", F(tab_peek)),
      flag("MISC", "docPeekOnMap", F(map_peek)),
      flag("MISC", "muteSounds", F(mute)),
      flag("MISC", "isFawSymlinkAllowed", F(folder_links)),
      flag("MISC", "isFolderDroppedOpenFiles", F(drop_open_files)),
      flag("MISC", "sortFunctionList", F(sort_functions)),
      flag("MISC", "backSlashIsEscapeCharacterForSql", F(edit.sql_escape)),
      flag("MISC", "enableFoldCmdToggable", F(view.fold_toggle)),
      flag("MISC", "hideMenuRightShortcuts", F(bars.hide_quick)),
      flag("MRU", "", F(mru)),
      special("multiInst", instances),
      special("multiInst", keep_panels),
      flag("NewDocDefaultSettings", "openAnsiAsUTF8", F(open_ansi_as_utf8)),
      count("NewDocDefaultSettings", "format", N(new_eol), 0, 2),
      special("NewDocDefaultSettings", new_document),
      flag("NewDocDefaultSettings", "addNewDocumentOnStartup", F(new_on_launch)),
      flag("NewDocDefaultSettings", "useContentAsTabName", F(title_content)),
      special("noUpdate", no_update),
      count("openSaveDir", "value", N(directory_mode), 0, 2),
      special("openSaveDir", open_save_paths),
      flag("Print", "lineNumber", F(edit.print_numbers)),
      flag("Print", "formFeedPageBreak", F(print.form_feed)),
      count("Print", "printOption", N(edit.print_color), 0, 4),
      special("Print", print_margins_and_bands),
      flag("RememberLastSession", "", F(session)),
      flag("SaveAllConfirm", "", F(save_all_confirm)),
      flag("ScintillaPrimaryView", "lineNumberMargin", F(numbers)),
      flag("ScintillaPrimaryView", "bookMarkMargin", F(bookmarks)),
      flag("ScintillaPrimaryView", "indentGuideLine", F(indent)),
      flag("ScintillaPrimaryView", "isChangeHistoryEnabled", F(history)),
      flag("ScintillaPrimaryView", "virtualSpace", F(edit.virtual_space)),
      flag("ScintillaPrimaryView", "scrollBeyondLastLine", F(edit.scroll_past)),
      flag("ScintillaPrimaryView", "wrapSymbolShow", F(symbols)),
      flag("ScintillaPrimaryView", "Wrap", F(wrap)),
      flag("ScintillaPrimaryView", "zoomSync", F(zoom_sync)),
      flag("ScintillaPrimaryView", "whiteSpaceShow", F(white)),
      flag("ScintillaPrimaryView", "eolShow", F(eol)),
      flag("ScintillaPrimaryView", "lineCopyCutWithoutSelection", F(edit.copy_line)),
      flag("ScintillaPrimaryView", "multiSelection", F(edit.multiple)),
      flag("ScintillaPrimaryView", "columnSel2MultiEdit", F(edit.multi_type)),
      flag("ScintillaPrimaryView", "npcShow", F(npc)),
      flag("ScintillaPrimaryView", "ccShow", F(controls)),
      flag("ScintillaPrimaryView", "npcIncludeCcUniEOL", F(include_controls)),
      flag("ScintillaPrimaryView", "lineNumberDynamicWidth", F(view.dynamic_width)),
      flag("ScintillaPrimaryView", "isEdgeBgMode", F(view.edge_background)),
      flag("ScintillaPrimaryView", "npcCustomColor", F(view.npc_color)),
      flag("ScintillaPrimaryView", "npcNoInputC0", F(view.block_c0)),
      flag("ScintillaPrimaryView", "rightClickKeepsSelection", F(view.keep_selection)),
      flag("ScintillaPrimaryView", "selectedTextForegroundSingleColor", F(view.single_foreground)),
      flag("ScintillaPrimaryView", "disableAdvancedScrolling", F(view.plain_scroll)),
      flag("ScintillaPrimaryView", "smoothFont", F(view.smooth)),
      flag("ScintillaPrimaryView", "borderEdge", F(view.border)),
      flag("ScintillaPrimaryView", "disableSelectedTextDragDrop", F(view.disable_drag)),
      special("ScintillaPrimaryView", primary_view_special),
      special("ScintillaViewsSplitter", views_splitter),
      special("searchEngine", search_engine),
      flag("Searching", "monospacedFontFindDlg", F(find.mono)),
      flag("Searching", "findDlgAlwaysVisible", F(find.keep_open)),
      flag("Searching", "replaceStopsWithoutFindingNext", F(find.stop)),
      flag("Searching", "confirmReplaceInAllOpenDocs", F(find.confirm_open)),
      flag("Searching", "fillDirFieldFromActiveDoc", F(find.fill_directory)),
      flag("Searching", "fillFindFieldWithSelected", F(find.fill_selected)),
      flag("Searching", "fillFindFieldSelectCaret", F(find.fill_caret)),
      count("Searching", "inSelectionAutocheckThreshold", N(find.threshold), 0, 1024),
      count("Searching", "fillFindWhatThreshold", N(find.fill_limit), 1, 16383),
      special("sessionExt", session_ext),
      flag("SmartHighLight", "", F(highlight_words)),
      flag("SmartHighLight", "matchCase", F(edit.smart_case)),
      flag("SmartHighLight", "wholeWordOnly", F(edit.smart_word)),
      flag("SmartHighLight", "useFindSettings", F(edit.smart_find)),
      flag("SmartHighLight", "onAnotherView", F(edit.smart_other)),
      flag("StatusBar", "", F(status)),
      inverted("TabBar", "hide", F(tabs)),
      flag("TabBar", "dragAndDrop", F(bars.drag)),
      flag("TabBar", "drawTopBar", F(bars.stripe)),
      flag("TabBar", "drawInactiveTab", F(bars.dim)),
      flag("TabBar", "closeButton", F(bars.close)),
      flag("TabBar", "pinButton", F(bars.pin)),
      flag("TabBar", "doubleClick2Close", F(bars.double_close)),
      flag("TabBar", "buttonsOninactiveTabs", F(bars.inactive)),
      flag("TabBar", "showOnlyPinnedButton", F(bars.pinned_only)),
      flag("TabBar", "reduce", F(bars.reduce)),
      flag("TabBar", "vertical", F(bars.vertical)),
      flag("TabBar", "multiLine", F(bars.multi_line)),
      flag("TabBar", "quitOnEmpty", F(bars.quit_empty)),
      special("TabBar", caption_limit),
      flag("TabSetting", "replaceBySpace", F(spaces)),
      flag("TabSetting", "backspaceUnindent", F(edit.backspace)),
      count("TabSetting", "size", N(tab), 1, 99),
      flag("TagsMatchHighLight", "", F(edit.tags)),
      flag("TagsMatchHighLight", "TagAttrHighLight", F(edit.tag_attrs)),
      flag("TagsMatchHighLight", "HighLightNonHtmlZone", F(edit.tag_non_html)),
      flag("TaskList", "", F(task_list)),
      flag("titleBar", "short", F(bars.short_title)),
      flag("ToolBar", "visible", F(toolbar)),
      special("TrayIcon", tray_icon),
      special("uriCustomizedSchemes", link_schemes),
      count("URL", "", N(edit.link_style), 0, 4),
      special("UserDefineDlg", udl_panel),
      special("wordCharList", word_characters),
      special("workspaceExt", workspace_ext),
  };
  return rows;
}

#undef F
#undef N

Status run_row(const Row& row, Settings& s, const XmlElement& e) {
  switch (row.kind) {
    case Kind::Flag:
    case Kind::InvertedFlag: {
      // A reference into the settings, so the assignment below writes the field directly.
      bool& target = row.flag(s);
      const bool inverted_row = row.kind == Kind::InvertedFlag;
      // An inverted row passes the opposite of its field as the current value, so an unrecognised
      // text survives the two inversions: a true field goes in as false, comes back as false and
      // is stored as true.
      const bool value = read_yes_no(source_value(e, row.source), inverted_row ? !target : target);
      target = inverted_row ? !value : value;
      return {};
    }
    case Kind::Count: {
      uint64_t& target = row.count(s);
      auto v = parse_count_in_range(source_value(e, row.source), target, row.lo, row.hi);
      if (!v) return v.error();
      // Written only after a successful parse; on an error the field keeps its value and the
      // import ends.
      target = *v;
      return {};
    }
    case Kind::Special:
      return row.special(s, e);
  }
  return {};
}

// ---- config.xml sections ----------------------------------------------------

struct HistoryRow {
  // The child elements that hold the entries, and the attribute that holds the allowed number of
  // them.
  std::string_view child, limit;
  std::vector<std::string> Settings::*list;
  // An upper bound for that number, whatever the file asks for.
  uint64_t most;
};

}  // namespace

std::optional<uint64_t> unsigned_decimal(std::string_view text, uint64_t limit) { return unsigned_value(text, limit); }

bool read_yes_no(std::string_view text, bool current) {
  text = trim_unicode_space(text);
  if (text == "1" || text == "yes" || text == "show" || text == "true") return true;
  if (text == "0" || text == "no" || text == "hide" || text == "false") return false;
  // An empty or unknown text keeps the current value. The comparison minds the case, so "Yes" is
  // unknown.
  return current;
}

Result<uint64_t> parse_count_in_range(std::string_view text, uint64_t current, uint64_t lo, uint64_t hi) {
  // With the full 64-bit width, a number that is merely too large for the setting is reported as
  // out of range and not as invalid.
  return unsigned_in_range(text, current, lo, hi, std::numeric_limits<uint64_t>::max());
}

Result<uint8_t> parse_byte_at_most(std::string_view text, uint8_t current, uint8_t max) {
  auto v = unsigned_in_range(text, current, 0, max, 255);
  if (!v) return v.error();
  return static_cast<uint8_t>(*v);
}

Result<uint32_t> parse_u32_at_most(std::string_view text, uint32_t current, uint32_t max) {
  auto v = unsigned_in_range(text, current, 0, max, 0xFFFFFFFFu);
  // The narrowing casts in these wrappers lose nothing, because a parsed number is within the
  // bounds and an empty text returns a current value of the same type.
  if (!v) return v.error();
  return static_cast<uint32_t>(*v);
}

Result<int32_t> parse_i32_in_range(std::string_view text, int32_t current, int32_t lo, int32_t hi) {
  auto v = signed_in_range(text, current, lo, hi, std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max());
  if (!v) return v.error();
  return static_cast<int32_t>(*v);
}

Result<int64_t> parse_zoom_level(std::string_view text, int64_t current) {
  // The allowed zoom runs from -10 to 80, and both ends are included.
  return signed_in_range(text, current, -10, 80, std::numeric_limits<int64_t>::min(),
                         std::numeric_limits<int64_t>::max());
}

uint8_t read_indent_mode(std::string_view text) {
  if (text == "0" || text == "no") return 0;
  // An empty or unknown text gives mode 1, so the current mode is not consulted at all.
  return text == "2" ? 2 : 1;
}

std::optional<Encoding> read_new_document_encoding(std::string_view encoding, std::string_view codepage) {
  // A code page other than 0 decides alone. One that is neither 65001 nor in the table gives no
  // encoding, and the digit in the other attribute is not tried.
  if (auto cp = unsigned_value(codepage, 0xFFFF); cp && *cp != 0) {
    if (*cp == 65001) return Encoding::utf8();
    if (code_page_entry(static_cast<uint16_t>(*cp))) return Encoding::legacy(static_cast<uint16_t>(*cp));
    return std::nullopt;
  }
  if (encoding.size() != 1 || encoding[0] < '0' || encoding[0] > '5') return std::nullopt;
  // Indexed by the digit from 0 to 5, where 4 and 5 both give UTF-8 without a byte order mark.
  constexpr std::array<Encoding, 6> kinds{Encoding::ansi(),     Encoding::utf8_bom(), Encoding::utf16_be(),
                                          Encoding::utf16_le(), Encoding::utf8(),     Encoding::utf8()};
  return kinds[static_cast<size_t>(encoding[0] - '0')];
}

std::vector<uint64_t> parse_edge_columns(std::string_view text) {
  std::vector<uint64_t> columns;
  std::vector<std::string_view> words = split_at_unicode_space(text);
  // The cut to 256 comes before the check of the numbers, so invalid words use up places too. The
  // columns keep the order of the file and may repeat.
  if (words.size() > 256) words.resize(256);
  for (std::string_view word : words)
    if (auto v = unsigned_value(word, std::numeric_limits<uint64_t>::max()); v && *v >= 1 && *v <= 8192)
      columns.push_back(*v);
  return columns;
}

Status import_gui_config(Settings& settings, const XmlElement& element) {
  auto name = element.attributes.find("name");
  // An element without a name matches no row and is skipped without an error, as is one with an
  // unknown name.
  if (name == element.attributes.end()) return {};
  for (const Row& row : gui_rows()) {
    // The loop goes through the whole table, because several rows usually share one element. An
    // error in a later row leaves the earlier ones applied, which is why the caller passes a copy.
    if (row.element != name->second) continue;
    if (Status done = run_row(row, settings, element); !done) return done;
  }
  return {};
}

DockState import_docking_manager(const XmlElement& element) {
  DockState docks;
  auto width = [&](std::string_view name) {
    auto v = signed_value(attr(element, name), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // A missing, malformed or extreme width becomes 200; only 80 to 16384 is taken from the file.
    return v && *v >= 80 && *v <= 16384 ? static_cast<int32_t>(*v) : 200;
  };
  docks.docks[0].width = width("leftWidth");
  docks.docks[1].width = width("rightWidth");
  auto put_front = [&](int side, uint32_t panel) {
    std::vector<uint32_t>& list = docks.docks[side].panels;
    // A panel is listed once even if the file repeats it, but each call makes it the front one, so
    // the last visible panel is in front after the first loop.
    if (std::find(list.begin(), list.end(), panel) == list.end()) list.push_back(panel);
    docks.docks[side].front = panel;
  };
  for (const XmlElement& child : element.children) {
    if (child.name != "PluginDlg" || attr(child, "isVisible") != "yes") continue;
    if (attr(child, "pluginName") != "Zavuzev++::InternalFunction") continue;
    auto id = unsigned_value(attr(child, "id"), 0xFFFFFFFFu);
    if (!id) continue;
    // A number for which panel_dock knows no side is left out of the layout.
    if (auto side = panel_dock(static_cast<uint32_t>(*id))) put_front(*side, static_cast<uint32_t>(*id));
  }
  // A second pass, because an active tab is a position in the panel list and that list has to be
  // complete first, wherever the element stands in the file.
  for (const XmlElement& child : element.children) {
    if (child.name != "ActiveTabs") continue;
    auto cont = unsigned_value(attr(child, "cont"), std::numeric_limits<uint64_t>::max());
    auto active = unsigned_value(attr(child, "activeTab"), std::numeric_limits<uint64_t>::max());
    // Only docks 0 and 1 exist here, and the position must lie within the list. With three panels
    // in dock 1, a cont of 1 and an activeTab of 2 bring the third one to the front.
    if (!cont || !active || *cont > 1 || *active >= docks.docks[*cont].panels.size()) continue;
    const uint32_t panel = docks.docks[*cont].panels[*active];
    // The first pass put the panel on this side already, so only the front changes.
    put_front(panel_dock(panel) == 0 ? 0 : 1, panel);
  }
  return docks;
}

bool converter_panel_visible(const XmlElement& element) {
  for (const XmlElement& child : element.children) {
    if (child.name != "PluginDlg") continue;
    std::string plugin = attr(child, "pluginName");
    // The plugin's file name is compared without regard to ASCII case, while the other two
    // attributes must match exactly.
    for (char& c : plugin)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (plugin == "zidconverter.dll" && attr(child, "id") == "3" && attr(child, "isVisible") == "yes") return true;
  }
  return false;
}

std::vector<std::string> collect_history_names(const XmlElement& element, std::string_view child, uint64_t limit) {
  std::vector<std::string> names;
  for (const XmlElement& c : element.children) {
    // The limit counts the entries taken and not the children seen; a limit of 0 gives an empty
    // list.
    if (names.size() >= limit) break;
    if (c.name == child) names.push_back(attr(c, "name"));
  }
  return names;
}

void truncate_history_list(std::vector<SettingsPath>& recent, uint64_t n) {
  const uint64_t keep = std::min<uint64_t>(n, 30);
  // Only shortens. At most 30 entries stay even for a larger n, and the ones at the front are
  // kept.
  if (recent.size() > keep) recent.resize(static_cast<size_t>(keep));
}

Status import_find_history(Settings& s, const XmlElement& e) {
  // Pairs of attribute name and member pointer let one loop read many flags; a flag that is
  // missing from the file keeps its current value.
  const std::pair<std::string_view, bool Settings::*> plain[] = {
      {"wrap", &Settings::search_wrap}, {"fifRecuisive", &Settings::recursive}, {"fifInHiddenFolder", &Settings::hidden}};
  const std::pair<std::string_view, bool FindPreferences::*> find_flags[] = {
      {"directionDown", &FindPreferences::direction_down},   {"regexBackward4PowerUser", &FindPreferences::regex_back},
      {"fifFilterFollowsDoc", &FindPreferences::follow_filter}, {"bookmarkLine", &FindPreferences::bookmark},
      {"incrementalMatchCase", &FindPreferences::inc_case},   {"incrementalHighlightAll", &FindPreferences::inc_all},
      {"incrementalCount", &FindPreferences::inc_count},     {"incrementalSearchBarAtTop", &FindPreferences::inc_top}};
  for (auto [name, member] : find_flags) s.find.*member = read_yes_no(attr(e, name), s.find.*member);
  s.search.whole = read_yes_no(attr(e, "matchWord"), s.search.whole);
  s.search.match_case = read_yes_no(attr(e, "matchCase"), s.search.match_case);
  s.search.dot_all = read_yes_no(attr(e, "dotMatchesNewline"), s.search.dot_all);
  for (auto [name, member] : plain) s.*member = read_yes_no(attr(e, name), s.*member);
  s.find.highlight = read_yes_no(attr(e, "findDlgHighlightMatches"), s.find.highlight);
  s.find.two_buttons = read_yes_no(attr(e, "isSearch2ButtonsMode"), s.find.two_buttons);
  s.find.purge = read_yes_no(attr(e, "purge"), s.find.purge);
  // The attributes are numbered from 1 and the array from 0, hence the addition.
  for (size_t i = 0; i < 3; ++i)
    s.find.projects[i] = read_yes_no(attr(e, "fifProjectPanel" + std::to_string(i + 1)), s.find.projects[i]);

  const std::string& mode = attr(e, "searchMode");
  // Another text, or none, leaves the search mode as it was.
  if (mode == "0") s.search.mode = SearchMode::Normal;
  if (mode == "1") s.search.mode = SearchMode::Extended;
  if (mode == "2") s.search.mode = SearchMode::Regex;
  if (auto t = unsigned_value(attr(e, "transparencyMode"), std::numeric_limits<uint64_t>::max()); t && *t <= 2) {
    // 0 clears both flags, 1 sets transparent, and 2 sets both.
    s.find.transparent = *t != 0;
    s.find.always = *t == 2;
  }
  if (auto t = signed_value(attr(e, "transparency"), std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max());
      t && *t >= 1 && *t <= 200)
    s.find.opacity = static_cast<int32_t>(*t);

  const HistoryRow histories[] = {{"Path", "nbMaxFindHistoryPath", &Settings::dir_history, 30},
                                  {"Filter", "nbMaxFindHistoryFilter", &Settings::filter_history, 20},
                                  {"Find", "nbMaxFindHistoryFind", &Settings::find_history, 30},
                                  {"Replace", "nbMaxFindHistoryReplace", &Settings::replace_history, 30}};
  for (size_t i = 0; i < 4; ++i) {
    const HistoryRow& row = histories[i];
    auto limit = parse_count_in_range(attr(e, row.limit), s.find.history_limits[i], 0,
                                      std::numeric_limits<uint64_t>::max());
    if (!limit) return limit.error();
    // The limit is capped rather than refused: a file that asks for 50 filters gets 20, and one
    // that asks for 50 paths gets 30.
    const uint64_t l = std::min(*limit, row.most);
    s.find.history_limits[i] = l;
    std::vector<std::string> names = collect_history_names(e, row.child, l);
    std::vector<std::string>& list = s.*row.list;
    // Names in the file replace the whole list. Without any, the current entries stay and are only
    // cut to the new limit.
    if (!names.empty()) {
      list = std::move(names);
    } else if (list.size() > l) {
      list.resize(static_cast<size_t>(l));
    }
  }
  return {};
}

Column import_column_editor_settings(const XmlElement& c) {
  Column column;
  // Numeric unless the file says "text", so an absent choice counts as numeric as well.
  column.numeric = attr(c, "choice") != "text";
  if (const XmlElement* text = xml_child(c, "text")) column.text = first_characters(attr(*text, "content"), 1023);
  // These defaults apply when there is no number element or when its attributes cannot be read.
  column.values = {};
  column.base = Base::Decimal;
  column.leading = Leading::None;
  if (const XmlElement* number = xml_child(c, "number")) {
    const std::array<std::string_view, 3> names{"initial", "increase", "repeat"};
    // A malformed number, or one above 2147483647, leaves its place at 0 and does not end the
    // import.
    for (size_t i = 0; i < names.size(); ++i)
      if (auto v = unsigned_value(attr(*number, names[i]), 2147483647)) column.values[i] = static_cast<uint32_t>(*v);
    const std::string& format = attr(*number, "formatChoice");
    // An unlisted format falls back to decimal.
    column.base = format == "hex"     ? Base::Hex
                  : format == "hexuc" ? Base::HexUpper
                  : format == "oct"   ? Base::Octal
                  : format == "bin"   ? Base::Binary
                                      : Base::Decimal;
    const std::string& leading = attr(*number, "leadingChoice");
    column.leading = leading == "zeros" ? Leading::Zeros : leading == "spaces" ? Leading::Spaces : Leading::None;
  }
  return column;
}

Status import_zavuzevpp_config(Settings& settings, const std::string& path) {
  // Only fetches the bytes; the parsing is separate, so content that is already in memory can be
  // imported in the same way.
  auto bytes = read_config_file(path);
  if (!bytes) return bytes.error();
  return import_zavuzevpp_config_xml(settings, *bytes);
}

Status import_zavuzevpp_config_xml(Settings& settings, std::string_view bytes) {
  auto root = parse_xml_document(bytes);
  if (!root) return root.error();
  if (root->name != "ZavuzevPlus")
    return failure_es("Falta el elemento ZavuzevPlus.");
  const XmlElement* groups = xml_child(*root, "GUIConfigs");
  if (!groups) return failure_es("Falta la sección GUIConfigs.");
  // The copy takes all the changes. Each error below returns before the last assignment, so the
  // import either applies completely or not at all.
  Settings w = settings;
  for (const XmlElement& child : groups->children)
    if (child.name == "GUIConfig")
      if (Status done = import_gui_config(w, child); !done) return done;
  // Derived from the imported icon set, so it has to come after the GUIConfig elements: set 4
  // means not fluent.
  w.fluent = w.bars.icons.light.icons != 4;
  // Uses the tab icons of the theme in force, and dark may itself have been changed by the import.
  w.bars.alternative_tabs = (w.dark ? w.bars.icons.dark : w.bars.icons.light).tabs == 1;
  // The optional sections are skipped when absent, and their settings then stay as they were.
  if (const XmlElement* browser = xml_child(*root, "FileBrowser")) w.folders = read_file_browser_settings(*browser);
  if (const XmlElement* column = xml_child(*root, "ColumnEditor")) w.column = import_column_editor_settings(*column);
  if (const XmlElement* find = xml_child(*root, "FindHistory"))
    if (Status done = import_find_history(w, *find); !done) return done;
  if (const XmlElement* history = xml_child(*root, "History")) {
    auto limit = parse_count_in_range(attr(*history, "nbMaxFile"), w.recent_limit, 0,
                                      std::numeric_limits<uint64_t>::max());
    if (!limit) return limit.error();
    w.recent_limit = std::min<uint64_t>(*limit, 30);
    auto length = parse_i32_in_range(attr(*history, "customLength"), -1, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max());
    if (!length) return length.error();
    // Negative lengths collapse to -1, which is also the result for an absent attribute, and long
    // ones are held to 259.
    w.recent_length = *length < 0 ? -1 : std::min<int32_t>(*length, 259);
    w.recent_submenu = read_yes_no(attr(*history, "inSubMenu"), false);
    // Runs after the limit is set, so the current recent files are cut to the imported limit.
    truncate_history_list(w.recent, w.recent_limit);
  }
  settings = std::move(w);
  return {};
}

Status import_langs_indentation(Settings& settings, const std::string& path) {
  auto bytes = read_config_file(path);
  if (!bytes) return bytes.error();
  return import_langs_indentation_xml(settings, *bytes);
}

Status import_langs_indentation_xml(Settings& settings, std::string_view bytes) {
  auto root = parse_xml_document(bytes);
  if (!root) return root.error();
  if (root->name != "ZavuzevPlus") return failure_es("Falta ZavuzevPlus.");
  const XmlElement* languages = xml_child(*root, "Languages");
  if (!languages) return failure_es("Falta Languages.");
  // Starts from the current entries, so languages that the file does not mention keep their
  // indentation. The map is stored only after the whole file was read.
  std::map<std::string, Indent> indents = settings.indents;
  for (const XmlElement& child : languages->children) {
    if (child.name != "Language") continue;
    const std::string& name = attr(child, "name");
    const auto& table = languages_table();
    // A language missing from the program's table is ignored, even if its settings are malformed.
    if (std::none_of(table.begin(), table.end(), [&](const Language& l) { return l.name == name; })) continue;
    const std::string& tab = attr(child, "tabSettings");
    uint64_t value = 0;
    // An empty text and "-1" both leave the value at 0, which removes the language's own entry
    // below.
    if (!tab.empty() && tab != "-1") {
      auto v = unsigned_value(tab, 255);
      if (!v) return failure_es("tabSettings inválido para " + name);
      value = *v;
    }
    // The low seven bits are the size and bit 7 is a flag: 132 is size 4 with the flag set. 128
    // has the size 0 and therefore removes the entry, like 0.
    const uint64_t size = value & 127;
    if (size == 0) {
      indents.erase(name);
    } else {
      indents[name] = Indent{size, (value & 128) != 0, attr(child, "backspaceUnindent") == "yes"};
    }
  }
  settings.indents = std::move(indents);
  return {};
}

SettingsPath expand_profile_variables(const SettingsPath& path) {
  // The path may hold bytes that are not UTF-8, so it is cleaned first; the values are checked
  // before they are inserted.
  std::string text = sanitize_utf8(path.string());
  for (const char* name : {"USERPROFILE", "HOME", "APPDATA", "LOCALAPPDATA", "TEMP", "HOMEPATH", "HOMEDRIVE"}) {
    // The closing percent sign keeps %HOME% from matching the start of %HOMEPATH%.
    const std::string token = std::string("%") + name + "%";
    if (text.find(token) == std::string::npos) continue;
    const char* value = std::getenv(name);
    // A variable that is unset or not UTF-8 leaves its token in the path.
    if (!value || !is_valid_utf8(value)) continue;
    const std::string replacement(value);
    // The search goes on behind the inserted value, so a value that contains its own token cannot
    // cause an endless loop. A token of a name later in the list is still replaced by its own
    // pass.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + replacement.size()))
      text.replace(at, token.size(), replacement);
  }
  return SettingsPath(text);
}

}  // namespace pellucor
