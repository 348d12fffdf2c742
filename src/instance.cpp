/*
 * Settles which process owns a profile and lets later starts hand their files to it. The owner
 * holds the profile's lock and publishes a marker naming its folder in the runtime folder; another
 * start reads the marker, puts a JSON request in that folder and waits until the owner renames it
 * to ".accepted". settle_profile_instance chooses between owning the profile, handing over, an
 * extra instance in a temporary folder and a profile kept for one session file. A lock file in
 * each runtime folder tells a running process from one that has ended.
 */
#include "src/instance.h"

#include "src/termination.h"

#include <dirent.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "src/file_io.h"
#include "src/utf8.h"

extern char** environ;

namespace pellucor {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr const char* kMarkerName = ".pellucor-instance";
constexpr const char* kOldMarkerName = ".ostrelin-instance";
constexpr const char* kNotificationsName = "plugin-notifications";
constexpr const char* kFolderLockName = "instance.lock";
constexpr size_t kMarkerMaxBytes = 128;
constexpr size_t kPluginMessageMaxUnits = 2047;
constexpr size_t kNameMaxBytes = 1024;

Failure invalid_request() { return failure_es(kInvalidRequest); }
Failure no_answer() { return failure_es(kNoAnswer); }
// The refusal of a request, naming what is wrong with it.
Failure refused_request(const std::string& why) { return failure_es(std::string(kInvalidRequest) + " " + why); }
Failure too_many_request_paths() {
  return refused_request("Hay más de " + std::to_string(kRequestMaxPaths) + " archivos.");
}

void random_bytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on until the buffer is full.
  while (n > 0) {
    ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::abort();  // the kernel has no random source: nothing safe to do
    }
    p += got;
    n -= static_cast<size_t>(got);
  }
}

// UTF-16 code units of a UTF-8 text (characters beyond the BMP count two).
size_t utf16_units(std::string_view s) {
  size_t units = 0;
  // Continuation bytes (10xxxxxx) add nothing and a lead byte from F0 up adds a second unit, so a
  // two-byte letter counts 1 and a four-byte character 2.
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) units += 1;
    if (c >= 0xF0) units += 1;
  }
  return units;
}

