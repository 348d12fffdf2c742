// The user-defined languages stored in the profile: one file per language in
// <profile>/userDefineLangs, named "pellucor-" + 20 hex digits of the SHA-256
// of the name + "-" + n + ".udl.xml". Every write is atomic; a new file is
// only ever written where no file is, and a language's own file is only
// rewritten when it still holds what was last read or written there.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"
#include "src/udl_profile.h"

namespace pellucor {

// The first profile entry whose definition name equals `name` byte for byte.
std::optional<size_t> find_profile_language(const UserLanguageState& state, std::string_view name);

// Whether a name, or label, of the built-in languages table equals `name`:
// byte for byte, or ignoring the case of ASCII letters.
bool is_builtin_language_name(std::string_view name, bool ignore_case);

// <folder>/pellucor-<digest[0..20)>-<n>.udl.xml when nothing is found there.
std::optional<std::string> reserve_language_file_name(const std::string& folder, std::string_view digest_hex,
                                                      unsigned n);

// Stores a definition: a new entry with its own new file, or (`replace`) the
// rewrite of the entry of the same name. Gives the entry's index.
Result<size_t> save_user_language(UserLanguageState& state, const std::string& profile_folder,
                                  const UserLanguage& definition, bool replace);

// Writes the entry's definition under a new name over its own file and
// rebuilds its table entry (no command).
Status rename_profile_language(UserLanguageState& state, size_t index, const std::string& new_name);

// Renames the entry's file to its backup name (".udl.removed-N", the first
// N from 0 to 1023 that is free) and takes the entry out. Gives it back.
Result<ProfileUserLanguage> remove_profile_language(UserLanguageState& state, size_t index);

// Stores every language of an XML 2.1 file as new entries, in file order;
// gives the number stored. Nothing is stored when the file cannot be read,
// holds too many languages, or repeats a name (of itself or of the profile).
Result<size_t> import_user_languages(UserLanguageState& state, const std::string& profile_folder,
                                     const std::string& path);

}  // namespace pellucor
