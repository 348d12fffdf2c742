#include "src/texts_outside_profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "src/file_io.h"
#include "src/instance.h"
#include "src/paths.h"

namespace pellucor {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProfileName = "profile";
// A profile's path and then some: a longer file names no profile of ours.
constexpr size_t kProfileNameBytes = 64 * 1024;

// The folder is this user's alone: made 0700 when missing; an existing one
// must be a folder (not a link) of this user, and is closed to the others.
Status private_folder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return system_failure(errno, folder.string());
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return system_failure(errno, folder.string());
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return system_failure(EPERM, folder.string());
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return system_failure(errno, folder.string());
  return {};
}

// The base folder and the folders above it, made 0700 where missing (as the
// XDG base directories are); one that others may write is no place for
// private texts.
Status base_folder(const fs::path& base) {
  if (Status made = make_private_folders(base.string()); !made) return made;
  struct stat st;
  if (::stat(base.c_str(), &st) != 0) return system_failure(errno, base.string());
  if (!S_ISDIR(st.st_mode)) return system_failure(ENOTDIR, base.string());
  if ((st.st_mode & 0002) != 0 || (st.st_uid != ::geteuid() && st.st_uid != 0))
    return system_failure(EPERM, base.string());
  return {};
}

Status ready_base(const std::string& texts) {
  const fs::path folder(texts);
  const fs::path app = folder.parent_path();
  if (Status made = base_folder(app.parent_path()); !made) return made;
  if (Status made = private_folder(app); !made) return made;
  return private_folder(folder);
}

// The profile a folder's texts belong to, when it is named there.
std::optional<std::string> named_profile(const fs::path& folder) {
  auto named = read_bounded_file((folder / kProfileName).string(), kProfileNameBytes);
  if (!named) return std::nullopt;
  return *named;
}

bool names_profile(const std::string& named, const std::string& profile_folder) {
  if (same_path(named, profile_folder)) return true;
  std::error_code one, other;
  const fs::path a = fs::canonical(named, one), b = fs::canonical(profile_folder, other);
  return !one && !other && a == b;
}

}  // namespace

std::vector<std::string> outside_texts_bases() {
  std::vector<std::string> bases;
  for (const std::string& base : {xdg_base_folder("XDG_STATE_HOME", ".local/state"), xdg_base_folder("XDG_CACHE_HOME", ".cache")}) {
    if (base.empty()) continue;
    const std::string texts = (fs::path(base) / "Pellucor" / kSignalTextsFolder).string();
    if (std::none_of(bases.begin(), bases.end(), [&](const std::string& b) { return same_path(b, texts); }))
      bases.push_back(texts);
  }
  return bases;
}

Result<std::string> new_outside_texts_folder(const std::string& stamp) {
  const std::vector<std::string> bases = outside_texts_bases();
  if (bases.empty())
    return failure("No se encuentra la carpeta personal del usuario.", "The user's home folder cannot be found.");
  Text errors;
  for (const std::string& base : bases) {
    Status ready = ready_base(base);
    for (int attempt = 0; ready && attempt < 8; ++attempt) {
      const fs::path folder = fs::path(base) / (stamp + "-" + random_alphanumeric(8));
      if (::mkdir(folder.c_str(), 0700) == 0) return folder.string();
      if (errno != EEXIST) ready = system_failure(errno, folder.string());
    }
    if (ready) ready = system_failure(EEXIST, base);
    errors.es += (errors.es.empty() ? "" : "\n") + ready.text().es;
    errors.en += (errors.en.empty() ? "" : "\n") + ready.text().en;
  }
  return failure(errors);
}

Status name_profile_of_outside_texts(const std::string& folder, const std::string& profile_folder) {
  return write_profile_file((fs::path(folder) / kProfileName).string(), profile_folder);
}

std::vector<std::string> outside_texts_folders(const std::string& profile_folder) {
  std::vector<std::string> found;
  for (const std::string& base : outside_texts_bases()) {
    struct stat st;
    if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    std::vector<std::string> here;
    std::error_code ec;
    // A folder that cannot be read on is left where the reading stopped.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code kind;
      if (!fs::is_directory(it->symlink_status(kind))) continue;
      const auto named = named_profile(it->path());
      if (named && names_profile(*named, profile_folder)) here.push_back(it->path().string());
    }
    std::sort(here.begin(), here.end());
    found.insert(found.end(), here.begin(), here.end());
  }
  return found;
}

}  // namespace pellucor
