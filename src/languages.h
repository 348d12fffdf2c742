// The languages table and the choice of a language for a file.
//
// The table ships inside the program as JSON (data/languages/languages.json):
// each entry names a language's key, number, texts, menu command, extensions,
// comment markers, lexer, lexer properties, keyword sets, built-in light and
// dark colours and completion words. It is parsed once, on first use; three
// entries built from user-defined-language definitions (the two preinstalled
// Markdown languages and the empty "User Defined") follow the embedded ones.
// Lookups scan the table front to back; entry 0 ("normal") is the fallback.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/result.h"

namespace pellucor {

// [style, foreground, background, font style]: colours 0xRRGGBB or absent
// ("leave unchanged"); font style bits 1 bold, 2 italic, 4 underline, a clear
// bit switching the attribute off.
struct StyleOverride {
  uint64_t style = 0;  // a count: numbers from 256 on name no style and are passed over
  std::optional<uint32_t> foreground;
  std::optional<uint32_t> background;
  uint8_t font_style = 0;
  bool operator==(const StyleOverride&) const = default;
};

struct StyleFont {
  std::string name;
  uint32_t size = 0;
  bool operator==(const StyleFont&) const = default;
};

struct Language {
  std::string name;          // the key stored with documents ("php", "javascript.js")
  uint32_t language_id = 0;  // the number told to plug-ins
  std::string command;       // menu command name, the second lookup key
  std::string label;         // display name
  std::string description;   // one line
  std::string lexer;         // lexer name; "null" for plain text
  std::vector<std::string> extensions;  // lower case, without the dot
  std::string line;          // line-comment marker
  std::string start;         // block-comment start
  std::string end;           // block-comment end
  std::map<std::string, std::string> properties;
  std::map<uint32_t, StyleFont> fonts;  // empty in the embedded table
  std::vector<std::string> keywords;    // index = the lexer's keyword-set number
  std::vector<StyleOverride> light;
  std::vector<StyleOverride> dark;
  bool api_ignore_case = true;
  std::map<std::string, std::vector<std::string>> api;  // word -> signatures
  bool operator==(const Language&) const = default;
};

// The language id of entries that stand for a user-defined language.
inline constexpr uint32_t kUserLanguageId = 15;

// Reads a JSON array of entries. Every key but `properties` and `fonts` is
// required; unknown keys are skipped.
Result<std::vector<Language>> parse_languages_json(std::string_view text);

// The whole table (94 embedded entries and the three appended ones), parsed
// on the first call; a parse failure of the shipped data stops the program
// with "language catalogue".
const std::vector<Language>& languages_table();

// The first entry whose name, or else whose command, equals the key (both
// tested on each entry before the next); entry 0 when none does.
const Language& builtin_language(std::string_view key);

// The built-in language of a file name (the last component of a path, UTF-8):
// whole-name rules, a few fast extension rules, then the first entry listing
// the ASCII-lowered extension; "normal" when nothing matches.
const Language& language_for_file_name(std::string_view file_name);

// What names an entry of the table: its key, number, command and extensions.
struct LanguageName {
  std::string name;
  uint32_t language_id = 0;
  std::string command;
  std::vector<std::string> extensions;
  bool operator==(const LanguageName&) const = default;
};

// The names of the entries that builtin_language and language_for_file_name
// give, read without the rest of the table (keywords, styles, calls: nearly
// all of its size), for a caller that needs only the name, such as the
// function-list export.
LanguageName builtin_language_name(std::string_view key);
LanguageName language_name_for_file_name(std::string_view file_name);

// The extension as the choice of a language sees it: the ASCII-lowered text
// after the last ".", or the whole lowered name when it holds none.
std::string file_name_extension(std::string_view file_name);

struct ProfileUserLanguage;  // src/udl_profile.h

// What the choice of a language reads of the application state.
struct LanguageContext {
  // the profile's user-defined languages in order (their dark-mode flag is
  // the definition's darkModeTheme attribute)
  const std::vector<ProfileUserLanguage>* user_languages = nullptr;
  const Language* current_user_language = nullptr;  // the user-language dialog's definition
  // style-group key -> extensions separated by white space (Style Configurator)
  const std::map<std::string, std::string>* user_extensions = nullptr;
  bool dark = false;  // the dark appearance is in force
};

// The language key that a newly opened or saved file gets: the profile's
// user-defined languages first (those matching the appearance first), then
// the user's extension lists, then the built-in table (the dark Markdown
// entry replacing the light one under the dark appearance).
std::string language_for_path(const LanguageContext& context, std::string_view file_name);

// The key of the user's extension lists that claims the file's extension
// (compared after full Unicode lower-casing of the extension), if any.
std::optional<std::string> language_for_user_extension(const std::map<std::string, std::string>& lists,
                                                       std::string_view file_name);

// The language record behind a stored key: the current user-defined language
// for "IDM_LANG_USER" or its own name, then the profile's user-defined
// languages by name, label or command, then the built-in table.
const Language& find_language(const LanguageContext& context, std::string_view key);

}  // namespace pellucor
