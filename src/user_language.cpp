#include "src/user_language.h"

#include <algorithm>
#include <cstdio>

namespace pellucor {

const std::array<std::string_view, kUdlListCount> kUdlListNames = {
    "Comments",
    "Numbers, prefix1",
    "Numbers, prefix2",
    "Numbers, extras1",
    "Numbers, extras2",
    "Numbers, suffix1",
    "Numbers, suffix2",
    "Numbers, range",
    "Operators1",
    "Operators2",
    "Folders in code1, open",
    "Folders in code1, middle",
    "Folders in code1, close",
    "Folders in code2, open",
    "Folders in code2, middle",
    "Folders in code2, close",
    "Folders in comment, open",
    "Folders in comment, middle",
    "Folders in comment, close",
    "Keywords1",
    "Keywords2",
    "Keywords3",
    "Keywords4",
    "Keywords5",
    "Keywords6",
    "Keywords7",
    "Keywords8",
    "Delimiters",
};

const std::array<std::string_view, kUdlStyleCount> kUdlStyleNames = {
    "DEFAULT",     "COMMENTS",    "LINE COMMENTS",   "NUMBERS",         "KEYWORDS1",         "KEYWORDS2",
    "KEYWORDS3",   "KEYWORDS4",   "KEYWORDS5",       "KEYWORDS6",       "KEYWORDS7",         "KEYWORDS8",
    "OPERATORS",   "FOLDER IN CODE1", "FOLDER IN CODE2", "FOLDER IN COMMENT", "DELIMITERS1",  "DELIMITERS2",
    "DELIMITERS3", "DELIMITERS4", "DELIMITERS5",     "DELIMITERS6",     "DELIMITERS7",       "DELIMITERS8",
};

bool is_udl_list_name(std::string_view name) {
  return std::find(kUdlListNames.begin(), kUdlListNames.end(), name) != kUdlListNames.end();
}

bool is_udl_style_name(std::string_view name) {
  return std::find(kUdlStyleNames.begin(), kUdlStyleNames.end(), name) != kUdlStyleNames.end();
}

UserLanguage empty_user_language(std::string name) {
  UserLanguage lang;
  lang.name = std::move(name);
  return lang;
}

namespace {

// One UTF-8 character: its code point (or the byte itself when the sequence is
// broken, with ok false) and its length.
struct Utf8Char {
  uint32_t cp = 0;
  size_t len = 1;
  bool ok = true;
};

Utf8Char decode_utf8(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1, true};
  size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (len == 0 || b > 0xF4 || i + len > s.size()) return {b, 1, false};
  uint32_t cp = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return {b, 1, false};
    cp = (cp << 6) | (c & 0x3F);
  }
  static const uint32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {b, 1, false};
  return {cp, len, true};
}

bool is_control(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool is_unicode_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

bool has_control(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = decode_utf8(s, i);
    if (!c.ok || is_control(c.cp)) return true;
    i += c.len;
  }
  return false;
}

