/*
 * Turns a stored language definition into dialog texts and check states keyed by control id, and
 * edited fields back into a definition. Plain lists map one control to one list, while the comment
 * and delimiter lists pack several controls into one string of words with two-digit prefixes,
 * which show_group takes apart and rebuild_group puts together. Applying first recomputes what the
 * stored definition shows, then merges the edits into a copy that replaces the caller's definition
 * once it validates. The style functions convert in the same way between a style's attribute map
 * and a UdlStyle.
 */
#include "src/udl_editor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "src/shortcuts.h"

namespace pellucor {

// The list name is also the key into the definition's keywords map, so its spelling must match the
// stored one. Where the name starts with "Keywords", id + 1 is the list's prefix check box: 22120
// has its box at 22121.
const std::vector<UdlListField> kUdlListFields = {
    {23231, "Numbers, prefix1"},
    {23233, "Numbers, prefix2"},
    {23235, "Numbers, extras1"},
    {23237, "Numbers, extras2"},
    {23239, "Numbers, suffix1"},
    {23241, "Numbers, suffix2"},
    {23243, "Numbers, range"},
    {24114, "Operators1"},
    {24115, "Operators2"},
    {21221, "Folders in code1, open"},
    {21222, "Folders in code1, middle"},
    {21223, "Folders in code1, close"},
    {21321, "Folders in code2, open"},
    {21322, "Folders in code2, middle"},
    {21323, "Folders in code2, close"},
    {21421, "Folders in comment, open"},
    {21422, "Folders in comment, middle"},
    {21423, "Folders in comment, close"},
    {22120, "Keywords1"},
    {22220, "Keywords2"},
    {22320, "Keywords3"},
    {22420, "Keywords4"},
    {22470, "Keywords5"},
    {22520, "Keywords6"},
    {22570, "Keywords7"},
    {22620, "Keywords8"},
};

// The position in this vector is the style index, so 21102 is style 0 and 24673 is style 23; a new
// order would tie the buttons to other styles.
const std::vector<int32_t> kUdlStylerButtons = {
    21102, 23124, 23326, 23220, 22122, 22222, 22322, 22422, 22472, 22522, 22572, 22622,
    24113, 21227, 21327, 21427, 24223, 24323, 24423, 24473, 24523, 24573, 24623, 24673,
};

namespace {

constexpr std::string_view kComments = "Comments", kDelimiters = "Delimiters";
constexpr std::array<int32_t, 5> kCommentIds = {23320, 23321, 23322, 23120, 23121};
// Each base stands for three consecutive controls: 24217 to 24219 are stored as indexes 00 to 02,
// and 24317 starts at 03.
constexpr std::array<int32_t, 8> kDelimiterBases = {24217, 24317, 24417, 24467, 24517, 24567, 24617, 24667};

struct CheckSetting {
  int32_t id;
  std::string_view key;
};
constexpr std::array<CheckSetting, 3> kCheckSettings = {
    CheckSetting{kUdlCaseField, "caseIgnored"}, {21106, "foldCompact"}, {23001, "allowFoldOfComments"}};

struct RadioSetting {
  std::string_view key;
  std::array<int32_t, 3> ids;
};
// The stored value is the position of the checked button in `ids`, 0 to 2.
constexpr std::array<RadioSetting, 2> kRadioSettings = {RadioSetting{"forcePureLC", {23004, 23005, 23006}},
                                                        {"decimalSeparator", {23245, 23246, 23247}}};

bool is_keywords_list(std::string_view name) { return name.substr(0, 8) == "Keywords"; }

std::string entry(const UdlMap& map, std::string_view key) {
  auto found = map.find(std::string(key));
  return found == map.end() ? std::string() : found->second;
}

std::string_view drop_leading_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A signed 32-bit decimal with an optional sign; none for anything else.
std::optional<int32_t> signed_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  // from_chars stops at the first character it cannot use, so the test on `end` is what refuses
  // "12a".
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// ASCII digits with one optional leading "+", within `limit`; none otherwise.
std::optional<uint64_t> unsigned_number(std::string_view text, uint64_t limit) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!ascii_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Testing after each digit ends a long number early: with a limit of 255, "2560" is refused at
    // 256.
    if (value > limit) return std::nullopt;
  }
  return value;
}

void show_group(const UdlMap& keywords, std::string_view group, DefinitionFields& fields) {
  const std::vector<int32_t> ids = udl_group_ids(group);
  // Clearing also creates the entry, so a control without stored words still has a text and the
  // key comparison in apply_language_fields holds.
  for (int32_t id : ids) fields.texts[id].clear();
  std::string rest(drop_leading_spaces(entry(keywords, group)));
  while (auto word = next_keyword(rest)) {
    if (word->size() < 2) continue;
    size_t index = 0;
    // The first two characters choose the field: "03x" puts "x" in the fourth control, and "+3x"
    // does the same. Words with another start, or an index past the group's controls, are not
    // shown.
    if (ascii_digit((*word)[0]) && ascii_digit((*word)[1])) index = static_cast<size_t>(((*word)[0] - '0') * 10 + ((*word)[1] - '0'));
    else if ((*word)[0] == '+' && ascii_digit((*word)[1])) index = static_cast<size_t>((*word)[1] - '0');
    else continue;
    if (index >= ids.size()) continue;
    std::string& text = fields.texts[ids[index]];
    if (!text.empty()) text += ' ';
    text += word->substr(2);
  }
}