// Cuts between characters, not inside one: with a limit of 3, two four-byte characters give just
// the first, since the second would bring the count to 4. If the text ends in the middle of a
// character, i passes its end and substr clamps it.
std::string truncate_utf16(std::string_view s, size_t max_units) {
  size_t units = 0;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    size_t u = len == 4 ? 2 : 1;
    if (units + u > max_units) break;
    units += u;
    i += len;
  }
  return std::string(s.substr(0, i));
}

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Accepts the names make_runtime_folder gives: the prefix and 32 letters or digits.
// send_open_request joins the id to a path, so a slash or a dot after the prefix must not get
// through.
bool is_marker_id(std::string_view id) {
  std::string_view prefix = kInstancePrefix;
  if (id.size() != prefix.size() + 32 || id.substr(0, prefix.size()) != prefix) return false;
  for (char c : id.substr(prefix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The 32 hexadecimal digits that random_request_id produces; capital digits are accepted as well.
bool is_request_stem(std::string_view stem) {
  if (stem.size() != 32) return false;
  for (char c : stem)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A link to a folder does not count as a folder. When something else has the name, the result is
// false with *error at 0, which lets send_open_request tell a missing folder (ENOENT) from a wrong
// one.
bool is_folder_not_link(const std::string& path, int* error = nullptr) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (error) *error = errno;
    return false;
  }
  if (error) *error = 0;
  return S_ISDIR(st.st_mode);
}

bool is_regular_not_link(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes `bytes` to a new file in `folder` and gives it its final name:
// replacing an existing file or, with `replace` off, never. The marker and
// the requests speak only to processes running now, which see the file
// whole once it has its name: nothing of them has to outlive a crash, so
// the file is not synced (which cost a start several milliseconds).
Status publish_file(const std::string& folder, const std::string& final_name, std::string_view bytes, bool replace) {
  // What goes wrong is said of the file being written: the temporary name is
  // nothing the user knows.
  const std::string target = (fs::path(folder) / final_name).string();
  // The temporary file lies in the target's own folder because neither rename nor link works
  // across file systems. Its name does not have the form of a request, so take_open_requests
  // passes over it while it is being written.
  std::string tmp = (fs::path(folder) / (".tmp" + random_alphanumeric(6))).string();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return system_failure(errno, target);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return system_failure(err, target);
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write as late as close, so the result is checked before the
  // file gets its final name.
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return system_failure(err, target);
  }
  if (replace) {
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
      int err = errno;
      ::unlink(tmp.c_str());
      return system_failure(err, target);
    }
    return {};
  }
  // A hard link never replaces: it fails when the name exists.
  int rc = ::link(tmp.c_str(), target.c_str());
  // Saved at once, because the unlink that follows may change errno.
  int err = errno;
  ::unlink(tmp.c_str());
  if (rc != 0) return system_failure(err, target);
  return {};
}

Args args_from_request(const Request& r, bool notifications_ready) {
  Args a;
  for (const auto& p : r.paths) a.paths.push_back(p.string());
  a.line = r.line;
  a.column = r.column;
  a.position = r.position;
  a.lang = r.lang;
  a.udl = r.udl;
  a.read_only = r.readonly;
  a.monitor = r.monitor;
  a.open_folders_as_workspace = r.workspace;
  a.open_session = r.session;
  // The sender decided by the file in the folder whether to include a message; the owner applies
  // its own flag here, and a message that arrives before it is ready is dropped.
  if (notifications_ready) a.plugin_message = r.plugin_message;
  return a;
}

// A new folder (0700) in the runtime folder, and the lock on its
// `instance.lock` that says its process still runs.
struct RuntimeFolder {
  std::string path;
  ProfileLock lock;
};

// A new runtime folder named `prefix` and 32 letters and digits. It is made
// under a hidden name and gets that name only once its lock is held, so
// that no folder of that name is ever seen unlocked while its process runs.
Result<RuntimeFolder> make_runtime_folder(const std::string& prefix) {
  auto base = runtime_folder();
  if (!base) return base.error();
  const std::string hidden = (fs::path(*base) / (".pellucor-new-" + random_alphanumeric(16))).string();
  if (::mkdir(hidden.c_str(), 0700) != 0) return system_failure(errno, hidden);
  // The error number is passed by value, so the caller's errno is read before remove_all can
  // overwrite it.
  auto fail = [&](int error, const std::string& path) {
    std::error_code ec;
    fs::remove_all(hidden, ec);
    return system_failure(error, path);
  };
  const std::string lock_path = (fs::path(hidden) / kFolderLockName).string();
  ProfileLock lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.held()) return fail(errno, lock_path);
  // An flock belongs to the open file and not to its path, so it stays held when the folder around
  // it is renamed below.
  if (::flock(lock.fd(), LOCK_EX | LOCK_NB) != 0) return fail(errno, lock_path);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string path = (fs::path(*base) / (prefix + random_alphanumeric(32))).string();
    int moved = ::renameat2(AT_FDCWD, hidden.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    // A file system that cannot rename without replacing: 190 random bits
    // name no folder that is there.
    if (moved != 0 && errno == EINVAL) moved = ::rename(hidden.c_str(), path.c_str());
    if (moved == 0) return RuntimeFolder{path, std::move(lock)};
    // A taken name leads to another attempt with new random characters: RENAME_NOREPLACE reports
    // EEXIST, and a plain rename onto a folder with contents may report ENOTEMPTY. Other errors
    // end the attempts.
    if (errno != EEXIST && errno != ENOTEMPTY) return fail(errno, path);
  }
  return fail(EEXIST, *base);
}

// Whether the runtime folder's process has ended: its lock file is there
// and free. A folder without one (of an older version) is never judged
// ended. With `take`, the lock is kept in it on success.
bool runtime_folder_ended(const std::string& folder, std::optional<ProfileLock>* take = nullptr) {
  const std::string lock_path = (fs::path(folder) / kFolderLockName).string();
  ProfileLock lock(::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  // A mere question takes a shared lock, so that two processes asking at the same time do not each
  // take the other for a running owner. Taking the folder over needs the exclusive lock.
  if (!lock.held() || ::flock(lock.fd(), (take ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) return false;
  if (!lock_file_is_current(lock.fd(), lock_path)) return false;
  if (take) *take = std::move(lock);
  return true;
}

// Removes the instance and extra-instance folders of the runtime folder
// whose process has ended (killed, or crashed): each one's lock is taken
// first, so a folder whose process runs is never touched.
void remove_ended_runtime_folders() {
  auto base = runtime_folder();
  if (!base) return;
  DIR* dir = ::opendir(base->c_str());
  if (!dir) return;
  std::vector<std::string> ended;
  const uid_t me = ::geteuid();
  while (dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.rfind(kInstancePrefix, 0) != 0 && name.rfind(kExtraPrefix, 0) != 0) continue;
    const std::string path = (fs::path(*base) / std::string(name)).string();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
    // Paths are collected first and removed after closedir, so the directory is not changed while
    // readdir walks through it.
    ended.push_back(path);
  }
  ::closedir(dir);
  for (const std::string& path : ended) {
    std::optional<ProfileLock> lock;
    // The lock stays in this variable until the end of the round, so it is held while the folder
    // is removed. An flock through a second open of the file conflicts even within one process, so
    // the caller's own locked folder is passed over too.
    if (!runtime_folder_ended(path, &lock)) continue;
    std::error_code ec;
    fs::remove_all(path, ec);
  }
}

}  // namespace

std::string random_alphanumeric(size_t count) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  out.reserve(count);
  while (out.size() < count) {
    unsigned char b[64];
    random_bytes(b, sizeof b);
    for (unsigned char c : b) {
      // 248 is 4 × 62, so each character has four byte values: 247 gives index 61, the last one,
      // while 248 would start a fifth round at index 0.
      if (c >= 248) continue;  // keeps the 62 letters and digits equally likely
      out.push_back(kAlphabet[c % 62]);
      if (out.size() == count) break;
    }
  }
  return out;
}

