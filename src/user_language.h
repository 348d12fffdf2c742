// User-defined languages: the definition record, its checks, its XML 2.1 form
// and the lexer properties the "user" lexer reads.
//
// A definition keeps every value as text, as the XML document carries it, so
// that reading and writing it back keeps its content (unknown attributes too).
// Values are interpreted only when the definition becomes lexer properties.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

// Ordered by key, comparing UTF-8 bytes.
using UdlMap = std::map<std::string, std::string>;

struct UserLanguage {
  std::string name;
  std::string ext;
  UdlMap global;
  UdlMap prefix;
  UdlMap keywords;                    // list name -> text
  std::map<std::string, UdlMap> styles;  // style name -> attributes other than `name`
  bool dark_mode_theme = false;

  bool operator==(const UserLanguage&) const = default;
};

// The 28 keyword-list names in canonical order and the 24 style names (the
// position is the style number the lexer writes).
inline constexpr int kUdlListCount = 28;
inline constexpr int kUdlStyleCount = 24;
extern const std::array<std::string_view, kUdlListCount> kUdlListNames;
extern const std::array<std::string_view, kUdlStyleCount> kUdlStyleNames;
bool is_udl_list_name(std::string_view name);
bool is_udl_style_name(std::string_view name);

// Six hexadecimal digits RRGGBB after any number of leading "#"; the colour
// 0xRRGGBB or none.
std::optional<uint32_t> parse_udl_colour(std::string_view text);

// First broken rule's message, or success.
Status validate_user_language(const UserLanguage& lang);

// XML 2.1. Reading validates every definition; at most 256 per document.
inline constexpr size_t kUdlMaxLanguages = 256;
Result<std::vector<UserLanguage>> parse_user_languages(std::string_view xml);
std::string write_user_language(const UserLanguage& lang);
std::string write_attributes(const UdlMap& map);
std::string escape_udl_xml(std::string_view text);

// Conversion pieces used when a definition becomes a language for the lexer.
struct UdlStyleEntry {
  int style = 0;
  std::optional<uint32_t> fore;
  std::optional<uint32_t> back;
  int font_style = 0;  // bold 1, italic 2, underline 4
  bool operator==(const UdlStyleEntry&) const = default;
};

struct UdlFont {
  std::string name;
  int size = 0;
  bool operator==(const UdlFont&) const = default;
};

struct UdlCommentMarkers {
  std::string line, start, end;
};

// Everything the lexer "user" gets of a definition: the userDefine.*
// properties (ordered by key), the 15 keyword sets, the styles and fonts.
struct UdlLexerSetup {
  UdlMap properties;
  std::vector<std::string> keyword_sets;  // always 15
  std::vector<UdlStyleEntry> styles;      // in style-number order
  std::map<int, UdlFont> fonts;
};

std::string encode_keyword_set(std::string_view list_text);
UdlStyleEntry language_style_from_attributes(int style, const UdlMap& attributes);
std::vector<std::string> user_language_extensions(std::string_view ext);
UdlCommentMarkers user_language_comment_markers(const UserLanguage& lang);
UdlLexerSetup user_language_lexer_setup(const UserLanguage& lang);

// The empty definition behind the generic user-defined language.
UserLanguage empty_user_language(std::string name = "User Defined");

}  // namespace pellucor
