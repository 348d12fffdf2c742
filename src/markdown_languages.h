// The two Markdown languages that ship with the program (light and dark
// definitions embedded as user-defined-language documents) and the generic
// "User Defined" entry, as entries of the languages table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "src/languages.h"
#include "src/user_language.h"

namespace pellucor {

// (command id, definition), light first. Read anew on each call.
std::vector<std::pair<std::string, UserLanguage>> parse_markdown_definitions();

// Light Markdown (IDM_LANG_MARKDOWN), dark Markdown (IDM_LANG_MARKDOWN_DARK)
// and the empty "User Defined" language (IDM_LANG_USER), in this order.
std::vector<Language> builtin_markdown_languages();

}  // namespace pellucor
