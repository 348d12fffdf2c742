#include "src/file_types.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "src/indentation.h"
#include "src/languages.h"
#include "src/recent_files.h"

namespace pellucor {

namespace {

constexpr size_t kMaxExtensionBytes = 80;
constexpr size_t kDisplayCount = 40;

// 1 to 80 bytes of letters, digits (any script), "+", "-" and "_".
bool usable_extension(std::string_view ext) {
  if (ext.empty() || ext.size() > kMaxExtensionBytes) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(ext.data());
  const auto size = static_cast<int32_t>(ext.size());
  for (int32_t i = 0; i < size;) {
    UChar32 c;
    U8_NEXT(bytes, i, size, c);
    if (c < 0) return false;
    if (c == '+' || c == '-' || c == '_') continue;
    const int8_t type = u_charType(c);
    const bool numeric = type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
    if (!numeric && !u_isUAlphabetic(c)) return false;
  }
  return true;
}

// The words of a text separated by Unicode white space.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto size = static_cast<int32_t>(text.size());
  int32_t start = -1;
  for (int32_t i = 0; i < size;) {
    const int32_t at = i;
    UChar32 c;
    U8_NEXT(bytes, i, size, c);
    const bool blank = c >= 0 && u_isUWhiteSpace(c);
    if (blank && start >= 0) out.push_back(text.substr(start, at - start));
    if (blank) start = -1;
    if (!blank && start < 0) start = at;
  }
  if (start >= 0) out.push_back(text.substr(start));
  return out;
}

// The type of one language, or none when no extension of it is usable.
std::optional<FileType> language_type(const Language& language, const std::map<std::string, std::string>& user_lists) {
  std::vector<std::string_view> candidates(language.extensions.begin(), language.extensions.end());
  if (auto list = user_lists.find(language.name); list != user_lists.end())
    for (std::string_view word : words(list->second)) candidates.push_back(word);
  FileType type;
  type.label = language.description;
  size_t accepted = 0;
  size_t count = 0;
  bool display_fixed = false;
  for (std::string_view ext : candidates) {
    if (accepted == kMaxTypeExtensions) break;
    if (!usable_extension(ext)) continue;
    if (accepted++ == 0)
      type.extension = ext;
    else
      type.pattern += ";";
    type.pattern += "*.";
    type.pattern += ext;
    count += utf16_length(ext) + 1;
    if (!display_fixed && count >= kDisplayCount) {
      type.display_pattern = type.pattern + "; *.*.*.";
      display_fixed = true;
    }
  }
  if (accepted == 0) return std::nullopt;
  if (!display_fixed) type.display_pattern = type.pattern;
  return type;
}

}  // namespace

FileTypes file_dialog_filters(const Settings& settings, std::string_view language,
                              const std::vector<ProfileUserLanguage>& user_languages) {
  FileTypes result;
  result.spanish = settings.spanish;
  result.no_append = settings.save_all_types;
  result.types.push_back({"All types", "*.*", "", "*.*"});

  const std::vector<Language>& table = languages_table();
  std::vector<const Language*> candidates;
  for (const IndentationRow& row : indentation_table()) {
    auto found = std::find_if(table.begin(), table.end(), [&](const Language& l) { return l.name == row.name; });
    if (found != table.end()) candidates.push_back(&*found);
  }
  for (const Language& l : table)
    if (l.lexer == "user") candidates.push_back(&l);
  // A saved copy of a preinstalled language takes that language's place,
  // with the extensions the copy gives.
  for (const ProfileUserLanguage& u : user_languages) {
    auto same = std::find_if(candidates.begin(), candidates.end(),
                             [&](const Language* l) { return l->name == u.language.name; });
    if (same != candidates.end())
      *same = &u.language;
    else
      candidates.push_back(&u.language);
  }

  bool chosen = false;
  for (const Language* l : candidates) {
    if (std::find(settings.excluded.begin(), settings.excluded.end(), l->label) != settings.excluded.end()) continue;
    auto type = language_type(*l, settings.styles.extensions);
    if (!type) continue;
    result.types.push_back(std::move(*type));
    if (!chosen && l->name == language) {
      result.default_index = result.types.size() - 1;
      chosen = true;
    }
  }
  return result;
}

std::string file_type_label(const FileType& type) {
  if (!type.label.empty() && type.label.back() == ')') return type.label;
  return type.label + " (" + type.display_pattern + ")";
}

std::string name_with_type_extension(std::string_view name, std::string_view extension) {
  if (extension.empty() || name.empty()) return std::string(name);
  const size_t separator = name.find_last_of("\\/");
  const size_t base = separator == std::string_view::npos ? 0 : separator + 1;
  if (base == name.size()) return std::string(name);
  std::string out(name);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > base) out.resize(dot);
  return out + "." + std::string(extension);
}

std::optional<std::string> name_with_filter_extension(std::string_view path, std::string_view extension) {
  const size_t separator = path.find_last_of('/');
  const std::string_view file = separator == std::string_view::npos ? path : path.substr(separator + 1);
  if (extension.empty() || file.empty() || file.find('.') != std::string_view::npos) return std::nullopt;
  return std::string(path) + "." + std::string(extension);
}

}  // namespace pellucor
