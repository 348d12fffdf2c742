/*
 * Builds the start-up state from the definition files in the profile's folder. Paths are listed
 * and sorted first, then each file has to pass cheap tests of name, count, type and size before it
 * is read and parsed. What is kept of the file, its path, digest and encoding, is what later saves
 * work from.
 */
#include "src/udl_profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "src/udl_language.h"
#include "src/utf8.h"

namespace pellucor {

namespace fs = std::filesystem;

std::string profile_language_command(const std::string& name) {
  if (name == "Markdown (preinstalled dark mode)") return "IDM_LANG_MARKDOWN_DARK";
  if (name == "Markdown (preinstalled)") return "IDM_LANG_MARKDOWN";
  return {};
}

namespace {

bool wanted_name(std::string_view name) {
  auto ends = [&](std::string_view s) { return name.size() >= s.size() && name.substr(name.size() - s.size()) == s; };
  return (name.rfind("pellucor-", 0) == 0 || name.rfind("ostrel-", 0) == 0) && ends(".udl.xml");
}

// A folder that cannot be opened gives an empty list, and an error midway keeps the paths found so
// far. Directory order is unspecified, so sorting is what makes the load order repeatable.
std::vector<std::string> listed_files(const fs::path& folder) {
  std::vector<std::string> paths;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return paths;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    // Links are not followed: a link to a definition is not loaded.
    auto status = it->symlink_status(sec);
    if (sec || !fs::is_regular_file(status)) continue;
    paths.push_back(it->path().string());
  }
  std::stable_sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

UserLanguageState load_user_languages(const std::string& profile_folder) {
  UserLanguageState state;
  std::error_code ec;
  fs::path folder = fs::absolute(fs::path(profile_folder) / "userDefineLangs", ec);
  if (ec) folder = fs::path(profile_folder) / "userDefineLangs";
  for (const std::string& path : listed_files(folder)) {
    std::string name = sanitize_utf8(fs::path(path).filename().string());
    if (!wanted_name(name)) continue;
    // Tested before any reading, so files past the limit cost nothing more than their listing.
    if (state.languages.size() >= kMaxProfileUserLanguages) continue;
    struct stat st;
    // The file may have changed since the listing, so its type is tested again along with its
    // size.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (static_cast<uint64_t>(st.st_size) > kMaxUserLanguageFileBytes) continue;
    auto bytes = read_config_file(path);
    if (!bytes || !is_valid_utf8(*bytes)) continue;
    auto langs = parse_user_languages(*bytes);
    if (!langs || langs->empty()) continue;
    UserLanguage def = std::move(langs->front());
    ProfileUserLanguage entry;
    // Has to be built before def is moved into the entry below.
    entry.language = user_language_to_language(def, profile_language_command(def.name));
    entry.disk.path = path;
    entry.disk.sha256 = sha256_of_bytes(*bytes);
    entry.disk.encoding = Encoding::utf8();
    entry.definition = std::move(def);
    state.languages.push_back(std::move(entry));
  }
  state.default_record = user_language_to_language(empty_user_language(), "IDM_LANG_USER");
  return state;
}

}  // namespace pellucor