// Writes 16 random bytes as 32 lower-case hexadecimal digits, high half first: the byte 0xA7
// becomes "a7".
std::string random_request_id() {
  unsigned char b[16];
  random_bytes(b, sizeof b);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : b) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// Both ends call this: the sender before it writes the request and the owner after reading it. A
// limit changed here therefore changes what a running instance accepts as well as what a new start
// may send.
Status validate_request(const Request& r) {
  // The refusal names what is wrong, so that the sender can say it.
  if (r.plugin_message && (has_nul(*r.plugin_message) || utf16_units(*r.plugin_message) > kPluginMessageMaxUnits))
    return refused_request("El mensaje para los complementos no es válido.");
  if (r.paths.size() > kRequestMaxPaths) return too_many_request_paths();
  for (const auto& p : r.paths) {
    const std::string& s = p.native();
    // Any bytes but NUL: the JSON text carries a path that is not UTF-8 losslessly.
    if (!p.is_absolute())
      return refused_request(display_path(s) + ": la ruta no es absoluta.");
    if (has_nul(s))
      return refused_request(display_path(s) + ": la ruta contiene un carácter NUL.");
  }
  for (const auto* name : {&r.lang, &r.udl})
    if (*name && ((*name)->size() > kNameMaxBytes || has_nul(**name)))
      return refused_request("El nombre del lenguaje no es válido.");
  return {};
}

ProfileInstance& ProfileInstance::operator=(ProfileInstance&& other) noexcept {
  if (this != &other) {
    // What this object holds is given up before the new values arrive; otherwise its folders would
    // stay behind with nothing left to remove them. The self-assignment test above keeps this from
    // closing the very instance being moved.
    close();
    loaded = std::move(other.loaded);
    folder = std::move(other.folder);
    lock = std::move(other.lock);
    profile_path = std::move(other.profile_path);
    // A moved-from optional still counts as filled, so the source is set to nullopt explicitly.
    // Otherwise a later close() on it would withdraw the marker or delete the folders that now
    // belong here.
    marker = std::exchange(other.marker, std::nullopt);
    temp_folder = std::exchange(other.temp_folder, std::nullopt);
    temp_folder_lock = std::move(other.temp_folder_lock);
    session_profile = other.session_profile;
    window_folder = std::exchange(other.window_folder, std::nullopt);
    window_lock = std::move(other.window_lock);
  }
  return *this;
}

void ProfileInstance::close() {
  // The marker goes while the profile lock is still held. With the lock released first, a new
  // owner could publish its marker between the comparison and the unlink in
  // release_instance_marker and lose it.
  if (marker) {
    release_instance_marker(*marker);
    marker.reset();
  }
  lock.release();
  // The folder is deleted before its lock is released, so remove_ended_runtime_folders in another
  // process does not start on it at the same time.
  if (temp_folder) {
    std::error_code ec;
    fs::remove_all(*temp_folder, ec);
    temp_folder.reset();
  }
  temp_folder_lock.release();
  if (window_folder) {
    // A snapshot left here is the texts of a window that did not quit: the
    // owner of the profile brings them back at its next start.
    std::error_code ec;
    // When it cannot be determined whether session.json exists, ec is set and the folder stays, so
    // that texts are not lost through a failed look.
    if (!fs::exists(fs::path(*window_folder) / "session.json", ec) && !ec) fs::remove_all(*window_folder, ec);
    window_folder.reset();
  }
  window_lock.release();
}

