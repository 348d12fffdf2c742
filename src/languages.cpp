/*
 * Chooses the language entry for a file name or a stored key. Two parallel paths apply the same
 * rules: languages_table() parses the whole embedded JSON once, while the name look-ups pull it
 * entry by entry through EmbeddedNames and stop at the first match. Both share
 * lookup_for_file_name and the by_key and by_extension predicates, scan embedded entries before
 * appended ones and fall back to entry 0, so a change of order in one path must be made in the
 * other. language_for_path puts the user's own languages and extension lists ahead of the built-in
 * choice, and find_language turns a key into its record.
 */
#include "src/languages.h"

#include <unicode/unistr.h>

#include <array>
#include <cctype>
#include <mutex>
#include <optional>

#include "src/embedded.h"
#include "src/languages_json.h"
#include "src/styles_records.h"
#include "src/udl_profile.h"
#include "src/markdown_languages.h"

namespace pellucor {

namespace {

// Changes only the bytes A to Z, whatever the locale, so multi-byte UTF-8 characters pass through
// intact.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

template <class Entry>
bool lists(const Entry& lang, std::string_view ext) {
  for (const auto& e : lang.extensions)
    if (e == ext) return true;
  return false;
}

// The first of the entries that `matches`, or none.
template <class Entry, class Matches>
const Entry* first_entry(const std::vector<Entry>& entries, const Matches& matches) {
  for (const auto& e : entries)
    if (matches(e)) return &e;
  return nullptr;
}

// What a file name is looked up by: a language key (whole names and the fast
// extensions), else its extension (empty for none).
struct FileNameLookup {
  // Views a string literal, so it stays valid after the look-up returns.
  std::optional<std::string_view> key;
  std::string extension;
};

FileNameLookup lookup_for_file_name(std::string_view file_name) {
  std::string lowered = ascii_lower(file_name);
  if (lowered == "cmakelists.txt") return {"cmake", {}};
  if (lowered == "gnumakefile" || lowered == "makefile") return {"makefile", {}};
  std::string ext = file_name_extension(file_name);
  struct Fast { std::string_view ext, key; };
  // The last, empty pair only fills the array; the loop below passes over it.
  static constexpr std::array<Fast, 14> fast{{{"h", "cpp"}, {"hpp", "cpp"}, {"js", "javascript.js"},
                                              {"mjs", "javascript.js"}, {"cjs", "javascript.js"},
                                              {"jsx", "javascript.js"}, {"ts", "typescript"},
                                              {"tsx", "typescript"}, {"sql", "sql"}, {"htm", "html"},
                                              {"html", "html"}, {"json", "json"}, {"toml", "toml"},
                                              {"", ""}}};
  // The longest fast extension has four bytes ("html", "json", "toml"), so anything longer skips
  // the scan.
  if (!ext.empty() && ext.size() <= 4)
    for (const auto& f : fast)
      if (!f.ext.empty() && f.ext == ext) return {f.key, {}};
  return {std::nullopt, std::move(ext)};
}

// The predicate holds a view of the key, not a copy, so the caller's text must outlive it. Being
// generic, it serves both Language and LanguageName.
auto by_key(std::string_view key) {
  return [key](const auto& l) { return l.name == key || l.command == key; };
}

auto by_extension(std::string_view ext) {
  return [ext](const auto& l) { return !ext.empty() && lists(l, ext); };
}

// The embedded entries' names, read one entry at a time as far as the
// look-ups have needed them: a language near the front of the table costs
// the reading of the few entries before it, not of the whole table (nearly
// all of whose size is keywords, styles and calls). A defect in the part
// read stops the program, as it does for the whole table.
class EmbeddedNames {
 public:
  // The first entry that `matches`, or none when no entry does.
  template <class Matches>
  std::optional<LanguageName> first(const Matches& matches) {
    // Held through the whole scan, since reading an entry moves the shared reader and grows
    // names_. `matches` runs under it and must not call first() again: the mutex is not recursive.
    std::lock_guard<std::mutex> guard(lock_);
    for (size_t i = 0;; ++i) {
      // Reads only once the names already held are used up: with 3 held, a match at index 1 reads
      // nothing and a match at index 5 reads three more. The result is a copy because later reads
      // may reallocate names_.
      if (i == names_.size() && !read_one()) return std::nullopt;
      if (matches(names_[i])) return names_[i];
    }
  }

 private:
  // Reads the next entry; false after the last one.
  bool read_one() {
    if (ended_) return false;
    if (!started_) {
      started_ = true;
      if (reader_.peek_ws() != '[') defect("expected a sequence");
      if (!reader_.enter()) defect(reader_.error().display());
    }
    const int next = reader_.next_element(first_);
    if (next < 0) defect(reader_.error().display());
    if (next == 0) {
      // Set so that later misses return at once instead of reading past the closing bracket.
      ended_ = true;
      // Gives back the nesting level enter() took, before the closing bracket and the end of the
      // document are checked.
      reader_.leave();
      if (!reader_.end_seq(true) || !reader_.end_document()) defect(reader_.error().display());
      if (names_.empty()) defect("empty");
      return false;
    }
    LanguageName name;
    if (!Codec<LanguageName>::read(reader_, name)) defect(reader_.error().display());
    names_.push_back(std::move(name));
    return true;
  }
  [[noreturn]] static void defect(std::string_view detail) { table_json::table_defect("language catalogue", detail); }
  static std::string_view text() {
    auto text = embedded_file("languages/languages.json");
    if (!text) defect("missing");
    return *text;
  }

