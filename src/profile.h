// The profile folder and its lock: one process owns a profile at a time.
#pragma once

#include <optional>
#include <string>

#include "src/result.h"
#include "src/settings.h"
#include "src/sync.h"

namespace pellucor {

// The open, locked `profile.lock`; closing it releases the profile.
class ProfileLock {
 public:
  ProfileLock() = default;
  explicit ProfileLock(int fd) : fd_(fd) {}
  ProfileLock(ProfileLock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  ProfileLock& operator=(ProfileLock&& o) noexcept;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;
  ~ProfileLock() { release(); }
  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void release();

 private:
  int fd_ = -1;
};

struct LockedProfile {
  Settings settings;
  std::string folder;
  SyncState sync;  // what start-up found of the sync folder
  ProfileLock lock;
};

enum class ProfileErrorKind { Other, Busy };

struct ProfileError {
  ProfileErrorKind kind = ProfileErrorKind::Other;
  Text text;
};

// The default profile folder: `profile` beside the executable when
// `portable.flag` is there, else `Pellucor` under APPDATA, else under the XDG
// configuration folder (never the shared temporary folder). A profile of the
// former product (`Ostrelin` beside it) is imported first when only that one
// exists.
Result<std::string> resolve_profile_folder();

// `Pellucor` in the base folder; when only `Ostrelin` exists there (a real
// folder), it is copied, under its own lock, into a temporary folder that is
// then renamed to `Pellucor`. The old folder is left as it was.
Result<std::string> import_old_profile(const std::string& base);

// The settings of a profile, without taking its lock (for a profile another
// process owns); the sync state is dropped.
Result<Settings> load_profile_settings(const std::string& folder);

// Creates the folder (its parents as usual) private to this user: 0700, an
// existing one closed to the others; a folder of another user is refused.
Status make_profile_folder(const std::string& folder);

// Takes the group's and the others' access away from the file at the path
// when it is a regular file of this user with no other name (a link is not
// followed, so no file outside the profile is touched); with `create`, an
// absent file is made empty at 0600, so that a writer that keeps a file's
// mode (Qt's settings) writes it private.
void keep_profile_file_private(const std::string& path, bool create);

// The profile's files that may hold the user's texts or commands, closed to
// the others as the profile is opened (an older profile, or files copied from
// another install, may have them open to all): config.json, session.json, the
// file dialogs' history QtProject.conf, the preferences document when it lies
// here, and the session.json of the texts kept by extra windows and by
// windows a signal ended.
void keep_profile_texts_private(const std::string& folder);

// Whether the open lock file is still the file at its path (same device and
// inode): a lock on a file removed or replaced meanwhile guards nothing.
bool lock_file_is_current(int fd, const std::string& path);

// Creates the folder (make_profile_folder), opens `profile.lock` and takes the
// lock without waiting. A lock held by another process gives the Busy kind.
struct OpenProfileResult {
  std::optional<LockedProfile> profile;
  ProfileError error;
};
OpenProfileResult open_locked_profile(const std::string& folder);

extern const char* const kProfileBusyText;

// The sync state loaded by the last open_locked_profile of the folder in this
// process (none when this process does not own it). Start-up shows
// sync_startup_warning() of it once the window is up; quit writes the
// preferences document from it.
SyncState* owned_sync_state(const std::string& folder);

}  // namespace pellucor
