// The profile folder and its lock: one process owns a profile at a time.
#pragma once

#include <string>

#include "src/result.h"
#include "src/settings.h"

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
  void release();

 private:
  int fd_ = -1;
};

struct LockedProfile {
  Settings settings;
  std::string folder;
  ProfileLock lock;
};

enum class ProfileErrorKind { Other, Busy };

struct ProfileError {
  ProfileErrorKind kind = ProfileErrorKind::Other;
  Text text;
};

// The default profile folder: `profile` beside the executable when
// `portable.flag` is there, else `Pellucor` under APPDATA, else under the XDG
// configuration folder (never the shared temporary folder).
Result<std::string> resolve_profile_folder();

// Creates the folder, opens `profile.lock` and takes the lock without waiting.
// A lock held by another process gives the Busy kind.
struct OpenProfileResult {
  std::optional<LockedProfile> profile;
  ProfileError error;
};
OpenProfileResult open_locked_profile(const std::string& folder);

extern const char* const kProfileBusyText;

}  // namespace pellucor
