// A user-defined language as an entry of the languages table: the lexer
// "user" with the userDefine.* properties, fifteen keyword sets, styles and
// fonts of the definition.
#pragma once

#include <string>

#include "src/languages.h"
#include "src/user_language.h"

namespace pellucor {

// Key "udl:" + name, id 15, label and description the name, lexer "user".
// Never fails: unreadable values fall back.
Language user_language_to_language(const UserLanguage& lang, std::string command);

}  // namespace pellucor