namespace {

// The lock of an extra window's folder, taken without waiting; none when
// another process holds it or it cannot be taken.
std::optional<ProfileLock> lock_window_folder(const fs::path& folder) {
  const std::string path = (folder / "window.lock").string();
  // O_CREAT makes a missing lock file, so a window folder without one can be locked and counts as
  // ended, unlike a runtime folder without its lock file.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  ProfileLock lock(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !lock_file_is_current(fd, path)) return std::nullopt;
  return lock;
}

}  // namespace

Status keep_extra_window_texts(ProfileInstance& instance) {
  // Instances without a temporary folder have nothing to do here. For the others the random name
  // of that folder is reused, which gives each window its own place in the profile.
  if (!instance.temp_folder) return {};
  const fs::path windows = fs::path(instance.profile_path) / kExtraWindowsFolder;
  const fs::path folder = windows / fs::path(*instance.temp_folder).filename();
  if (Status made = make_profile_folder(windows.string()); !made) return made;
  if (Status made = make_profile_folder(folder.string()); !made) return made;
  std::optional<ProfileLock> lock = lock_window_folder(folder);
  // The helper returns no reason for a failure, so errno serves as one, with EWOULDBLOCK where
  // errno is 0.
  if (!lock) return system_failure(errno ? errno : EWOULDBLOCK, (folder / "window.lock").string());
  instance.window_folder = folder.string();
  instance.window_lock = std::move(*lock);
  return {};
}

std::vector<std::string> ended_extra_windows(const std::string& profile_folder) {
  std::vector<std::string> ended;
  const fs::path windows = fs::path(profile_folder) / kExtraWindowsFolder;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(windows, ec))) return ended;
  for (const auto& entry : fs::directory_iterator(windows, ec)) {
    if (!fs::is_directory(entry.symlink_status(ec))) continue;
    // The lock is a temporary that does not outlive this test. The list tells which windows had
    // ended at that moment and reserves none of them, so whoever uses a folder has to lock it
    // again.
    if (lock_window_folder(entry.path())) ended.push_back(entry.path().string());
  }
  std::sort(ended.begin(), ended.end());
  return ended;
}

Result<std::string> new_signal_texts_folder(const std::string& profile_folder, const std::string& stamp) {
  const fs::path base = fs::path(profile_folder) / kSignalTextsFolder;
  if (Status made = make_profile_folder(base.string()); !made) return made.error();
  for (int attempt = 0; attempt < 8; ++attempt) {
    const fs::path folder = base / (stamp + "-" + random_alphanumeric(8));
    if (::mkdir(folder.c_str(), 0700) == 0) return folder.string();
    // mkdir itself tests whether the name is free, so there is no gap between looking and making.
    // A taken name gets a new random ending, up to eight times in all.
    if (errno != EEXIST) return system_failure(errno, folder.string());
  }
  return system_failure(EEXIST, base.string());
}

std::vector<std::string> signal_texts_folders(const std::string& profile_folder) {
  std::vector<std::string> found;
  const fs::path base = fs::path(profile_folder) / kSignalTextsFolder;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(base, ec))) return found;
  for (const auto& entry : fs::directory_iterator(base, ec))
    if (fs::is_directory(entry.symlink_status(ec))) found.push_back(entry.path().string());
  // Directory order is unspecified. The names begin with the stamp given to
  // new_signal_texts_folder, so sorting puts them in the order of their stamps.
  std::sort(found.begin(), found.end());
  return found;
}

// Owner and sender each work out this folder for themselves, and the marker carries just the name
// inside it. A handover therefore needs both processes to see the same XDG_RUNTIME_DIR and TMPDIR.
Result<std::string> runtime_folder() {
  const uid_t me = ::geteuid();
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    struct stat st;
    // A folder that is a link, belongs to another user or is writable by others is passed over
    // without an error, and the temporary folder is tried instead.
    if (::lstat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == me && (st.st_mode & 022) == 0) return std::string(xdg);
  }
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = tmp && *tmp && fs::path(tmp).is_absolute() ? fs::path(tmp) : fs::path("/tmp");
  std::string folder = (base / ("pellucor-" + std::to_string(me))).string();
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return system_failure(errno, folder);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) return system_failure(errno, folder);
  // mkdir accepts a folder that was already there, so its kind, owner and mode are checked
  // afterwards. The mask is stricter than the one above: mode 0755 passes with 022 but is refused
  // here, since 0755 & 077 leaves 055.
  if (!S_ISDIR(st.st_mode) || st.st_uid != me || (st.st_mode & 077) != 0)
    return failure("La carpeta temporal " + folder + " no es de este usuario o la pueden escribir otros.",
                   "The temporary folder " + folder + " belongs to another user or others can write to it.");
  return folder;
}

