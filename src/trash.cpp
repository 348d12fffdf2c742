#include "src/trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "src/file_io.h"
#include "src/paths.h"

namespace pellucor {
namespace {

constexpr size_t kNameMax = 255;
constexpr std::string_view kInfoExtension = ".trashinfo";
// Names tried in one trash before the move is given up.
constexpr unsigned kMostNames = 10000;

// The trash chosen for one file: its `files` and `info` folders, open.
struct Trash {
  Trash(int files_fd, int info_fd, std::string where, std::optional<std::string> top)
      : files(files_fd), info(info_fd), folder(std::move(where)), top(std::move(top)) {}
  OwnedFd files, info;
  std::string folder;              // the trash's own folder, for messages
  std::optional<std::string> top;  // the folder a relative `Path=` starts from
};

Failure unusable_trash(const std::string& folder, const Failure& why) {
  return failure("La papelera " + display_path(folder) + " no se puede usar. " + why.text.es,
                 "The trash " + display_path(folder) + " cannot be used. " + why.text.en);
}

std::string parent_folder(const std::string& path) {
  const std::string parent = folder_of_path(path);
  return parent.empty() ? std::string("/") : parent;
}

// Opens the folder `name` in `parent` without following a link, making it
// (0700) when it is missing and `make` is on. -1 with errno set when it
// cannot be opened or is not this user's.
int open_own_folder(int parent, const std::string& name, bool make) {
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(parent, name.c_str(), flags);
  bool made = false;
  if (fd < 0 && errno == ENOENT && make) {
    if (::mkdirat(parent, name.c_str(), 0700) == 0) made = true;
    else if (errno != EEXIST) return -1;
    fd = ::openat(parent, name.c_str(), flags);
  }
  if (fd < 0) return -1;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  if (made) ::fchmod(fd, 0700);  // whatever the umask
  return fd;
}

// `files` and `info` in the trash folder open as `top`, made where missing.
Result<Trash> open_trash_folders(OwnedFd top, const std::string& where, std::optional<std::string> relative_to) {
  OwnedFd files(open_own_folder(top.fd, "files", true));
  if (!files) return unusable_trash(where, system_failure(errno, where + "/files"));
  OwnedFd info(open_own_folder(top.fd, "info", true));
  if (!info) return unusable_trash(where, system_failure(errno, where + "/info"));
  Trash trash(files.fd, info.fd, where, std::move(relative_to));
  files.fd = info.fd = -1;
  return trash;
}

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::optional<std::string> data_home() {
  std::string folder = xdg_base_folder("XDG_DATA_HOME", ".local/share");
  if (folder.empty()) return std::nullopt;
  return folder;
}

// The device of the path, or of the nearest folder above it that exists.
std::optional<dev_t> device_of_nearest(std::string path) {
  for (;;) {
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) return st.st_dev;
    if ((errno != ENOENT && errno != ENOTDIR) || path == "/") return std::nullopt;
    path = parent_folder(path);
  }
}

// The home trash, when the file's device is that of the home trash: none
// when it is not; a failure when it is but the trash cannot be used.
std::optional<Result<Trash>> home_trash(dev_t device) {
  const auto base = data_home();
  if (!base) return std::nullopt;
  const std::string where = *base + "/Trash";
  if (device_of_nearest(where) != device) return std::nullopt;
  if (Status made = make_private_folders(where); !made) return Result<Trash>(unusable_trash(where, made.error()));
  // The folders above it may be links the user made (a data folder on
  // another disk); the trash itself and its folders may not.
  OwnedFd top(::open(parent_folder(where).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!top) return Result<Trash>(unusable_trash(where, system_failure(errno, parent_folder(where))));
  OwnedFd trash(open_own_folder(top.fd, "Trash", true));
  if (!trash) return Result<Trash>(unusable_trash(where, system_failure(errno, where)));
  struct stat st{};
  if (::fstat(trash.fd, &st) != 0 || st.st_dev != device) return std::nullopt;
  return open_trash_folders(std::move(trash), where, std::nullopt);
}

// The top folder of the file system that holds `folder` (a canonical path).
std::string top_folder(std::string folder, dev_t device) {
  while (folder != "/") {
    const std::string up = parent_folder(folder);
    struct stat st{};
    if (::stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
    folder = up;
  }
  return folder;
}

// The trash of the file system whose top folder is `top`: $top/.Trash/$uid
// when $top/.Trash is a real folder with the sticky bit, else $top/.Trash-$uid.
Result<Trash> top_folder_trash(const std::string& top, dev_t device) {
  const std::string uid = std::to_string(::geteuid());
  const std::string base = top == "/" ? std::string() : top;
  OwnedFd root(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root) return system_failure(errno, top);
  const std::optional<std::string> relative_to = top == "/" ? std::nullopt : std::optional<std::string>(top);
  auto on_device = [device](int fd) {
    struct stat st{};
    return ::fstat(fd, &st) == 0 && st.st_dev == device;
  };
  struct stat shared{};
  if (::fstatat(root.fd, ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) != 0) {
    OwnedFd admin(::openat(root.fd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (admin) {
      OwnedFd mine(open_own_folder(admin.fd, uid, true));
      if (mine && on_device(mine.fd)) {
        auto trash = open_trash_folders(std::move(mine), base + "/.Trash/" + uid, relative_to);
        if (trash) return trash;
      }
    }
  }
  const std::string where = base + "/.Trash-" + uid;
  OwnedFd mine(open_own_folder(root.fd, ".Trash-" + uid, true));
  if (!mine) return unusable_trash(where, system_failure(errno, where));
  if (!on_device(mine.fd)) return unusable_trash(where, system_failure(EXDEV, where));
  return open_trash_folders(std::move(mine), where, relative_to);
}

// `Path=`'s form of a path: bytes other than letters, digits and "-._~/" as
// "%XX".
std::string escaped_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string deletion_date(std::time_t now) {
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The n-th name tried for `name` in the trash: the name itself, then with
// ".2", ".3", ... before its extension; cut (at a character) so that its
// info file's name fits.
std::string trash_name(const std::string& name, unsigned n) {
  const size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string::npos && dot != 0;
  std::string stem = has_extension ? name.substr(0, dot) : name;
  std::string tail = n == 1 ? std::string() : "." + std::to_string(n);
  tail += has_extension ? name.substr(dot) : std::string();
  const size_t room = kNameMax - kInfoExtension.size();
  if (stem.size() + tail.size() > room) {
    size_t cut = tail.size() < room ? room - tail.size() : 0;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
    if (stem.empty() && tail.size() > room) tail = "." + std::to_string(n);
  }
  return stem + tail;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Moves the file to `name` in the folder without replacing anything there.
int move_without_replacing(const std::string& path, int folder, const std::string& name) {
  if (::renameat2(AT_FDCWD, path.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system that cannot rename without replacing: a second name never
  // replaces one either.
  if (::linkat(AT_FDCWD, path.c_str(), folder, name.c_str(), 0) != 0) return -1;
  if (::unlink(path.c_str()) == 0) return 0;
  const int error = errno;
  ::unlinkat(folder, name.c_str(), 0);
  errno = error;
  return -1;
}

}  // namespace

Status move_file_to_trash(const std::string& path, std::time_t now) {
  if (path.empty() || path.front() != '/') return system_failure(EINVAL, path);
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return system_failure(errno, path);
  if (S_ISDIR(st.st_mode)) return system_failure(EISDIR, path);
  const std::string name = file_name_of_path(path);
  auto folder = canonical_path(parent_folder(path));
  if (name.empty() || !folder) return system_failure(EINVAL, path);
  const std::string original = (*folder == "/" ? std::string() : *folder) + "/" + name;

  std::optional<Result<Trash>> home = home_trash(st.st_dev);
  Result<Trash> chosen = home ? std::move(*home) : top_folder_trash(top_folder(*folder, st.st_dev), st.st_dev);
  if (!chosen) return chosen.error();
  Trash& trash = chosen.value();

  std::string recorded = original;
  if (trash.top) recorded = original.substr(trash.top->size() + 1);
  const std::string info_text =
      "[Trash Info]\nPath=" + escaped_path(recorded) + "\nDeletionDate=" + deletion_date(now) + "\n";
  for (unsigned n = 1; n <= kMostNames; ++n) {
    const std::string candidate = trash_name(name, n);
    const std::string info_name = candidate + std::string(kInfoExtension);
    // The info file comes first and claims the name: made only where none
    // is, so two moves at once never take the same one.
    OwnedFd info(::openat(trash.info.fd, info_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600));
    if (!info) {
      if (errno == EEXIST) continue;
      return unusable_trash(trash.folder, system_failure(errno, trash.folder + "/info/" + info_name));
    }
    if (!write_all(info.fd, info_text) || ::fsync(info.fd) != 0) {
      const int error = errno;
      ::unlinkat(trash.info.fd, info_name.c_str(), 0);
      return unusable_trash(trash.folder, system_failure(error, trash.folder + "/info/" + info_name));
    }
    if (move_without_replacing(path, trash.files.fd, candidate) == 0) return {};
    const int error = errno;
    ::unlinkat(trash.info.fd, info_name.c_str(), 0);
    if (error != EEXIST) return system_failure(error, path);
  }
  return unusable_trash(trash.folder, system_failure(EEXIST, trash.folder + "/files/" + name));
}

}  // namespace pellucor
