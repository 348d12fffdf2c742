/*
 * Finds the profile folder, imports an older one into it, and opens it under an exclusive flock on
 * profile.lock. open_locked_profile sets the order: make the folder private, take the lock,
 * tighten file modes, then load the settings, so that loading happens while the lock is held. The
 * descriptor in ProfileLock owns the lock and moves into the returned profile. A copy of the
 * loaded sync state stays in a map for the process, keyed by the folder text, where
 * owned_sync_state finds it.
 */
#include "src/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "src/file_io.h"
#include "src/instance.h"
#include "src/settings_store.h"

namespace pellucor {

const char* const kProfileBusyText = "El perfil ya se usa en otra instancia de Pellucor.";

namespace fs = std::filesystem;

ProfileLock& ProfileLock::operator=(ProfileLock&& o) noexcept {
  // Releasing before taking over closes the lock held so far; the self-assignment test keeps an
  // object from closing its own descriptor.
  if (this != &o) {
    release();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void ProfileLock::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the descriptor drops the flock
    // The reset makes a second call harmless, and the destructor calls this as well.
    fd_ = -1;
  }
}

namespace {

Text os_error_text(const std::string& what, int err) {
  std::string detail = std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
  return Text{what + ": " + detail, what + ": " + detail};
}

}  // namespace

Result<std::string> resolve_profile_folder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) {
    fs::path flag = exe.parent_path() / "portable.flag";
    // A portable profile is returned at once, without looking for an old one to import.
    if (fs::is_regular_file(flag, ec)) return (exe.parent_path() / "profile").string();
  }
  fs::path base;
  // An empty variable counts as unset, and a relative XDG folder is passed over for HOME.
  if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata) {
    base = appdata;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".config";
  } else {
    return failure(Text{"No se encuentra la carpeta de configuración del usuario.",
                        "The user's configuration folder cannot be found."});
  }
  return import_old_profile(base.string());
}

namespace {

// Copies a profile tree without the instance markers, the lock and links.
Status copy_profile_tree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::directory_iterator it(from, ec), end;
  if (ec) return system_failure(ec.value(), from.string());
  for (; it != end; it.increment(ec)) {
    const fs::path& source = it->path();
    const std::string name = source.filename().string();
    if (name == ".pellucor-instance" || name == ".ostrelin-instance" || name == "profile.lock") continue;
    fs::file_status st = fs::symlink_status(source, ec);
    if (ec) return system_failure(ec.value(), source.string());
    // Links are recognised without being followed, so a link to a folder cannot draw outside files
    // into the copy.
    if (fs::is_symlink(st)) continue;
    const fs::path target = to / source.filename();
    if (fs::is_directory(st)) {
      if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST) return system_failure(errno, target.string());
      if (Status copied = copy_profile_tree(source, target); !copied) return copied;
    } else {
      // Without an overwrite option, a file already at the target is an error.
      fs::copy_file(source, target, fs::copy_options::none, ec);
      if (ec) return system_failure(ec.value(), source.string());
    }
  }
  // A failed increment turns the iterator into the end iterator, so its error only shows up after
  // the loop.
  if (ec) return system_failure(ec.value(), from.string());
  return {};
}

// Whether something is at the path (a link counts as itself).
Result<bool> path_exists(const fs::path& p) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(p, ec);
  // Absence is an answer here, while any other error is passed on instead of being read as
  // "nothing there".
  if (ec && ec != std::errc::no_such_file_or_directory) return system_failure(ec.value(), p.string());
  return fs::exists(st);
}

}  // namespace

Result<std::string> import_old_profile(const std::string& base) {
  const fs::path current = fs::path(base) / "Pellucor";
  const fs::path old = fs::path(base) / "Ostrelin";
  auto have_current = path_exists(current);
  if (!have_current) return have_current.error();
  if (*have_current) return current.string();
  std::error_code ec;
  fs::file_status old_status = fs::symlink_status(old, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return system_failure(ec.value(), old.string());
  // The path is returned although the folder does not exist yet; open_locked_profile creates it.
  if (!fs::is_directory(old_status)) return current.string();

  const fs::path lock_path = old / "profile.lock";
  fs::file_status lock_status = fs::symlink_status(lock_path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return system_failure(ec.value(), lock_path.string());
  if (fs::exists(lock_status) && !fs::is_regular_file(lock_status))
    return failure_es("El bloqueo del perfil de Ostrelin no es un archivo normal.");
  // O_NONBLOCK keeps the open from waiting on a pipe put there after the check, and O_NOFOLLOW
  // refuses a link.
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return system_failure(errno, lock_path.string());
  // From here on each return closes the descriptor, so the old profile stays locked throughout the
  // copy.
  ProfileLock old_lock(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      return failure_es("Cierra Ostrelin antes de importar la sesión en Pellucor.");
    return system_failure(errno, lock_path.string());
  }
  have_current = path_exists(current);  // another start may have made it meanwhile
  if (!have_current) return have_current.error();
  if (*have_current) return current.string();

  // The temporary folder lies in the same base folder so that it can be renamed into place;
  // mkdtemp writes the chosen name into the pattern.
  std::string pattern = (fs::path(base) / ".pellucor-import-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return system_failure(errno, pattern);
  const fs::path temp = pattern;
  auto discard = [&] { fs::remove_all(temp, ec); };
  if (Status copied = copy_profile_tree(old, temp); !copied) {
    discard();
    return copied.error();
  }
  // The profile appears under its final name in one step with its content complete, and
  // RENAME_NOREPLACE fails if another start made that folder first.
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, current.c_str(), RENAME_NOREPLACE) != 0) {
    // Saved first, because removing the temporary tree can change errno.
    int err = errno;
    discard();
    return system_failure(err, current.string());
  }
  return current.string();
}

namespace {
std::map<std::string, SyncState>& owned_sync_states() {
  // Map nodes do not move, so a pointer from owned_sync_state stays valid when another folder is
  // added.
  static std::map<std::string, SyncState> states;
  return states;
}
}  // namespace

SyncState* owned_sync_state(const std::string& folder) {
  // The key is the folder as it was written at opening; another spelling of the same path is not
  // found.
  auto it = owned_sync_states().find(folder);
  return it == owned_sync_states().end() ? nullptr : &it->second;
}

Result<Settings> load_profile_settings(const std::string& folder) {
  auto loaded = load_settings(folder);
  if (!loaded) return loaded.error();
  return std::move(loaded->settings);
}

Status make_profile_folder(const std::string& folder) {
  fs::path path = fs::path(folder).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();  // "a/b/" is "a/b"
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return failure(os_error_text(path.parent_path().string(), ec.value()));
  }
  // The folder itself is made with mkdir so that it is private from the start; an existing entry
  // is checked below.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return failure(os_error_text(folder, errno));
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return failure(os_error_text(folder, errno));
  if (!S_ISDIR(st.st_mode)) return failure(os_error_text(folder, ENOTDIR));
  if (st.st_uid != ::geteuid() && ::geteuid() != 0)
    return failure("La carpeta del perfil pertenece a otro usuario: " + display_path(folder),
                   "The profile folder belongs to another user: " + display_path(folder));
  // An older profile made readable by all is closed to the others.
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), st.st_mode & 07700) != 0)
    return failure(os_error_text(folder, errno));
  return {};
}