Result<std::string> read_bounded_file(const std::string& path, size_t limit) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || static_cast<uint64_t>(st.st_size) > limit)
    return invalid_request();
  // The path may have changed since lstat: O_NOFOLLOW refuses a link that has taken its place, and
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return system_failure(errno, path);
  std::string out;
  // The extra byte shows a file that grew after its size was checked: with a limit of 128, reading
  // 129 bytes means it is refused rather than cut.
  out.resize(limit + 1);
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return system_failure(error, path);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > limit) return invalid_request();
  out.resize(got);
  return out;
}

// Both callers hold the lock of profile_folder, which is why a marker found there may simply be
// replaced. The folder is made first, so the marker names one that exists and is locked. The
// returned marker carries that lock; letting it go early would make the running instance look
// ended.
Result<InstanceMarker> claim_instance(const std::string& profile_folder) {
  auto folder = make_runtime_folder(kInstancePrefix);
  if (!folder) return folder.error();
  InstanceMarker m;
  m.folder = folder->path;
  m.id = fs::path(folder->path).filename().string();
  m.path = (fs::path(profile_folder) / kMarkerName).string();
  m.folder_lock = std::move(folder->lock);
  if (Status written = publish_file(profile_folder, kMarkerName, m.id, true); !written) {
    std::error_code ec;
    fs::remove_all(m.folder, ec);
    return written.error();
  }
  // The folders that windows killed or crashed left behind go now.
  remove_ended_runtime_folders();
  return m;
}

void release_instance_marker(const InstanceMarker& m) {
  auto current = read_bounded_file(m.path, kMarkerMaxBytes);
  // A marker with another id was published by a later owner and stays in place.
  if (current && *current == m.id) ::unlink(m.path.c_str());
  std::error_code ec;
  fs::remove_all(m.folder, ec);
}

Status mark_plugin_notifications_ready(ProfileInstance& instance) {
  // An extra instance has no marker and takes no requests, so there is nothing to announce. For an
  // owner the mere existence of the file is the signal that send_open_request looks for.
  if (!instance.marker || instance.marker->notifications_ready) return {};
  std::string path = (fs::path(instance.marker->folder) / kNotificationsName).string();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return system_failure(errno, path);
  ::close(fd);
  instance.marker->notifications_ready = true;
  return {};
}

Status send_open_request(const std::string& profile_folder, const Args& args) {
  const auto started = Clock::now();
  // 1, 2. The owner's instance folder, waiting up to 2 s for it to appear:
  // the owner may not have published its marker yet, or the marker may
  // still name the folder of a window that was killed.
  std::string folder;
  for (;;) {
    auto marker = read_bounded_file((fs::path(profile_folder) / kMarkerName).string(), kMarkerMaxBytes);
    if (!marker) {
      // Whether the marker is missing is what this read found, never a
      // second look: the owner may publish it in between.
      if (marker.error().os_error != ENOENT) return marker.error();
    } else {
      if (!is_valid_utf8(*marker) || !is_marker_id(*marker)) return invalid_request();
      auto base = runtime_folder();
      if (!base) return base.error();
      folder = (fs::path(*base) / *marker).string();
      int error = 0;
      if (is_folder_not_link(folder, &error)) {
        // A folder whose lock is free was left by a process that has ended, so the loop waits for
        // a new owner to replace the marker.
        if (!runtime_folder_ended(folder)) break;
      } else if (error != ENOENT) {
        return invalid_request();
      }
    }
    // The clock has run since the function began, and the 8 seconds of the later wait count from
    // the same moment, so up to 2 of them may be spent here.
    if (Clock::now() - started >= 2s) return no_answer();
    std::this_thread::sleep_for(20ms);
  }
  // 3.
  const bool notifications_ready = is_regular_not_link((fs::path(folder) / kNotificationsName).string());
  // 4.
  auto expanded = expand_command_line_paths(args);
  if (!expanded) return expanded.error();
  Request request;
  for (const auto& p : *expanded) {
    std::error_code ec;
    // Relative paths are resolved here, in the sender, because the owner may have another working
    // directory. lexically_normal then works on the text alone: "/a/b/../c" becomes "/a/c".
    fs::path absolute = fs::absolute(p, ec);
    if (ec) return system_failure(ec.value(), p);
    request.paths.push_back(absolute.lexically_normal());
    if (request.paths.size() > kRequestMaxPaths) return too_many_request_paths();
  }
  // 5.
  request.readonly = args.read_only;
  request.monitor = args.monitor;
  request.workspace = args.open_folders_as_workspace;
  request.session = args.open_session;
  request.lang = args.lang;
  request.udl = args.udl;
  request.line = args.line;
  request.column = args.column;
  request.position = args.position;
  // When no plugin can receive the message, it is left out and the files are still sent. A long
  // one is shortened, so it passes the length test in validate_request.
  if (args.plugin_message && !args.plugin_message->empty() && !args.no_plugin && notifications_ready)
    request.plugin_message = truncate_utf16(*args.plugin_message, kPluginMessageMaxUnits);
  // 6, 7.
  if (Status valid = validate_request(request); !valid) return valid;
  auto json = write_json_text(request);
  if (!json) return json.error();
  // The owner reads with the same limit, so a larger request would be refused there and this
  // process would wait in vain for its answer.
  if (json->size() > kRequestMaxBytes)
    return refused_request("La solicitud supera 1 MiB.");
  // 8.
  const std::string id = random_request_id();
  if (Status sent = publish_file(folder, id + ".request", *json, false); !sent) return sent;
  const std::string request_path = (fs::path(folder) / (id + ".request")).string();
  const std::string accepted_path = (fs::path(folder) / (id + ".accepted")).string();
  // 9. Wait for the answer; a termination signal withdraws the request.
  for (;;) {
    if (is_regular_not_link(accepted_path)) {
      ::unlink(accepted_path.c_str());
      return {};
    }
    // The wait also ends when the owner's folder is gone, as after it quits. Withdrawing the
    // request and the owner's rename compete for one file and just one can succeed: once it is
    // unlinked the owner cannot accept it, and if the rename came first, the second look below
    // finds the answer.
    if (Clock::now() - started >= 8s || !is_folder_not_link(folder) || termination_requested()) break;
    std::this_thread::sleep_for(20ms);
  }
  ::unlink(request_path.c_str());
  // The answer may have come with the signal: then it was handed over.
  if (is_regular_not_link(accepted_path)) {
    ::unlink(accepted_path.c_str());
    return {};
  }
  return no_answer();
}