  std::mutex lock_;
  JsonTextReader reader_{text()};
  bool started_ = false, ended_ = false, first_ = true;
  std::vector<LanguageName> names_;
};

EmbeddedNames& embedded_names() {
  static EmbeddedNames names;
  return names;
}

// The names of the entries the table appends to the embedded ones.
const std::vector<LanguageName>& appended_names() {
  // Keeps the order in which languages_table() appends the same entries, so that both paths find
  // the same first match.
  static const std::vector<LanguageName> names = [] {
    std::vector<LanguageName> out;
    for (const auto& l : builtin_markdown_languages()) out.push_back({l.name, l.language_id, l.command, l.extensions});
    return out;
  }();
  return names;
}

template <class Matches>
LanguageName name_of_first(const Matches& matches) {
  if (auto e = embedded_names().first(matches)) return *e;
  if (const LanguageName* e = first_entry(appended_names(), matches)) return *e;
  // Reached only after a miss has read every entry; an empty table stops the program in
  // read_one(), so entry 0 exists here.
  return *embedded_names().first([](const LanguageName&) { return true; });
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
    // Checked before the appended entries go in, as they would hide an empty table and one of them
    // would become the fallback at the front.
    if (all.empty()) table_json::table_defect("language catalogue", "empty");
    for (auto& l : builtin_markdown_languages()) all.push_back(std::move(l));
    return all;
  }();
  return table;
}

const Language& builtin_language(std::string_view key) {
  const auto& table = languages_table();
  const Language* found = first_entry(table, by_key(key));
  return found ? *found : table.front();
}

LanguageName builtin_language_name(std::string_view key) { return name_of_first(by_key(key)); }

// "a.tar.GZ" gives "gz", "Makefile" gives "makefile" and "name." gives an empty string, which
// by_extension matches to nothing.
std::string file_name_extension(std::string_view file_name) {
  std::string lowered = ascii_lower(file_name);
  auto dot = lowered.rfind('.');
  return dot == std::string::npos ? lowered : lowered.substr(dot + 1);
}

const Language& language_for_file_name(std::string_view file_name) {
  const FileNameLookup lookup = lookup_for_file_name(file_name);
  if (lookup.key) return builtin_language(*lookup.key);
  const auto& table = languages_table();
  const Language* found = first_entry(table, by_extension(lookup.extension));
  return found ? *found : table.front();
}

LanguageName language_name_for_file_name(std::string_view file_name) {
  const FileNameLookup lookup = lookup_for_file_name(file_name);
  if (lookup.key) return builtin_language_name(*lookup.key);
  return name_of_first(by_extension(lookup.extension));
}

std::optional<std::string> language_for_user_extension(const std::map<std::string, std::string>& lists_by_key,
                                                       std::string_view file_name) {
  // Unlike file_name_extension, a name without a dot has no extension here and no list can claim
  // it.
  auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string ext;
  icu::UnicodeString::fromUTF8(icu::StringPiece(file_name.data() + dot + 1,
                                                static_cast<int32_t>(file_name.size() - dot - 1)))
      .toLower()
      .toUTF8String(ext);
  // The map runs in ascending key order, so when two lists hold the same extension the smaller key
  // wins.
  for (const auto& [key, text] : lists_by_key) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      size_t j = i;
      while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      // With "txt log" and "log", the first word spans 0 to 3 and fails, the second spans 4 to 7
      // and matches. Trailing blanks leave j equal to i, which keeps an empty word from matching
      // an empty extension. The words are compared as stored; only the file's extension was
      // lowered.
      if (j > i && std::string_view(text).substr(i, j - i) == ext) return key;
      i = j;
    }
  }
  return std::nullopt;
}

std::string language_for_path(const LanguageContext& context, std::string_view file_name) {
  std::string ext = file_name_extension(file_name);
  if (context.user_languages) {
    // The first pass takes only languages made for the current appearance; the second accepts
    // either, so one for the other appearance still beats the built-in table.
    for (const auto& u : *context.user_languages)
      if (u.definition.dark_mode_theme == context.dark && lists(u.language, ext)) return u.language.name;
    for (const auto& u : *context.user_languages)
      if (lists(u.language, ext)) return u.language.name;
  }
  if (context.user_extensions)
    if (auto key = language_for_user_extension(*context.user_extensions, file_name)) return *key;
  const Language* lang = &language_for_file_name(file_name);
  // Only a built-in choice is swapped, as the user's matches have already returned. Without a dark
  // entry the light one stays.
  if (context.dark && lang->command == "IDM_LANG_MARKDOWN")
    for (const auto& l : languages_table())
      if (l.command == "IDM_LANG_MARKDOWN_DARK") { lang = &l; break; }
  return lang->name;
}

// The reference may point into the context's own languages, so it lasts no longer than they do.
const Language& find_language(const LanguageContext& context, std::string_view key) {
  if (context.current_user_language &&
      (key == "IDM_LANG_USER" || key == context.current_user_language->name))
    return *context.current_user_language;
  if (context.user_languages)
    for (const auto& u : *context.user_languages) {
      const Language& l = u.language;
      // An empty key is kept from matching on command, or it would pick the first user language
      // that has none.
      if (l.name == key || l.label == key || (!key.empty() && l.command == key)) return l;
    }
  return builtin_language(key);
}

}  // namespace pellucor
