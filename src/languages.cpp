#include "src/languages.h"

#include <unicode/unistr.h>

#include <array>
#include <cctype>

#include "src/embedded.h"
#include "src/languages_json.h"
#include "src/styles_records.h"
#include "src/udl_profile.h"
#include "src/markdown_languages.h"

namespace pellucor {

namespace {

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool lists(const Language& lang, std::string_view ext) {
  for (const auto& e : lang.extensions)
    if (e == ext) return true;
  return false;
}

}  // namespace

Result<std::vector<Language>> parse_languages_json(std::string_view text) {
  return read_json_text<std::vector<Language>>(text).to_result();
}

const std::vector<Language>& languages_table() {
  static const std::vector<Language> table = [] {
    auto text = embedded_file("languages/languages.json");
    if (!text) table_json::table_defect("language catalogue", "missing");
    auto parsed = parse_languages_json(*text);
    if (!parsed) table_json::table_defect("language catalogue", parsed.text().es);
    std::vector<Language> all = std::move(parsed).value();
    if (all.empty()) table_json::table_defect("language catalogue", "empty");
    for (auto& l : builtin_markdown_languages()) all.push_back(std::move(l));
    return all;
  }();
  return table;
}

const Language& builtin_language(std::string_view key) {
  const auto& table = languages_table();
  for (const auto& l : table)
    if (l.name == key || l.command == key) return l;
  return table.front();
}

std::string file_name_extension(std::string_view file_name) {
  std::string lowered = ascii_lower(file_name);
  auto dot = lowered.rfind('.');
  return dot == std::string::npos ? lowered : lowered.substr(dot + 1);
}

const Language& language_for_file_name(std::string_view file_name) {
  std::string lowered = ascii_lower(file_name);
  if (lowered == "cmakelists.txt") return builtin_language("cmake");
  if (lowered == "gnumakefile" || lowered == "makefile") return builtin_language("makefile");
  std::string ext = file_name_extension(file_name);
  struct Fast { std::string_view ext, key; };
  static constexpr std::array<Fast, 14> fast{{{"h", "cpp"}, {"hpp", "cpp"}, {"js", "javascript.js"},
                                              {"mjs", "javascript.js"}, {"cjs", "javascript.js"},
                                              {"jsx", "javascript.js"}, {"ts", "typescript"},
                                              {"tsx", "typescript"}, {"sql", "sql"}, {"htm", "html"},
                                              {"html", "html"}, {"json", "json"}, {"toml", "toml"},
                                              {"", ""}}};
  if (!ext.empty() && ext.size() <= 4)
    for (const auto& f : fast)
      if (!f.ext.empty() && f.ext == ext) return builtin_language(f.key);
  const auto& table = languages_table();
  if (!ext.empty())
    for (const auto& l : table)
      if (lists(l, ext)) return l;
  return table.front();
}

std::optional<std::string> language_for_user_extension(const std::map<std::string, std::string>& lists_by_key,
                                                       std::string_view file_name) {
  auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string ext;
  icu::UnicodeString::fromUTF8(icu::StringPiece(file_name.data() + dot + 1,
                                                static_cast<int32_t>(file_name.size() - dot - 1)))
      .toLower()
      .toUTF8String(ext);
  for (const auto& [key, text] : lists_by_key) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      size_t j = i;
      while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i && std::string_view(text).substr(i, j - i) == ext) return key;
      i = j;
    }
  }
  return std::nullopt;
}

std::string language_for_path(const LanguageContext& context, std::string_view file_name) {
  std::string ext = file_name_extension(file_name);
  if (context.user_languages) {
    for (const auto& u : *context.user_languages)
      if (u.definition.dark_mode_theme == context.dark && lists(u.language, ext)) return u.language.name;
    for (const auto& u : *context.user_languages)
      if (lists(u.language, ext)) return u.language.name;
  }
  if (context.user_extensions)
    if (auto key = language_for_user_extension(*context.user_extensions, file_name)) return *key;
  const Language* lang = &language_for_file_name(file_name);
  if (context.dark && lang->command == "IDM_LANG_MARKDOWN")
    for (const auto& l : languages_table())
      if (l.command == "IDM_LANG_MARKDOWN_DARK") { lang = &l; break; }
  return lang->name;
}

const Language& find_language(const LanguageContext& context, std::string_view key) {
  if (context.current_user_language &&
      (key == "IDM_LANG_USER" || key == context.current_user_language->name))
    return *context.current_user_language;
  if (context.user_languages)
    for (const auto& u : *context.user_languages) {
      const Language& l = u.language;
      if (l.name == key || l.label == key || (!key.empty() && l.command == key)) return l;
    }
  return builtin_language(key);
}

}  // namespace pellucor