std::vector<Args> take_open_requests(ProfileInstance& instance) {
  std::vector<Args> out;
  if (!instance.marker) return out;
  const std::string& folder = instance.marker->folder;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return out;
  // Requests beyond this number stay in the folder for the next call. Refused ones do not count
  // towards it.
  while (out.size() < kAcceptedPerTick) {
    dirent* e = ::readdir(dir);
    if (!e) break;
    std::string_view name = e->d_name;
    // The name must be 32 digits and the 8 characters of ".request", 40 in all, which leaves out
    // the lock file, the notifications file, temporary files and answers.
    if (name.size() != 32 + 8 || name.substr(32) != ".request" || !is_request_stem(name.substr(0, 32))) continue;
    std::string path = (fs::path(folder) / std::string(name)).string();
    auto bytes = read_bounded_file(path, kRequestMaxBytes);
    std::optional<Request> request;
    if (bytes)
      if (auto parsed = read_json_text<Request>(*bytes); parsed && validate_request(parsed.value()))
        request = std::move(parsed.value());
    if (!request) {
      // A sender withdraws its request after 8 seconds; one refused and
      // older than a minute has no sender left (a writer that crashed, a
      // file put there by hand), and would be read again at every tick.
      struct stat st{};
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
          ::time(nullptr) - st.st_mtime > kRefusedRequestSeconds)
        ::unlink(path.c_str());
      continue;
    }
    std::string accepted = (fs::path(folder) / (std::string(name.substr(0, 32)) + ".accepted")).string();
    // The rename is both the answer to the sender and the owner's claim, so it comes before the
    // request is passed on. It fails when the sender has withdrawn the request, which must then
    // not be opened.
    if (::rename(path.c_str(), accepted.c_str()) != 0) continue;
    out.push_back(args_from_request(*request, instance.marker->notifications_ready));
  }
  ::closedir(dir);
  return out;
}

Status copy_profile_xml_folders(const std::string& source, const std::string& target) {
  for (const char* name : {"userDefineLangs", "functionList"}) {
    fs::path from = fs::path(source) / name;
    fs::path to = fs::path(target) / name;
    if (!is_folder_not_link(from.string())) continue;
    std::error_code ec;
    // A source folder that cannot be opened is skipped without an error, so the start goes on
    // without its rules.
    fs::directory_iterator it(from, ec);
    if (ec) continue;
    if (fs::is_directory(fs::symlink_status(to, ec))) continue;  // copied before: left as it is
    if (::mkdir(to.c_str(), 0700) != 0 && errno != EEXIST) return system_failure(errno, to.string());
    ec.clear();
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return system_failure(ec.value(), from.string());
      auto status = it->symlink_status(ec);
      if (ec || fs::is_directory(status) || fs::is_symlink(status)) continue;
      std::string ext = it->path().extension().string();
      // The size counts the dot, and setting bit 0x20 turns a capital into its small letter: "X"
      // (0x58) becomes "x" (0x78), so ".XML" passes like ".xml".
      if (ext.size() != 4 || (ext[1] | 0x20) != 'x' || (ext[2] | 0x20) != 'm' || (ext[3] | 0x20) != 'l') continue;
      fs::copy_file(it->path(), to / it->path().filename(), fs::copy_options::overwrite_existing, ec);
      if (ec) return system_failure(ec.value(), it->path().string());
    }
  }
  return {};
}

