#include "src/markdown_languages.h"

#include <cstdio>
#include <cstdlib>

#include "src/embedded.h"
#include "src/udl_language.h"

namespace pellucor {

std::vector<std::pair<std::string, UserLanguage>> parse_markdown_definitions() {
  const std::pair<const char*, const char*> documents[] = {
      {"IDM_LANG_MARKDOWN", "udl/markdown.udl.xml"},
      {"IDM_LANG_MARKDOWN_DARK", "udl/markdown_dark.udl.xml"},
  };
  std::vector<std::pair<std::string, UserLanguage>> out;
  for (const auto& [command, file] : documents) {
    auto text = embedded_file(file);
    auto langs = text ? parse_user_languages(*text) : Result<std::vector<UserLanguage>>(failure_es("missing"));
    if (!langs) {
      // The shipped documents are part of the program; a failure here is a build fault.
      std::fprintf(stderr, "pellucor: embedded %s: %s\n", file, langs.text().es.c_str());
      std::abort();
    }
    out.emplace_back(command, std::move(langs->front()));
  }
  return out;
}

std::vector<Language> builtin_markdown_languages() {
  std::vector<Language> out;
  for (auto& [command, lang] : parse_markdown_definitions()) out.push_back(user_language_to_language(lang, command));
  out.push_back(user_language_to_language(empty_user_language(), "IDM_LANG_USER"));
  return out;
}

}  // namespace pellucor