// The group's list rebuilt from its parts, or the message of an open group.
Result<std::string> rebuild_group(const DefinitionFields& fields, std::string_view group) {
  const std::vector<int32_t> ids = udl_group_ids(group);
  std::string out;
  auto add = [&](std::string_view item) {
    if (!out.empty()) out += ' ';
    out += item;
  };
  for (size_t i = 0; i < ids.size(); ++i) {
    char index[3];
    std::snprintf(index, sizeof index, "%02zu", i);
    std::string rest(drop_leading_spaces(fields.texts.at(ids[i])));
    bool any = false;
    while (auto word = next_keyword(rest)) {
      // next_keyword lets an open group swallow the rest of the field, so it arrives here as one
      // word with "((" and no "))".
      if (word->find("((") != std::string::npos && word->find("))") == std::string::npos)
        return failure_es("Falta cerrar el grupo en " + std::string(group) + ".");
      add(std::string(index) + *word);
      any = true;
    }
    // An empty field leaves its bare index, so five empty comment fields give "00 01 02 03 04";
    // with "a b" in the second one, the list has "01a 01b" in that place.
    if (!any) add(index);
  }
  return out;
}

}  // namespace

std::vector<int32_t> udl_group_ids(std::string_view group) {
  if (group == kComments) return {kCommentIds.begin(), kCommentIds.end()};
  std::vector<int32_t> ids;
  for (int32_t base : kDelimiterBases)
    for (int32_t k = 0; k < 3; ++k) ids.push_back(base + k);
  return ids;
}

// Spaces are stripped after the word taken, not before it, so callers drop leading spaces first; "
// a" would otherwise give an empty word. From "((a b)) c" come "((a b))" and then "c".
std::optional<std::string> next_keyword(std::string& rest) {
  if (rest.empty()) return std::nullopt;
  bool in_group = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '(' && rest.compare(i, 2, "((") == 0) {
      in_group = true;
    } else if (c == ')' && in_group && i > 0 && rest[i - 1] == ')') {
      in_group = false;
    } else if (c == ' ' && !in_group) {
      std::string word = rest.substr(0, i);
      rest = std::string(drop_leading_spaces(std::string_view(rest).substr(i + 1)));
      return word;
    }
  }
  std::string word = std::move(rest);
  // A moved-from string has no guaranteed content; clearing it makes the next call return none and
  // ends the caller's loop.
  rest.clear();
  return word;
}

// The set of ids filled in does not depend on the definition: missing entries become empty texts
// and unchecked boxes.
DefinitionFields language_fields(const UserLanguage& lang) {
  DefinitionFields fields;
  fields.texts[kUdlExtensionsField] = lang.ext;
  for (const UdlListField& field : kUdlListFields) {
    fields.texts[field.id] = entry(lang.keywords, field.list);
    if (is_keywords_list(field.list)) fields.checks[field.id + 1] = entry(lang.prefix, field.list) == "yes";
  }
  show_group(lang.keywords, kComments, fields);
  show_group(lang.keywords, kDelimiters, fields);
  for (const CheckSetting& check : kCheckSettings) fields.checks[check.id] = entry(lang.global, check.key) == "yes";
  for (const RadioSetting& radio : kRadioSettings) {
    int32_t value = signed_number(entry(lang.global, radio.key)).value_or(0);
    // A missing, unreadable or out-of-range value selects the first button, so one of the three is
    // checked in each case.
    if (value < 0 || value > 2) value = 0;
    for (int32_t i = 0; i < 3; ++i) fields.checks[radio.ids[static_cast<size_t>(i)]] = i == value;
  }
  return fields;
}

