// The user-defined languages of the profile (folder userDefineLangs), loaded
// once at start-up, and the state the user-language dialog works on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/file_io.h"
#include "src/languages.h"
#include "src/user_language.h"

namespace pellucor {

inline constexpr size_t kMaxProfileUserLanguages = 256;
inline constexpr uint64_t kMaxUserLanguageFileBytes = 8u * 1024 * 1024;

// One language of the profile: its table entry, its definition and what is
// remembered of the file it came from.
struct ProfileUserLanguage {
  Language language;
  UserLanguage definition;
  DiskState disk;
};

struct UserLanguageState {
  std::vector<ProfileUserLanguage> languages;  // in load order, at most 256
  UserLanguage working_copy = empty_user_language();
  UserLanguage default_language = empty_user_language();  // behind IDM_LANG_USER, never saved
  Language default_record;
  std::vector<std::string> font_names;
  uint64_t page = 0;
  uint64_t styler_style = 4;
  uint64_t selected = 0;
  uint32_t colour_target = 0;
  int32_t transparency = 150;
  bool transparency_on = false;
};

// The command a profile copy of a preinstalled Markdown language answers to
// ("IDM_LANG_MARKDOWN", "IDM_LANG_MARKDOWN_DARK"), empty for any other name.
std::string profile_language_command(const std::string& name);

// Reads <profile>/userDefineLangs/{pellucor,ostrel}-*.udl.xml in byte order of
// their names: regular files of at most 8 MiB, valid UTF-8, whose document
// reads and validates; the first definition of each; at most 256. Files that
// cannot be used are skipped without a message. Never writes.
UserLanguageState load_user_languages(const std::string& profile_folder);

}  // namespace pellucor