// Text that an XML 1.0 document can carry: valid UTF-8 without the control
// characters XML forbids (tab, line feed and carriage return are allowed).
bool xml_safe(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = decode_utf8(s, i);
    if (!c.ok) return false;
    if (c.cp < 0x20 && c.cp != 0x09 && c.cp != 0x0A && c.cp != 0x0D) return false;
    if (c.cp == 0xFFFE || c.cp == 0xFFFF) return false;
    i += c.len;
  }
  return true;
}

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split_spaces(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_ascii_space(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !is_ascii_space(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Unsigned decimal with an optional leading "+", at most `max`.
std::optional<uint64_t> parse_unsigned(std::string_view s, uint64_t max) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    auto d = static_cast<uint64_t>(c - '0');
    if (v > (max - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

const std::string* find(const UdlMap& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

bool valid_attribute_name(std::string_view key) {
  if (key.empty()) return false;
  char first = key.front();
  // A name must begin with a letter or "_" to stay readable as XML.
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_')) return false;
  for (char c : key) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::optional<uint32_t> parse_udl_colour(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  uint32_t v = 0;
  for (char c : digits) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

// ---------------------------------------------------------------------------
// Checks

Status validate_user_language(const UserLanguage& lang) {
  if (trim(lang.name).empty() || lang.name.size() > 120 || has_control(lang.name))
    return failure_es("Se requiere un nombre de lenguaje válido.");

  const std::string& ext = lang.ext;
  bool ext_bad = ext.size() > 4096 || ext.find("..") != std::string::npos || !xml_safe(ext);
  for (size_t i = 0; !ext_bad && i < ext.size(); ++i) {
    char c = ext[i];
    // Tabs are white space between extensions; every other control character is refused.
    ext_bad = c == '\n' || c == '\r' || c == '*' || c == '/' || c == '?' || c == '\\' ||
              (static_cast<unsigned char>(c) < 0x20 && c != '\t');
  }
  if (ext_bad) return failure_es("Use extensiones separadas por espacios.");

  for (const auto& [list, text] : lang.keywords) {
    if (text.size() > 30720 || text.find('\0') != std::string::npos || !xml_safe(text))
      return failure_es("Lista de palabras no válida o demasiado larga (" + list + ").");
    if ((list == "Comments" || list == "Delimiters") && text.size() >= 2) {
      int last = 0;  // 1 open, -1 closed
      for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '(' && text[i + 1] == '(') last = 1;
        else if (text[i] == ')' && text[i + 1] == ')') last = -1;
      }
      if (last == 1) return failure_es("Falta cerrar el grupo en " + list + ".");
    }
  }

  // Values that an XML document cannot carry would be written and then make the
  // file unreadable: refuse them here.
  auto check_map = [](const UdlMap& map, std::string_view where) -> Status {
    for (const auto& [key, value] : map)
      if (!xml_safe(value) || !xml_safe(key))
        return failure(fill("Carácter de control no válido en {1} ({2}).", {where, key}),
                       fill("Invalid control character in {1} ({2}).", {where, key}));
    return {};
  };
  if (auto s = check_map(lang.global, "Global"); !s) return s;
  if (auto s = check_map(lang.prefix, "Prefix"); !s) return s;
  for (const auto& [style, attrs] : lang.styles)
    if (auto s = check_map(attrs, style); !s) return s;
  return {};
}

// ---------------------------------------------------------------------------
// Writing

std::string escape_udl_xml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

void append_attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += escape_udl_xml(value);
  out += '"';
}

std::string write_attributes_except(const UdlMap& map, std::string_view skip) {
  std::string out;
  for (const auto& [key, value] : map)
    if (valid_attribute_name(key) && key != skip) append_attribute(out, key, value);
  return out;
}

}  // namespace

std::string write_attributes(const UdlMap& map) { return write_attributes_except(map, {}); }

std::string write_user_language(const UserLanguage& lang) {
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<ZavuzevPlus>\n";
  out += "  <UserLang";
  append_attribute(out, "name", lang.name);
  append_attribute(out, "ext", lang.ext);
  append_attribute(out, "darkModeTheme", lang.dark_mode_theme ? "yes" : "no");
  append_attribute(out, "udlVersion", "2.1");
  out += ">\n";
  out += "    <Settings>\n";
  out += "      <Global" + write_attributes(lang.global) + "/>\n";
  out += "      <Prefix" + write_attributes(lang.prefix) + "/>\n";
  out += "    </Settings>\n";
  out += "    <KeywordLists>\n";
  for (auto list : kUdlListNames) {
    auto it = lang.keywords.find(std::string(list));
    if (it == lang.keywords.end()) continue;
    out += "      <Keywords name=\"";
    out += list;
    out += "\">" + escape_udl_xml(it->second) + "</Keywords>\n";
  }
  out += "    </KeywordLists>\n";
  out += "    <Styles>\n";
  for (auto style : kUdlStyleNames) {
    auto it = lang.styles.find(std::string(style));
    if (it == lang.styles.end()) continue;
    out += "      <WordsStyle name=\"";
    out += style;
    // A stray "name" key in the map would repeat the attribute.
    out += "\"" + write_attributes_except(it->second, "name") + "/>\n";
  }
  out += "    </Styles>\n";
  out += "  </UserLang>\n";
  out += "</ZavuzevPlus>\n";
  return out;
}

// ---------------------------------------------------------------------------
// Conversion pieces

std::string encode_keyword_set(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  uint32_t quote = 0;
  auto ends_in_space = [&out] {
    if (out.empty()) return false;
    // Find the start of the last character.
    size_t i = out.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(out[i]) & 0xC0) == 0x80 && out.size() - i < 4) --i;
    auto c = decode_utf8(out, i);
    return c.ok && i + c.len == out.size() && is_unicode_space(c.cp);
  };
  for (size_t i = 0; i < text.size();) {
    auto c = decode_utf8(text, i);
    std::string_view bytes = text.substr(i, c.len);
    if (c.cp == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\'' || text[i + 1] == '\\')) {
      out += text[i + 1];
      i += 2;
      continue;
    }
    i += c.len;
    if (quote != 0 && c.cp == quote) {
      quote = 0;
      continue;
    }
    if (quote == 0) {
      if (c.cp == '"' || c.cp == '\'') quote = c.cp;
      else out += bytes;
      continue;
    }
    if (!is_unicode_space(c.cp) || !c.ok) {
      out += bytes;
      continue;
    }
    if (i < text.size() && !out.empty() && !ends_in_space()) {
      auto next = decode_utf8(text, i);
      if (!(next.ok && is_unicode_space(next.cp)) && next.cp != quote) out += quote == '"' ? '\x0B' : '\x08';
    }
  }
  return out;
}

UdlStyleEntry language_style_from_attributes(int style, const UdlMap& attributes) {
  UdlStyleEntry e;
  e.style = style;
  uint64_t colour_style = 3;
  if (auto v = find(attributes, "colorStyle"))
    if (auto n = parse_unsigned(*v, 255)) colour_style = *n;
  if (colour_style & 1)
    if (auto v = find(attributes, "fgColor")) e.fore = parse_udl_colour(*v);
  if (colour_style & 2)
    if (auto v = find(attributes, "bgColor")) e.back = parse_udl_colour(*v);
  if (auto v = find(attributes, "fontStyle"))
    if (auto n = parse_unsigned(*v, 255)) e.font_style = static_cast<int>(*n & 7);
  return e;
}

std::vector<std::string> user_language_extensions(std::string_view ext) {
  std::vector<std::string> out;
  for (auto word : split_spaces(ext)) {
    while (!word.empty() && word.front() == '.') word.remove_prefix(1);
    std::string w(word);
    for (char& c : w)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(std::move(w));
  }
  return out;
}

UdlCommentMarkers user_language_comment_markers(const UserLanguage& lang) {
  UdlCommentMarkers m;
  auto it = lang.keywords.find("Comments");
  if (it == lang.keywords.end()) return m;
  bool have_line = false, have_start = false, have_end = false;
  for (auto word : split_spaces(it->second)) {
    auto take = [&](std::string_view tag, bool& have, std::string& into) {
      if (!have && word.substr(0, 2) == tag) {
        have = true;
        into = std::string(word.substr(2));
      }
    };
    take("00", have_line, m.line);
    take("03", have_start, m.start);
    take("04", have_end, m.end);
  }
  return m;
}

namespace {

// Where each keyword list reaches the lexer: a property name, or a keyword set.
struct ListTarget {
  const char* property;  // nullptr: a keyword set
};

const ListTarget kListTargets[kUdlListCount] = {
    {"comments"},           {"numberPrefix1"},        {"numberPrefix2"},       {"numberExtras1"},
    {"numberExtras2"},      {"numberSuffix1"},        {"numberSuffix2"},       {"numberRange"},
    {"operators1"},         {nullptr},                {"foldersInCode1Open"},  {"foldersInCode1Middle"},
    {"foldersInCode1Close"}, {nullptr},               {nullptr},               {nullptr},
    {nullptr},              {nullptr},                {nullptr},               {nullptr},
    {nullptr},              {nullptr},                {nullptr},               {nullptr},
    {nullptr},              {nullptr},                {nullptr},               {"delimiters"},
};

}  // namespace

UdlLexerSetup user_language_lexer_setup(const UserLanguage& lang) {
  UdlLexerSetup setup;
  for (const char* key : {"allowFoldOfComments", "caseIgnored", "foldCompact", "forcePureLC", "decimalSeparator"}) {
    const std::string* v = find(lang.global, key);
    std::string value = "0";
    if (v && (*v == "1" || *v == "2")) value = *v;
    else if (v && *v == "yes") value = "1";
    std::string prop = std::string(key) == "caseIgnored" ? "isCaseIgnored" : key;
    setup.properties["userDefine." + prop] = value;
  }
  for (int n = 1; n <= 8; ++n) {
    const std::string* v = find(lang.prefix, "Keywords" + std::to_string(n));
    setup.properties["userDefine.prefixKeywords" + std::to_string(n)] = (v && *v == "yes") ? "1" : "0";
  }
  for (int i = 0; i < kUdlListCount; ++i) {
    const std::string* text = find(lang.keywords, std::string(kUdlListNames[i]));
    std::string_view t = text ? std::string_view(*text) : std::string_view();
    if (kListTargets[i].property) setup.properties[std::string("userDefine.") + kListTargets[i].property] = std::string(t);
    else setup.keyword_sets.push_back(encode_keyword_set(t));
  }
  for (int n = 0; n < kUdlStyleCount; ++n) {
    auto it = lang.styles.find(std::string(kUdlStyleNames[n]));
    if (it == lang.styles.end()) continue;
    const UdlMap& attrs = it->second;
    setup.styles.push_back(language_style_from_attributes(n, attrs));
    UdlFont font;
    if (auto v = find(attrs, "fontName"); v && v->size() <= 256 && !has_control(*v)) font.name = *v;
    if (auto v = find(attrs, "fontSize"))
      if (auto size = parse_unsigned(*v, UINT64_MAX); size && *size >= 1 && *size <= 72)
        font.size = static_cast<int>(*size);
    if (!font.name.empty() || font.size != 0) setup.fonts[n] = font;
    if (auto v = find(attrs, "nesting"))
      if (auto nest = parse_unsigned(*v, UINT32_MAX)) {
        char key[32];
        std::snprintf(key, sizeof key, "userDefine.nesting.%02d", n);
        setup.properties[key] = std::to_string(*nest);
      }
  }
  return setup;
}

}  // namespace pellucor