Status copy_profile_tree(const std::string& source, const std::string& target) {
  std::error_code ec;
  fs::directory_iterator it(source, ec);
  if (ec) return system_failure(ec.value(), source);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return system_failure(ec.value(), source);
    std::string name = it->path().filename().string();
    // A copied marker would name the instance that runs on the source profile, and starts on the
    // copy would send their files there. The function calls itself for subfolders, so the names
    // are left out at every depth.
    if (name == kMarkerName || name == kOldMarkerName) continue;
    auto status = it->symlink_status(ec);
    if (ec || fs::is_symlink(status)) continue;
    fs::path to = fs::path(target) / name;
    if (fs::is_directory(status)) {
      if (Status made = make_private_folders(to.string()); !made) return made;
      if (Status copied = copy_profile_tree(it->path().string(), to.string()); !copied) return copied;
    } else if (fs::is_regular_file(status)) {
      fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
      if (ec) return system_failure(ec.value(), it->path().string());
    }
  }
  return {};
}

// Builds an instance on a temporary folder with the settings it is given, not those of the new
// folder. It claims no marker, so other starts cannot reach it and take_open_requests returns
// nothing for it.
Result<ProfileInstance> start_extra_instance(const std::string& source_profile, const Settings& settings) {
  auto made = make_runtime_folder(kExtraPrefix);
  if (!made) return made.error();
  const std::string* folder = &made->path;
  auto remove = [&] {
    std::error_code ec;
    fs::remove_all(*folder, ec);
  };
  OpenProfileResult opened = open_locked_profile(*folder);
  if (!opened.profile) {
    remove();
    return Failure{opened.error.text};
  }
  if (Status copied = copy_profile_xml_folders(source_profile, *folder); !copied) {
    remove();
    return copied.error();
  }
  ProfileInstance p;
  p.loaded = settings;
  p.folder = *folder;
  p.lock = std::move(opened.profile->lock);
  p.profile_path = source_profile;
  // Setting this makes close() delete the folder; profile_path still names the real profile, where
  // keep_extra_window_texts stores its texts.
  p.temp_folder = *folder;
  p.temp_folder_lock = std::move(made->lock);
  return p;
}

Settlement start_session_profile(const std::string& profile_folder, const Settings& settings, Args& args) {
  std::error_code ec;
  fs::path canonical = fs::canonical(args.paths.at(0), ec);
  if (ec) return system_failure(ec.value(), args.paths[0]);
  auto digest = hash_file_sha256(canonical.string());
  if (!digest) return digest.error();
  if (!*digest) return invalid_request();
  // The key covers the file's canonical path and the hash of its contents. The same unchanged file
  // finds its folder again, also through a link, while an edited or moved one gets a new folder.
  std::string keyed = canonical.string();
  keyed.append(reinterpret_cast<const char*>((*digest)->data()), (*digest)->size());
  const std::string key = sha256_hex(sha256_of_bytes(keyed));
  fs::path sessions = fs::path(profile_folder) / "sessions";
  fs::path folder = sessions / key;
  if (fs::is_symlink(fs::symlink_status(sessions, ec)) || fs::is_symlink(fs::symlink_status(folder, ec)))
    return invalid_request();
  args.open_session = true;
  // The folder of session profiles is the profile's own: private as well.
  if (Status made = make_profile_folder(sessions.string()); !made) return made.error();
  OpenProfileResult opened = open_locked_profile(folder.string());
  if (!opened.profile) {
    if (opened.error.kind != ProfileErrorKind::Busy) return Failure{opened.error.text};
    if (args.multi_inst || args.full_read_only != 0) {
      args.no_session = true;
      auto extra = start_extra_instance(profile_folder, settings);
      if (!extra) return extra.error();
      return std::move(*extra);
    }
    // The process that holds this folder was started for the same session file, so the request
    // carries no paths or options.
    if (Status sent = send_open_request(folder.string(), Args{}); !sent) return NotHandedOff{sent.error()};
    return HandedOff{};
  }
  // Settings saved in the session's own folder win over those of the profile.
  Settings in_use = fs::exists(folder / "config.json", ec) ? opened.profile->settings : settings;
  if (Status copied = copy_profile_xml_folders(profile_folder, folder.string()); !copied) return copied.error();
  // The saved session.json takes the place of the file named on the command line, whose path is
  // dropped so that it is not opened as well.
  if (in_use.session && is_regular_not_link((folder / "session.json").string())) args.paths.clear();
  // Claimed after the steps above, so a failure in one of them leaves no marker that names a
  // process about to end.
  auto marker = claim_instance(folder.string());
  if (!marker) return marker.error();
  ProfileInstance p;
  p.loaded = in_use;
  p.folder = folder.string();
  p.lock = std::move(opened.profile->lock);
  p.profile_path = profile_folder;
  p.marker = std::move(*marker);
  p.session_profile = true;
  return p;
}