Status apply_language_fields(const DefinitionFields& fields, UserLanguage& lang) {
  const DefinitionFields shown = language_fields(lang);
  auto same_keys = [](const auto& a, const auto& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return x.first == y.first; });
  };
  // With both key sets equal to the shown ones, the at() calls below cannot throw.
  if (!same_keys(fields.texts, shown.texts) || !same_keys(fields.checks, shown.checks))
    return failure_es("Faltan campos de la definición de lenguaje.");
  UserLanguage next = lang;
  next.ext = std::string(trim_unicode_space(fields.texts.at(kUdlExtensionsField)));
  for (const UdlListField& field : kUdlListFields) {
    const std::string& text = fields.texts.at(field.id);
    if (text != shown.texts.at(field.id)) next.keywords[std::string(field.list)] = text;
    if (is_keywords_list(field.list) && fields.checks.at(field.id + 1) != shown.checks.at(field.id + 1))
      next.prefix[std::string(field.list)] = fields.checks.at(field.id + 1) ? "yes" : "no";
  }
  for (std::string_view group : {kComments, kDelimiters}) {
    const std::vector<int32_t> ids = udl_group_ids(group);
    // The parts share one string, so a change to one rebuilds the whole list. Without a change the
    // stored string stays, including words that show_group skipped.
    if (std::all_of(ids.begin(), ids.end(), [&](int32_t id) { return fields.texts.at(id) == shown.texts.at(id); }))
      continue;
    Result<std::string> rebuilt = rebuild_group(fields, group);
    if (!rebuilt) return rebuilt.error();
    next.keywords[std::string(group)] = rebuilt.value();
  }
  for (const CheckSetting& check : kCheckSettings)
    if (fields.checks.at(check.id) != shown.checks.at(check.id))
      next.global[std::string(check.key)] = fields.checks.at(check.id) ? "yes" : "no";
  for (const RadioSetting& radio : kRadioSettings) {
    for (size_t i = 0; i < 3; ++i) {
      // Only a newly checked button is written. A stored value such as 7, shown as the first
      // button, therefore stays 7 until another button is chosen.
      if (fields.checks.at(radio.ids[i]) && !shown.checks.at(radio.ids[i])) {
        next.global[std::string(radio.key)] = std::to_string(i);
        break;
      }
    }
  }
  // The merged definition is checked as a whole, and `lang` is assigned last so that each failure
  // return leaves it untouched.
  if (Status valid = validate_user_language(next); !valid) return valid;
  lang = std::move(next);
  return {};
}

// ---- styles ----

std::optional<uint32_t> udl_style_of_button(int32_t id) {
  auto found = std::find(kUdlStylerButtons.begin(), kUdlStylerButtons.end(), id);
  if (found == kUdlStylerButtons.end()) return std::nullopt;
  return static_cast<uint32_t>(found - kUdlStylerButtons.begin());
}

bool udl_style_nests(uint32_t index) { return index == 1 || index == 2 || (index >= 16 && index <= 23); }

UdlStyle udl_style_from_attributes(const UserLanguage& lang, uint32_t index) {
  UdlStyle style;
  if (index >= kUdlStyleCount) return style;
  auto found = lang.styles.find(std::string(kUdlStyleNames[index]));
  if (found == lang.styles.end()) return style;
  const UdlMap& a = found->second;
  auto has = [&](std::string_view key) { return a.count(std::string(key)) != 0; };
  // Bit 1 paints the foreground and bit 2 the background: "1" gives a transparent background only.
  // A missing or unreadable value counts as 3, both painted.
  const uint64_t colour_style = has("colorStyle") ? unsigned_number(entry(a, "colorStyle"), 255).value_or(3) : 3;
  style.fore_transparent = (colour_style & 1) == 0;
  style.back_transparent = (colour_style & 2) == 0;
  style.fore = parse_udl_colour(entry(a, "fgColor")).value_or(0x000000);
  style.back = parse_udl_colour(entry(a, "bgColor")).value_or(0xFFFFFF);
  style.font_name = entry(a, "fontName");
  // The wide limit lets a size such as 500 be read and then clamped to 72; an unreadable one
  // leaves 0.
  if (auto size = unsigned_number(entry(a, "fontSize"), UINT64_MAX / 10)) style.font_size = static_cast<uint32_t>(std::min<uint64_t>(*size, 72));
  style.font_style = static_cast<uint32_t>(unsigned_number(entry(a, "fontStyle"), 255).value_or(0) & 7);
  style.nesting = static_cast<uint32_t>(unsigned_number(entry(a, "nesting"), UINT32_MAX).value_or(0));
  return style;
}

void store_udl_style(const UdlStyle& style, UserLanguage& lang, uint32_t index) {
  if (index >= kUdlStyleCount) return;
  // Creates the style when it is missing; attributes not written below keep their values.
  UdlMap& a = lang.styles[std::string(kUdlStyleNames[index])];
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", style.fore & 0xFFFFFF);
  a["fgColor"] = hex;
  std::snprintf(hex, sizeof hex, "%06X", style.back & 0xFFFFFF);
  a["bgColor"] = hex;
  a["colorStyle"] = std::to_string((style.fore_transparent ? 0 : 1) + (style.back_transparent ? 0 : 2));
  a["fontName"] = style.font_name;
  // Size 0 means none, so the attribute is removed and reads back as 0.
  if (style.font_size != 0) a["fontSize"] = std::to_string(style.font_size);
  else a.erase("fontSize");
  a["fontStyle"] = std::to_string(style.font_style & 7);
  a["nesting"] = std::to_string(style.nesting);
}

}  // namespace pellucor