void keep_profile_file_private(const std::string& path, bool create) {
  struct stat named;
  if (::lstat(path.c_str(), &named) != 0) {
    if (errno != ENOENT || !create) return;
    // O_EXCL makes this fail if something took the name after lstat, and that entry is left as it
    // is.
    const int made = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    if (made >= 0) ::close(made);
    return;
  }
  // A file already closed to group and others needs no change, which spares opening it.
  if (!S_ISREG(named.st_mode) || (named.st_mode & 077) == 0) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  // The mode is changed through the descriptor after comparing device and inode, so a file swapped
  // in after lstat is not touched. 0644 becomes 0600, since the mask keeps the owner's bits.
  struct stat held;
  // The file that was looked at, still; one with a name elsewhere may be
  // another folder's file too.
  if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino && S_ISREG(held.st_mode) &&
      held.st_uid == ::geteuid() && held.st_nlink == 1)
    ::fchmod(fd, held.st_mode & 07700);
  ::close(fd);
}

void keep_profile_texts_private(const std::string& folder) {
  const fs::path profile(folder);
  for (const char* name : {kSettingsFile, "session.json", "QtProject.conf", kPreferencesDocument})
    keep_profile_file_private((profile / name).string(), false);
  std::error_code ec;
  for (const char* kept : {kExtraWindowsFolder, kSignalTextsFolder}) {
    const fs::path texts = profile / kept;
    if (!fs::is_directory(fs::symlink_status(texts, ec))) continue;
    for (fs::directory_iterator it(texts, ec), end; !ec && it != end; it.increment(ec)) {
      // A separate error code, so one unreadable entry does not end the loop, which stops on the
      // outer one.
      std::error_code each;
      if (fs::is_directory(fs::symlink_status(it->path(), each)))
        keep_profile_file_private((it->path() / "session.json").string(), false);
    }
  }
}

bool lock_file_is_current(int fd, const std::string& path) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

OpenProfileResult open_locked_profile(const std::string& folder) {
  OpenProfileResult out;
  if (Status made = make_profile_folder(folder); !made) {
    out.error.text = made.text();
    return out;
  }
  std::string lock_path = (fs::path(folder) / "profile.lock").string();
  ProfileLock lock;
  // The lock belongs to the file at the path: one removed or replaced between
  // the open and the lock is opened and locked again.
  for (int attempt = 0; !lock.held(); ++attempt) {
    // Eight replaced files in a row end the attempts, so the loop cannot run for ever.
    if (attempt == 8) {
      out.error.text = Text{"El bloqueo del perfil se sustituyó mientras se tomaba: " + display_path(lock_path),
                            "The profile lock was replaced while it was taken: " + display_path(lock_path)};
      return out;
    }
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      out.error.text = os_error_text(lock_path, errno);
      return out;
    }
    // Owns the descriptor for this attempt; unless it is moved out below, it closes at the end of
    // the pass.
    ProfileLock taken(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      if (err == EWOULDBLOCK) {
        out.error.kind = ProfileErrorKind::Busy;
        out.error.text = spanish_only(kProfileBusyText);
      } else {
        out.error.text = os_error_text(lock_path, err);
      }
      return out;
    }
    if (lock_file_is_current(fd, lock_path)) lock = std::move(taken);
  }
  keep_profile_texts_private(folder);
  auto loaded = load_settings(folder);
  if (!loaded) {
    out.error.text = loaded.text();
    return out;  // the lock goes with `lock`
  }
  // Copied before the next line moves the original into the profile.
  owned_sync_states()[folder] = loaded->sync;
  out.profile = LockedProfile{std::move(loaded->settings), folder, std::move(loaded->sync), std::move(lock)};
  return out;
}

}  // namespace pellucor