// Tries the outcomes in a fixed order, and the first that fits ends the start. It may change args:
// a session start can clear the paths, and an extra instance made because a profile is busy sets
// no_session.
Settlement settle_profile_instance(Args& args) {
  // 1.
  std::string folder;
  if (args.profile_folder) {
    folder = *args.profile_folder;
  } else {
    auto resolved = resolve_profile_folder();
    if (!resolved) return resolved.error();
    folder = *resolved;
  }
  auto load = [&]() { return load_profile_settings(folder); };
  auto extra = [&](const Settings& settings) -> Settlement {
    auto instance = start_extra_instance(folder, settings);
    if (!instance) return instance.error();
    return std::move(*instance);
  };
  // 2. Quick print.
  if (args.quick_print) {
    // Printing takes an extra instance even when the profile is free, so it neither locks the
    // profile nor answers requests from other starts.
    auto settings = load();
    if (!settings) return settings.error();
    return extra(*settings);
  }
  // 3. A session file of its own.
  if (!args.no_session && args.paths.size() == 1 && is_regular_not_link(args.paths[0]) &&
      fs::is_directory(folder)) {
    auto settings = load();
    if (!settings) return settings.error();
    // A path classified as 1 counts as a session file, here and in step 6. This comes before the
    // profile is locked, so such a start leaves the main profile free for another process.
    if (settings->instances == 1 && (args.open_session || classify_by_extension(*settings, args.paths[0]) == 1))
      return start_session_profile(folder, *settings, args);
  }
  // 4.
  OpenProfileResult opened = open_locked_profile(folder);
  if (opened.profile) {
    // 5.
    auto marker = claim_instance(folder);
    if (!marker) return marker.error();
    ProfileInstance p;
    p.loaded = std::move(opened.profile->settings);
    p.folder = folder;
    p.lock = std::move(opened.profile->lock);
    p.profile_path = folder;
    p.marker = std::move(*marker);
    return p;
  }
  // Just Busy means that another process has the profile; other errors end the start, since there
  // would be nobody to hand the files to.
  if (opened.error.kind != ProfileErrorKind::Busy) return Failure{opened.error.text};
  // 6. Another process owns the profile.
  auto settings = load();
  if (!settings) return settings.error();
  bool session_asked = args.open_session;
  for (const auto& p : args.paths) session_asked = session_asked || classify_by_extension(*settings, p) == 1;
  // With instances at 2 a start on a busy profile becomes an extra instance; at 1 it does so when
  // a session is asked for. Other values hand the files over, unless multi_inst or full_read_only
  // is set.
  if (args.multi_inst || args.full_read_only != 0 || settings->instances == 2 ||
      (settings->instances == 1 && session_asked)) {
    args.no_session = true;
    return extra(*settings);
  }
  // NotHandedOff is kept apart from a plain failure, so the caller can tell an owner that was not
  // reached from a profile that could not be read.
  if (Status sent = send_open_request(folder, args); !sent) return NotHandedOff{sent.error()};
  return HandedOff{};
}

Status start_own_program(const std::vector<std::string>& arguments) {
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return system_failure(errno, "/proc/self/exe");
  // readlink writes no ending NUL; the buffer size passed to it is one less than the array so that
  // this byte has room.
  exe[n] = '\0';
  std::vector<std::string> args;
  args.reserve(arguments.size() + 1);
  args.emplace_back(exe);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so they are collected once that vector is
  // complete: adding to it later could move the strings and leave them dangling. The null pointer
  // after them ends the list for posix_spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno, so that value is what gets
  // reported.
  if (int error = ::posix_spawn(&pid, exe, nullptr, nullptr, argv.data(), environ); error != 0)
    return system_failure(error, exe);
  return {};
}

}  // namespace pellucor
