#include "src/file_io.h"
#include "src/utf8.h"
#include "src/workers.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace pellucor {
namespace {

Failure need_config_file() {
  return failure_es("Se requiere un archivo de configuración.");
}
Failure bad_path() { return failure_es("Ruta no válida"); }
// A file of the kernel (/proc, /sys) reports no size: it is read to its end,
// up to this much.
constexpr std::uint64_t kUnsizedReadCap = 64u << 20;
constexpr std::uint64_t kUnsizedFirstRead = 64u << 10;

bool ends_with_json(const std::string& path) {
  if (path.size() < 5) return false;
  std::string tail = path.substr(path.size() - 5);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".json";
}

Failure config_too_large(const std::string& path) {
  if (ends_with_json(path)) return failure_es("El archivo JSON supera los 8 MiB.");
  return failure_es("El archivo XML supera los 8 MiB.");
}

struct ErrnoText {
  int number;
  const char* es;
  const char* en;
};
const ErrnoText kErrnoTexts[] = {
    {ENOENT, "No existe el archivo o la carpeta", "No such file or directory"},
    {EACCES, "Permiso denegado", "Permission denied"},
    {EPERM, "Operación no permitida", "Operation not permitted"},
    {EEXIST, "El archivo ya existe", "File exists"},
    {ENOTDIR, "Una parte de la ruta no es una carpeta", "Not a directory"},
    {EISDIR, "Es una carpeta", "Is a directory"},
    {ENOSPC, "No queda espacio en el dispositivo", "No space left on device"},
    {EFBIG, "El archivo es demasiado grande", "File too large"},
    {EDQUOT, "Cuota de disco excedida", "Disk quota exceeded"},
    {EROFS, "Sistema de archivos de solo lectura", "Read-only file system"},
    {ENAMETOOLONG, "Nombre de archivo demasiado largo", "File name too long"},
    {ELOOP, "Demasiados niveles de enlaces simbólicos", "Too many levels of symbolic links"},
    {EIO, "Error de entrada/salida", "Input/output error"},
    {EBUSY, "Dispositivo o recurso ocupado", "Device or resource busy"},
    {EXDEV, "Enlace entre dispositivos distintos", "Invalid cross-device link"},
    {EMFILE, "Demasiados archivos abiertos", "Too many open files"},
    {ENOEXEC, "No es un programa ejecutable", "Exec format error"},
    {ETXTBSY, "El programa está abierto para escritura", "Text file busy"},
    {E2BIG, "La lista de argumentos es demasiado larga", "Argument list too long"},
    {ENOMEM, "No hay memoria suficiente", "Cannot allocate memory"},
};

using Fd = OwnedFd;

ssize_t read_retrying(int fd, char* buf, std::size_t n) {
  for (;;) {
    ssize_t got = ::read(fd, buf, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), 1u << 30));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::string random_suffix() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[6];
  std::size_t got = 0;
  while (got < sizeof raw) {
    ssize_t n = getrandom(raw + got, sizeof raw - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  std::string out;
  for (unsigned char c : raw) out.push_back(alphabet[c % 62]);
  return out;
}

// The process's file-creation mask, read without changing it (umask() would
// race with other threads creating files).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// rename() that fails when the destination exists.
int rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without the flag: a hard link cannot replace either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  return -1;
}

void sync_folder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.fd);
}

// Decodes one UTF-8 sequence at i; a bad one yields U+FFFD and one byte.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return ++i, c;
  int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > s.size() || !is_utf8(s.substr(i, static_cast<std::size_t>(len)))) return ++i, U'\uFFFD';
  char32_t cp = c & (0x7F >> len);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
  i += static_cast<std::size_t>(len);
  return cp;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string trim(std::u32string s) {
  std::size_t a = 0, b = s.size();
  while (a < b && is_white_space(s[a])) ++a;
  while (b > a && is_white_space(s[b - 1])) --b;
  return s.substr(a, b - a);
}

}  // namespace

Failure system_failure(int error_number, std::string_view path) {
  std::string es, en;
  for (const auto& t : kErrnoTexts) {
    if (t.number == error_number) {
      es = t.es;
      en = t.en;
    }
  }
  if (en.empty()) {
    char buf[256];
    const char* msg = strerror_r(error_number, buf, sizeof buf);
    es = en = msg;
  }
  if (!path.empty()) {
    es += ": " + display_path(path);
    en += ": " + display_path(path);
  }
  Failure f = failure(std::move(es), std::move(en));
  f.os_error = error_number;
  return f;
}

Failure naming_file(const std::string& path, Failure error) {
  const std::string shown = display_path(path);
  auto name = [&](std::string& text) {
    if (text.find(shown) == std::string::npos) text = shown + " \u00B7 " + text;
  };
  name(error.text.es);
  name(error.text.en);
  return error;
}

Failure not_regular_failure(const std::string& path) {
  return failure("No es un archivo normal: " + display_path(path), "Not a regular file: " + display_path(path));
}

namespace {

// Reads from an open descriptor until its end or `cap` bytes; `size_hint`
// sizes the first buffer.
Result<std::string> read_up_to(int fd, const std::string& path, std::uint64_t cap, std::uint64_t size_hint) {
  std::string out;
  // A buffer that finds no room is a failure of this read, not of the program.
  auto grow = [&](std::uint64_t size) {
    try {
      out.resize(static_cast<std::size_t>(size));
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  if (!grow(std::min(std::max<std::uint64_t>(size_hint, 1), cap))) return no_room_to_read(path);
  std::size_t have = 0;
  while (have < cap) {
    if (have == out.size() && !grow(std::min<std::uint64_t>(out.size() * 2, cap))) return no_room_to_read(path);
    ssize_t got = read_retrying(fd, out.data() + have, out.size() - have);
    if (got < 0) return system_failure(errno, path);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  out.resize(have);
  return out;
}

// The configuration read of an opened file: regular, at most 8 MiB.
Result<std::string> read_opened_config(int fd, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return need_config_file();
  auto bytes = read_up_to(fd, path, kConfigFileMaxBytes + 1, static_cast<std::uint64_t>(st.st_size) + 1);
  if (bytes && bytes->size() > kConfigFileMaxBytes) return config_too_large(path);
  return bytes;
}

Failure profile_link_refused(const std::string& path) {
  return failure("Se rechaza " + display_path(path) +
                     ": es un enlace simbólico que no lleva a un archivo normal de este usuario.",
                 display_path(path) + " is refused: it is a symbolic link that does not lead to a regular file of "
                                      "this user.");
}

// Where a profile file that is a symbolic link leads: a regular file of this
// user, else the refusal that names the link.
Result<std::string> profile_link_target(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return profile_link_refused(path);
  std::string target = resolved;
  std::free(resolved);
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    return profile_link_refused(path);
  return target;
}

}  // namespace

Result<std::string> read_config_file(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOFOLLOW: a link
  // is refused like a folder or a device.
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!f) {
    if (errno == ELOOP) return need_config_file();
    return system_failure(errno, path);
  }
  return read_opened_config(f.fd, path);
}

Result<std::string> read_profile_file(const std::string& path, bool size_capped) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return system_failure(errno, path);
  if (!S_ISLNK(st.st_mode)) {
    if (size_capped) return read_config_file(path);
    return read_whole_file(path);
  }
  auto target = profile_link_target(path);
  if (!target) return target.error();
  Fd f(::open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!f) return errno == ELOOP ? profile_link_refused(path) : system_failure(errno, path);
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  // Checked again on what was opened: the target may have been swapped since.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return profile_link_refused(path);
  if (size_capped) return read_opened_config(f.fd, path);
  return read_up_to(f.fd, path, static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_size));
}

namespace {
// The file a write of the profile replaces: the path, or the file a link of
// this user leads to (the link stays).
Result<std::string> profile_write_target(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return profile_link_target(path);
  return path;
}
}  // namespace

Status write_profile_file(const std::string& path, std::string_view bytes) {
  auto target = profile_write_target(path);
  if (!target) return target.error();
  return write_file_atomically(*target, bytes, ExpectedDisk::unchecked(), kPrivateFileMode);
}

Status write_profile_file_from(const std::string& path, const FileProducer& produce) {
  auto target = profile_write_target(path);
  if (!target) return target.error();
  return write_file_atomically_from(*target, produce, ExpectedDisk::unchecked(), kPrivateFileMode);
}

std::string folder_of_path(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

Status make_private_folders(const std::string& folder) {
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0) {
      // A folder that is there may answer otherwise (no right to write in
      // the one above it).
      const int error = errno;
      struct stat st{};
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return system_failure(error == EEXIST ? ENOTDIR : error, part);
    }
    if (end == std::string::npos) return {};
  }
}

std::string file_name_of_path(const std::string& path) {
  auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name == "." || name == ".." ? std::string() : name;
}

bool is_read_only_mode(unsigned mode, const std::string& path) {
  if ((mode & 0222) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

WriteTarget judge_write_target(const std::string& path, struct stat* seen) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return WriteTarget::Absent;
  if (seen) *seen = st;
  if (!S_ISREG(st.st_mode)) return WriteTarget::NotRegular;
  return is_read_only_mode(st.st_mode, path) ? WriteTarget::ReadOnly : WriteTarget::Writable;
}

Failure not_writable_failure(const std::string& path) {
  return naming_file(path, failure_es(kNotWritableTarget));
}

Result<std::string> canonical_path(const std::string& path) {
  if (path.empty()) return system_failure(ENOENT, path);
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return system_failure(errno, path);
  std::string out = resolved;
  std::free(resolved);
  return out;
}

Result<FilePrefix> read_file_prefix(const std::string& path, std::optional<std::uint64_t> limit) {
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!f) return system_failure(errno, path);
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (S_ISDIR(st.st_mode)) return system_failure(EISDIR, path);
  if (!S_ISREG(st.st_mode)) return not_regular_failure(path);
  // The size the file has now: a file that grows while it is read (a log) is
  // not followed past it.
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t cap = size ? size : kUnsizedReadCap;
  if (limit) cap = std::min(cap, *limit);
  // A file that reports no size (an empty one, or one of the kernel's) is
  // read into a buffer that grows as it fills, not into the whole cap.
  auto bytes = read_up_to(f.fd, path, cap, size ? cap : kUnsizedFirstRead);
  if (!bytes) return bytes.error();
  FilePrefix out;
  out.bytes = std::move(*bytes);
  if (::fstat(f.fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > out.bytes.size())
    out.left_out = static_cast<std::uint64_t>(st.st_size) - out.bytes.size();
  return out;
}

Failure no_room_to_read(const std::string& path) {
  return failure("No hay memoria suficiente para leer " + display_path(path) + ".",
                 "There is not enough memory to read " + display_path(path) + ".");
}

Result<std::string> read_whole_file(const std::string& path) {
  auto read = read_file_prefix(path, std::nullopt);
  if (!read) return read.error();
  return std::move(read->bytes);
}

Result<std::optional<Sha256>> hash_file_sha256(const std::string& path) {
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!f) {
    if (errno == ENOENT) return std::optional<Sha256>{};
    return system_failure(errno, path);
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return not_regular_failure(path);
  Sha256Stream sha;
  char buf[8192];
  for (;;) {
    ssize_t got = read_retrying(f.fd, buf, sizeof buf);
    if (got < 0) return system_failure(errno, path);
    if (got == 0) break;
    sha.update(std::string_view(buf, static_cast<std::size_t>(got)));
  }
  return std::optional<Sha256>(finish_sha256(sha));
}

namespace {

constexpr std::string_view kTempMark = ".pellucor-";
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::size_t kTempRandom = 6;
constexpr std::size_t kNameMax = 255;

// The start of the temporary names of a target: "." and as much of the
// target's name as leaves room for ".pellucor-XXXXXX.tmp".
std::string temp_prefix(const std::string& name) {
  std::size_t room = kNameMax - 1 - kTempMark.size() - kTempRandom - kTempEnd.size();
  return "." + name.substr(0, room) + std::string(kTempMark);
}

// Whether `entry` is a temporary name this layer makes: `prefix` (when
// given; else "." and a name), six letters or digits, ".tmp".
bool is_temp_name(std::string_view entry, std::string_view prefix = {}) {
  const std::size_t tail = kTempRandom + kTempEnd.size();
  if (entry.size() < tail || entry.substr(entry.size() - kTempEnd.size()) != kTempEnd) return false;
  if (prefix.empty()) {
    const std::size_t mark = entry.size() - tail;
    if (mark < 1 + 1 + kTempMark.size() || entry[0] != '.' ||
        entry.substr(mark - kTempMark.size(), kTempMark.size()) != kTempMark)
      return false;
  } else if (entry.size() != prefix.size() + tail || entry.substr(0, prefix.size()) != prefix) {
    return false;
  }
  for (char c : entry.substr(entry.size() - tail, kTempRandom))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string in_folder(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "/" : folder + "/") + name;
}

// A file as the save that made it knows it: its device and inode, and its
// birth time where the file system keeps one (an inode number is soon given
// to a new file once the old one is removed).
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  std::int64_t born_seconds = 0;  // 0 and 0: not known
  std::uint32_t born_nanoseconds = 0;
  bool same_as(const FileIdentity& other) const {
    const bool born_known = (born_seconds || born_nanoseconds) && (other.born_seconds || other.born_nanoseconds);
    return device == other.device && inode == other.inode &&
           (!born_known || (born_seconds == other.born_seconds && born_nanoseconds == other.born_nanoseconds));
  }
};

std::optional<FileIdentity> identity_of(int fd) {
  struct statx sx {};
  FileIdentity id;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) == 0) {
    id.device = static_cast<std::uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    id.inode = sx.stx_ino;
    if (sx.stx_mask & STATX_BTIME) {
      id.born_seconds = sx.stx_btime.tv_sec;
      id.born_nanoseconds = sx.stx_btime.tv_nsec;
    }
    return id;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

// What became of a temporary file a save may have left.
enum class TempFate { Removed, Held, Other };

// Removes the temporary file `name` of the open folder when it is a regular
// file of this user (with `made`, still the very file a save of ours made)
// that no running save holds: each save keeps a lock on its own, and a
// cleaner removes a file only while it holds that lock itself.
TempFate remove_unheld_temp(int dfd, const std::string& name, const std::optional<FileIdentity>& made = std::nullopt) {
  Fd f(::openat(dfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!f) return TempFate::Other;
  struct stat opened, listed;
  if (::fstat(f.fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) return TempFate::Other;
  if (made) {
    const auto now = identity_of(f.fd);
    if (!now || !made->same_as(*now)) return TempFate::Other;
  }
  if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) return TempFate::Held;  // a save in progress
  if (::fstatat(dfd, name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0 || listed.st_dev != opened.st_dev ||
      listed.st_ino != opened.st_ino)
    return TempFate::Other;
  return ::unlinkat(dfd, name.c_str(), 0) == 0 ? TempFate::Removed : TempFate::Other;
}

// Removes the temporary files earlier saves left behind when they were cut
// short: our names only (`prefix`, the start of a target's, and six letters
// or digits; without one, those of any target), regular files of this
// user, and only those no running save holds. Whether any such file was
// there, removed or held.
bool remove_stale_temps(const std::string& folder, const std::string& prefix, const std::string& own) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  const int dfd = ::dirfd(dir);
  bool found = false;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (is_temp_name(name, prefix) && name != own) found = remove_unheld_temp(dfd, name) != TempFate::Other || found;
  }
  ::closedir(dir);
  return found;
}

// The folders last found without any temporary file of ours, with the time
// their entries last changed then: a folder whose entries have not changed
// since holds none (a new file changes that time), so that opening many
// files of one folder lists it once. A folder where one was held or removed
// is listed again next time: a save that held one may be killed later.
struct SweptFolder {
  dev_t device;
  ino_t inode;
  struct timespec changed;
};
std::mutex swept_mutex;
std::vector<SweptFolder> swept_folders;  // the most recent last
constexpr std::size_t kSweptFoldersKept = 32;

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Removes what saves cut short left in the folder of a file about to be read.
void remove_stale_temps_in(const std::string& folder) {
  struct stat before, after;
  if (::stat(folder.c_str(), &before) != 0) return;
  {
    std::lock_guard<std::mutex> lock(swept_mutex);
    for (const SweptFolder& f : swept_folders)
      if (f.device == before.st_dev && f.inode == before.st_ino && same_time(f.changed, before.st_mtim)) return;
  }
  const bool found = remove_stale_temps(folder, {}, {});
  if (found || ::stat(folder.c_str(), &after) != 0 || after.st_dev != before.st_dev ||
      after.st_ino != before.st_ino || !same_time(after.st_mtim, before.st_mtim))
    return;
  std::lock_guard<std::mutex> lock(swept_mutex);
  std::erase_if(swept_folders, [&](const SweptFolder& f) { return f.device == before.st_dev && f.inode == before.st_ino; });
  if (swept_folders.size() >= kSweptFoldersKept) swept_folders.erase(swept_folders.begin());
  swept_folders.push_back({before.st_dev, before.st_ino, before.st_mtim});
}

// Locks a temporary file just made as its save's own. False when a cleaner
// of saves cut short took it first (it holds the lock, or has removed the
// file): the save then makes another. A file system without locks leaves
// it unlocked.
bool lock_new_temp(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
  struct stat st;
  return ::fstat(fd, &st) != 0 || st.st_nlink > 0;
}

// Copies the extended attributes (ACLs among them) of the file at `from` onto
// the open file; false when one cannot be carried over.
bool copy_extended_attributes(const std::string& from, int to) {
  ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  if (size == 0) return true;
  std::vector<char> names(static_cast<std::size_t>(size));
  size = ::llistxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(length));
    length = ::lgetxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(length), 0) != 0) return false;
  }
  return true;
}

// Whether the new file can take the replaced file's place without changing
// who it belongs to and what it carries: owner, group, extended attributes.
bool takes_identity(const struct stat& target, const std::string& path, int temp) {
  if ((target.st_uid != ::geteuid() || target.st_gid != ::getegid()) && ::fchown(temp, target.st_uid, target.st_gid) != 0)
    return false;
  return copy_extended_attributes(path, temp);
}

bool pwrite_all(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    ssize_t put = ::pwrite(fd, bytes.data(), std::min<std::size_t>(bytes.size(), 1u << 30), at);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    at += put;
  }
  return true;
}

// Copies one open file from `from_at` to its end into another at `to_at`,
// feeding each block to `sha` when given; the number of bytes copied.
Result<std::uint64_t> copy_file_bytes(int from, off_t from_at, const std::string& from_path, int to, off_t to_at,
                                      const std::string& to_path, Sha256Stream* sha) {
  char buf[65536];
  std::uint64_t copied = 0;
  for (;;) {
    ssize_t got = ::pread(from, buf, sizeof buf, from_at + static_cast<off_t>(copied));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return system_failure(errno, from_path);
    if (got == 0) return copied;
    std::string_view chunk(buf, static_cast<std::size_t>(got));
    if (sha) sha->update(chunk);
    if (!pwrite_all(to, chunk, to_at + static_cast<off_t>(copied))) return system_failure(errno, to_path);
    copied += static_cast<std::uint64_t>(got);
  }
}

// The digest of an open file from `at` to its end.
Result<Sha256> hash_open_file(int fd, off_t at, const std::string& path) {
  Sha256Stream sha;
  char buf[65536];
  for (;;) {
    ssize_t got = ::pread(fd, buf, sizeof buf, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return system_failure(errno, path);
    if (got == 0) return finish_sha256(sha);
    sha.update(std::string_view(buf, static_cast<std::size_t>(got)));
    at += got;
  }
}

// ---- the journal of a save in place ----
//
// A file rewritten in place first has its current bytes copied into a
// journal beside it, ".<name>.pellucor-journal": a header, then those bytes.
// The journal is synced before it takes that name, and removed only once the
// new bytes are synced, so that at every instant the file or the journal
// holds a whole version. The header tells the old version from the new one
// (size and digest of each) and names the file (its name, device and inode).

constexpr std::string_view kJournalEnd = ".pellucor-journal";
constexpr char kJournalMagic[16] = {'P', 'E', 'L', 'L', 'U', 'C', 'O', 'R', '-', 'J', 'O', 'U', 'R', 'N', 'A', 'L'};
constexpr std::uint32_t kJournalVersion = 1;

struct JournalHeader {
  std::uint64_t old_size = 0;
  Sha256 old_sha{};
  std::uint64_t new_size = 0;
  Sha256 new_sha{};
  std::uint64_t device = 0, inode = 0;
  std::string name;
};

// magic, version, name length, old size, old digest, new size, new digest, device, inode
constexpr std::size_t kJournalFixed = 16 + 4 + 4 + 8 + 32 + 8 + 32 + 8 + 8;

std::size_t journal_header_size(const std::string& name) { return kJournalFixed + name.size(); }

std::string journal_name(const std::string& name) {
  return "." + name.substr(0, kNameMax - 1 - kJournalEnd.size()) + std::string(kJournalEnd);
}

// The journal lies beside the name that was saved; a file with other hard
// links may be opened next through another of them, in another folder too.
// So, while a save in place runs, a marker named by the file's device and
// inode, in a private folder of the profile, holds the journal's path.
std::mutex marker_folder_mutex;
std::string marker_folder;

std::string journal_marker(std::uint64_t device, std::uint64_t inode) {
  std::lock_guard<std::mutex> lock(marker_folder_mutex);
  if (marker_folder.empty()) return {};
  return in_folder(marker_folder, std::to_string(device) + "-" + std::to_string(inode));
}

// Written and synced before the file's new bytes, so that it is there
// whenever the journal may be needed; without one (no folder, no room) the
// saved name alone finds the journal.
void put_journal_marker(std::uint64_t device, std::uint64_t inode, const std::string& journal) {
  const std::string marker = journal_marker(device, inode);
  if (marker.empty()) return;
  const std::string folder = folder_of_path(marker);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  std::error_code ec;
  const std::string where = std::filesystem::absolute(journal, ec).string();
  if (ec) return;
  const std::string temp = marker + ".new";
  Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!out || !pwrite_all(out.fd, where, 0) || ::fsync(out.fd) != 0 || ::rename(temp.c_str(), marker.c_str()) != 0) {
    ::unlink(temp.c_str());
    return;
  }
  sync_folder(folder);
}

void drop_journal_marker(std::uint64_t device, std::uint64_t inode) {
  if (const std::string marker = journal_marker(device, inode); !marker.empty()) ::unlink(marker.c_str());
}

// The journal path a marker of this user holds for the file, if any.
std::optional<std::string> journal_by_marker(std::uint64_t device, std::uint64_t inode) {
  const std::string marker = journal_marker(device, inode);
  if (marker.empty()) return std::nullopt;
  Fd in(::open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  struct stat st;
  if (!in || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size <= 0 ||
      st.st_size > 8192)
    return std::nullopt;
  std::string path(static_cast<std::size_t>(st.st_size), '\0');
  if (::pread(in.fd, path.data(), path.size(), 0) != static_cast<ssize_t>(path.size())) return std::nullopt;
  return path;
}

// ---- the markers of temporary files ----
//
// A temporary file lies beside the file it becomes, which the next start
// does not know. So, while a save runs, a marker in another private folder
// of the profile names its temporary file: "<device> <inode> <birth seconds>
// <birth nanoseconds> <path>". The save holds a lock on the marker as on its
// temporary file, and removes both at its end; a save cut short leaves them,
// and the next start removes the temporary file the marker names when it is
// still that very file and no save holds it.
std::string temp_marker_folder;  // guarded by marker_folder_mutex

std::string temp_markers() {
  std::lock_guard<std::mutex> lock(marker_folder_mutex);
  return temp_marker_folder;
}

// The marker of one running save, when the folder is set and has room.
class TempMarker {
 public:
  TempMarker(const std::string& temp, int temp_fd) {
    const std::string folder = temp_markers();
    if (folder.empty()) return;
    const auto made = identity_of(temp_fd);
    std::error_code ec;
    const std::string where = std::filesystem::absolute(temp, ec).string();
    if (!made || ec || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) return;
    const std::string text = std::to_string(made->device) + " " + std::to_string(made->inode) + " " +
                             std::to_string(made->born_seconds) + " " + std::to_string(made->born_nanoseconds) + " " +
                             where;
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::string marker = in_folder(folder, random_suffix());
      Fd out(::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
      if (!out && errno == EEXIST) continue;
      if (!out) return;
      // Locked before it is written, as a temporary file is.
      if (!lock_new_temp(out.fd)) continue;
      if (!pwrite_all(out.fd, text, 0)) {
        ::unlink(marker.c_str());
        return;
      }
      path_ = std::move(marker);
      fd_ = out.fd;
      out.fd = -1;
      return;
    }
  }
  ~TempMarker() {
    if (!path_.empty()) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  TempMarker(const TempMarker&) = delete;
  TempMarker& operator=(const TempMarker&) = delete;

 private:
  std::string path_;
  int fd_ = -1;  // holds the marker's lock
};

// What a marker of a save no longer running names: its temporary file is
// removed when it is still the file that save made and no save holds it.
TempFate settle_marked_temp(const std::string& text) {
  std::uint64_t numbers[4] = {};
  std::size_t at = 0;
  for (std::uint64_t& number : numbers) {
    const std::size_t space = text.find(' ', at);
    if (space == std::string::npos || space == at) return TempFate::Other;
    for (; at < space; ++at) {
      if (!std::isdigit(static_cast<unsigned char>(text[at]))) return TempFate::Other;
      number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    ++at;
  }
  FileIdentity made;
  made.device = numbers[0];
  made.inode = numbers[1];
  made.born_seconds = static_cast<std::int64_t>(numbers[2]);
  made.born_nanoseconds = static_cast<std::uint32_t>(numbers[3]);
  const std::string path = text.substr(at);
  const std::string name = file_name_of_path(path), folder = folder_of_path(path);
  if (path.empty() || path[0] != '/' || !is_temp_name(name)) return TempFate::Other;
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  if (!dir) return TempFate::Other;
  return remove_unheld_temp(dir.fd, name, made);
}

template <class T>
void put_number(std::string& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

template <class T>
T take_number(std::string_view& in) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(sizeof(T));
  return static_cast<T>(value);
}

std::string encode_journal_header(const JournalHeader& h) {
  std::string out(kJournalMagic, sizeof kJournalMagic);
  put_number<std::uint32_t>(out, kJournalVersion);
  put_number<std::uint32_t>(out, static_cast<std::uint32_t>(h.name.size()));
  put_number<std::uint64_t>(out, h.old_size);
  out.append(reinterpret_cast<const char*>(h.old_sha.data()), h.old_sha.size());
  put_number<std::uint64_t>(out, h.new_size);
  out.append(reinterpret_cast<const char*>(h.new_sha.data()), h.new_sha.size());
  put_number<std::uint64_t>(out, h.device);
  put_number<std::uint64_t>(out, h.inode);
  out += h.name;
  return out;
}

// The header of an open journal of `file_size` bytes, none when the file is
// no journal of this layout.
std::optional<JournalHeader> read_journal_header(int fd, std::uint64_t file_size) {
  std::string fixed(kJournalFixed, '\0');
  if (file_size < kJournalFixed || ::pread(fd, fixed.data(), fixed.size(), 0) != static_cast<ssize_t>(fixed.size()))
    return std::nullopt;
  std::string_view in(fixed);
  if (in.substr(0, sizeof kJournalMagic) != std::string_view(kJournalMagic, sizeof kJournalMagic)) return std::nullopt;
  in.remove_prefix(sizeof kJournalMagic);
  if (take_number<std::uint32_t>(in) != kJournalVersion) return std::nullopt;
  const auto name_size = take_number<std::uint32_t>(in);
  JournalHeader h;
  h.old_size = take_number<std::uint64_t>(in);
  std::memcpy(h.old_sha.data(), in.data(), h.old_sha.size());
  in.remove_prefix(h.old_sha.size());
  h.new_size = take_number<std::uint64_t>(in);
  std::memcpy(h.new_sha.data(), in.data(), h.new_sha.size());
  in.remove_prefix(h.new_sha.size());
  h.device = take_number<std::uint64_t>(in);
  h.inode = take_number<std::uint64_t>(in);
  if (name_size > kNameMax || file_size != kJournalFixed + name_size + h.old_size) return std::nullopt;
  h.name.resize(name_size);
  if (::pread(fd, h.name.data(), name_size, static_cast<off_t>(kJournalFixed)) != static_cast<ssize_t>(name_size))
    return std::nullopt;
  return h;
}

Failure journal_kept_failure(const std::string& path, const std::string& journal, const std::string& why_es,
                             const std::string& why_en) {
  return failure("Un guardado interrumpido dejó " + display_path(path) + " a medio escribir y no se pudo restaurar (" +
                     why_es + "). La versión anterior completa está en " + display_path(journal) + ".",
                 "An interrupted save left " + display_path(path) + " half written and it could not be put back (" +
                     why_en + "). The whole previous version is in " + display_path(journal) + ".");
}

// Copies the journal's version over the file and syncs it.
Status put_back_from_journal(int journal, std::size_t header_size, int file, std::uint64_t size,
                             const std::string& journal_path, const std::string& path) {
  auto copied = copy_file_bytes(journal, static_cast<off_t>(header_size), journal_path, file, 0, path, nullptr);
  if (!copied) return copied.error();
  if (*copied != size) return system_failure(EIO, journal_path);
  if (::ftruncate(file, static_cast<off_t>(size)) != 0 || ::fsync(file) != 0) return system_failure(errno, path);
  return {};
}

constexpr std::uint64_t kWriteBackStep = 8u << 20;
constexpr std::uint64_t kReleaseAsideSize = 8u << 20;

// The file at `path` opened for reading when it is still the one seen.
std::unique_ptr<OwnedFd> hold_replaced(const std::string& path, const struct stat& seen) {
  auto held = std::make_unique<OwnedFd>(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  struct stat st;
  if (!*held || ::fstat(held->fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) return nullptr;
  return held;
}

// Lets a replaced file go on a short-lived thread: freeing the blocks of a
// large file takes a while, and nothing waits for it. Without a thread it is
// let go here.
void release_aside(std::unique_ptr<OwnedFd> held) {
  if (!held) return;
  std::shared_ptr<OwnedFd> fd(std::move(held));
  std::thread t;
  if (spawn_named_thread("ostrel-release", [fd = std::move(fd)]() mutable { fd.reset(); }, t)) t.detach();
}

bool matches_expectation(const ExpectedDisk& expected, const std::optional<Sha256>& on_disk) {
  if (expected.kind == ExpectedDisk::Kind::Unchecked) return true;
  return on_disk ? expected.kind == ExpectedDisk::Kind::Digest && *on_disk == expected.digest
                 : expected.kind == ExpectedDisk::Kind::Absent;
}

// Rewrites the file itself, so that its hard links, owner, group and
// extended attributes stay: its current bytes go first into its journal
// (synced, then published under the journal's name), then the new bytes over
// the file (synced); the journal goes last. When the rewrite fails the old
// bytes are put back; when even that fails, the journal keeps them and the
// error says where. A journal left by an earlier save cut short is settled
// first (settle_interrupted_save).
Status write_in_place(const std::string& path, const struct stat& seen, std::string_view bytes,
                      const ExpectedDisk& expected, std::optional<unsigned> mode_wanted, int temp_fd,
                      const std::string& temp, bool& keep_temp) {
  Fd target(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!target) return system_failure(errno, path);
  struct stat st;
  if (::fstat(target.fd, &st) != 0) return system_failure(errno, path);
  if (st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) return changed_on_disk_failure();

  // The copy, hashed on the way for the check.
  JournalHeader header;
  header.name = file_name_of_path(path);
  const std::size_t header_size = journal_header_size(header.name);
  if (::ftruncate(temp_fd, 0) != 0) return system_failure(errno, path);
  Sha256Stream sha;
  auto copied = copy_file_bytes(target.fd, 0, path, temp_fd, static_cast<off_t>(header_size), path, &sha);
  if (!copied) return copied.error();
  header.old_sha = finish_sha256(sha);
  if (!matches_expectation(expected, header.old_sha)) return changed_on_disk_failure();
  header.old_size = *copied;
  header.new_size = bytes.size();
  header.new_sha = sha256_of_bytes(bytes);
  header.device = static_cast<std::uint64_t>(st.st_dev);
  header.inode = static_cast<std::uint64_t>(st.st_ino);
  if (!pwrite_all(temp_fd, encode_journal_header(header), 0) || ::fsync(temp_fd) != 0)
    return system_failure(errno, path);

  const std::string folder = folder_of_path(path).empty() ? "." : folder_of_path(path);
  const std::string journal = in_folder(folder, journal_name(header.name));
  if (rename_no_replace(temp, journal) != 0) {
    if (errno != EEXIST) return system_failure(errno, path);
    // A journal of a save cut short: settled (the file put back or found
    // whole), and then the file must still be the one the caller saw.
    auto settled = settle_interrupted_save(path);
    if (!settled) return settled.error();
    if (*settled == InterruptedSave::Restored) return changed_on_disk_failure();
    if (rename_no_replace(temp, journal) != 0)
      return failure("Otro guardado de este archivo está en curso: " + display_path(path),
                     "Another save of this file is under way: " + display_path(path));
  }
  keep_temp = true;  // it is the journal now
  sync_folder(folder);
  put_journal_marker(header.device, header.inode, journal);
  auto drop_journal = [&] {
    ::unlink(journal.c_str());
    sync_folder(folder);
    drop_journal_marker(header.device, header.inode);
  };

  auto settle = [&](std::uint64_t size) {
    return ::ftruncate(target.fd, static_cast<off_t>(size)) == 0 && ::fsync(target.fd) == 0;
  };
  if (!pwrite_all(target.fd, bytes, 0) || !settle(bytes.size())) {
    Failure failed = system_failure(errno, path);
    if (put_back_from_journal(temp_fd, header_size, target.fd, header.old_size, journal, path)) {
      drop_journal();
      return failed;
    }
    return failure(failed.text.es + ". La versión anterior está en " + display_path(journal),
                   failed.text.en + ". The previous version is in " + display_path(journal));
  }
  drop_journal();
  if (mode_wanted && (st.st_mode & 0777) != (*mode_wanted & 0777))
    (void)::fchmod(target.fd, static_cast<mode_t>(*mode_wanted & 0777));  // only its owner may
  return {};
}

}  // namespace

bool FileOut::append(std::string_view bytes) {
  if (error_) return false;
  if (!pwrite_all(fd_, bytes, static_cast<off_t>(size_))) {
    error_ = errno;
    return false;
  }
  size_ += bytes.size();
  // A large file is sent to the disk while the rest is still being made, so
  // that the sync before the rename finds little left to write.
  if (size_ - flushing_from_ >= kWriteBackStep) {
    (void)::sync_file_range(fd_, static_cast<off_t>(flushing_from_), static_cast<off_t>(size_ - flushing_from_),
                            SYNC_FILE_RANGE_WRITE);
    flushing_from_ = size_;
  }
  return true;
}

bool FileOut::cut(std::uint64_t size) {
  if (error_) return false;
  if (size < size_ && ::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    error_ = errno;
    return false;
  }
  size_ = std::min(size_, size);
  return true;
}

Failure FileOut::failure() const { return system_failure(error_ ? error_ : EIO, path_); }

namespace {

// The bytes given whole, or made by a producer into the temporary file.
Status write_atomically(const std::string& path, std::string_view bytes, const FileProducer* produce,
                        const ExpectedDisk& expected, std::optional<unsigned> mode_wanted) {
  // The program does not end while a write is between its temporary and its rename.
  FileWriteScope writing;
  if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos) return bad_path();
  const std::string name = file_name_of_path(path);
  if (name.empty()) return bad_path();
  std::string folder = folder_of_path(path);
  if (folder.empty()) folder = ".";

  // 1. A new temporary file beside the target, never an existing one; named
  // after the target, and locked while this save runs (a marker in the
  // profile names it meanwhile). What saves of the target cut short left
  // beside it goes.
  const std::string prefix = temp_prefix(name);
  std::string temp_name, temp;
  int fd = -1;
  for (int attempt = 0; attempt < 65536 && fd < 0; ++attempt) {
    temp_name = prefix + random_suffix() + std::string(kTempEnd);
    temp = in_folder(folder, temp_name);
    fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) return system_failure(errno, path);
    if (fd >= 0 && !lock_new_temp(fd)) {
      ::close(fd);  // a cleaner took it: it is its to remove
      fd = -1;
    }
  }
  if (fd < 0)
    return failure("Hay demasiados archivos temporales: " + display_path(path),
                   "Too many temporary files exist: " + display_path(path));
  Fd file(fd);
  const TempMarker marker(temp, fd);
  bool keep_temp = false;
  struct Cleanup {
    const std::string& temp;
    bool& keep;
    ~Cleanup() {
      if (!keep) ::unlink(temp.c_str());
    }
  } cleanup{temp, keep_temp};
  remove_stale_temps(folder, prefix, temp_name);

  // 2. The target itself, links not followed.
  struct stat target;
  const WriteTarget judged = judge_write_target(path, &target);
  if (judged == WriteTarget::NotRegular || judged == WriteTarget::ReadOnly) return not_writable_failure(path);
  const bool exists = judged == WriteTarget::Writable;

  // 3. The bytes. A file with other hard links is rewritten in place (a
  // rename would split it off from them), and so is one whose owner, group or
  // extended attributes the new file cannot take over.
  bool in_place = exists && target.st_nlink > 1;
  std::string produced;
  if (produce) {
    FileOut out(fd, path);  // its failures name the file being written
    if (Status made = (*produce)(out); !made) return made;
    in_place = in_place || (exists && !takes_identity(target, path, fd));
    if (in_place) {
      // The temporary file keeps the old bytes while the file is rewritten.
      if (::lseek(fd, 0, SEEK_SET) != 0) return system_failure(errno, path);
      auto back = read_up_to(fd, path, out.size(), out.size());
      if (!back) return back.error();
      produced = std::move(*back);
      bytes = produced;
    }
  } else if (!in_place) {
    if (!write_all(fd, bytes)) return system_failure(errno, path);
    in_place = exists && !takes_identity(target, path, fd);
  }
  if (in_place) {
    // The temporary file goes, unless it keeps the old bytes the error points to.
    return write_in_place(path, target, bytes, expected, mode_wanted, fd, temp, keep_temp);
  }

  // 4. Permission bits: those asked for, or those of the file replaced, else
  // the usual ones.
  mode_t mode = mode_wanted ? (*mode_wanted & 0777) : exists ? (target.st_mode & 0777) : (0666 & ~current_umask());
  if (::fchmod(fd, mode) != 0) return system_failure(errno, path);

  // 5. On the disk before the rename, so a crash leaves old or new, never half.
  if (::fsync(fd) != 0) return system_failure(errno, path);

  // 6. The target must still be what the caller last saw.
  if (expected.kind != ExpectedDisk::Kind::Unchecked) {
    auto digest = hash_file_sha256(path);
    if (!digest) return digest.error();
    if (!matches_expectation(expected, *digest)) return changed_on_disk_failure();
  }

  // 7. Replace what was checked, or create without replacing a file that
  // appeared meanwhile. A large file replaced is held open across the rename:
  // the file system frees its blocks when the last hold goes, which is then
  // not here but on a thread of its own.
  std::unique_ptr<OwnedFd> replaced;
  if (exists && target.st_size >= static_cast<off_t>(kReleaseAsideSize)) replaced = hold_replaced(path, target);
  int moved = exists ? ::rename(temp.c_str(), path.c_str()) : rename_no_replace(temp, path);
  if (moved != 0) return system_failure(errno, path);
  release_aside(std::move(replaced));
  keep_temp = true;
  sync_folder(folder);
  return {};
}

}  // namespace

namespace {

// Settles the file at `path` from `journal`, a journal beside the saved
// name: the file's own name, or, found by the file's identity, another name
// of the same file (which the journal's header names and which must still
// be that file). None when it is no journal of this file.
Result<InterruptedSave> settle_from_journal(const std::string& path, const std::string& journal, bool by_identity) {
  const std::string folder = folder_of_path(journal).empty() ? "." : folder_of_path(journal);
  Fd held(::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!held) {
    if (errno == ENOENT || errno == ENOTDIR) return InterruptedSave::None;
    const Failure why = system_failure(errno, journal);
    return journal_kept_failure(path, journal, why.text.es, why.text.en);
  }
  // Only a journal of this user's own: another's could hold any bytes.
  struct stat js;
  if (::fstat(held.fd, &js) != 0 || !S_ISREG(js.st_mode) || js.st_uid != ::geteuid()) return InterruptedSave::None;
  if (::flock(held.fd, LOCK_EX | LOCK_NB) != 0) return InterruptedSave::None;  // its save is still running
  auto header = read_journal_header(held.fd, static_cast<std::uint64_t>(js.st_size));
  if (!header) return InterruptedSave::None;
  if (!by_identity && header->name != file_name_of_path(path)) return InterruptedSave::None;  // no journal of this file
  if (by_identity) {
    // The name it was saved under, beside the journal, is still this file.
    struct stat saved;
    if (file_name_of_path(journal) != journal_name(header->name) ||
        ::stat(in_folder(folder, header->name).c_str(), &saved) != 0 ||
        static_cast<std::uint64_t>(saved.st_dev) != header->device ||
        static_cast<std::uint64_t>(saved.st_ino) != header->inode)
      return InterruptedSave::None;
  }

  // The journal describes the file only while the file is that same one.
  auto same_file = [&](const Fd& file, struct stat& fst) {
    return file && ::fstat(file.fd, &fst) == 0 && S_ISREG(fst.st_mode) &&
           static_cast<std::uint64_t>(fst.st_dev) == header->device &&
           static_cast<std::uint64_t>(fst.st_ino) == header->inode;
  };
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  struct stat fst;
  if (!same_file(file, fst)) return InterruptedSave::None;
  auto drop = [&] {
    ::unlink(journal.c_str());
    sync_folder(folder);
    drop_journal_marker(header->device, header->inode);
  };
  // Whole as it was, or whole as the save meant it: the journal has done its work.
  auto now = hash_open_file(file.fd, 0, path);
  if (!now) return journal_kept_failure(path, journal, now.text().es, now.text().en);
  const auto size = static_cast<std::uint64_t>(fst.st_size);
  if ((size == header->old_size && *now == header->old_sha) || (size == header->new_size && *now == header->new_sha)) {
    drop();
    return InterruptedSave::None;
  }
  const std::size_t header_size = journal_header_size(header->name);
  auto kept = hash_open_file(held.fd, static_cast<off_t>(header_size), journal);
  if (!kept) return journal_kept_failure(path, journal, kept.text().es, kept.text().en);
  if (*kept != header->old_sha)
    return journal_kept_failure(path, journal, "la copia de la versión anterior está dañada",
                                "the copy of the previous version is damaged");
  Fd writable(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!writable) {
    const Failure why = system_failure(errno, path);
    return journal_kept_failure(path, journal, why.text.es, why.text.en);
  }
  if (!same_file(writable, fst)) return InterruptedSave::None;
  if (Status put = put_back_from_journal(held.fd, header_size, writable.fd, header->old_size, journal, path); !put)
    return journal_kept_failure(path, journal, put.text().es, put.text().en);
  drop();
  return InterruptedSave::Restored;
}

}  // namespace

void set_journal_marker_folder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(marker_folder_mutex);
  marker_folder = folder;
}

void set_temp_marker_folder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(marker_folder_mutex);
  temp_marker_folder = folder;
}

void remove_temps_of_saves_cut_short() {
  const std::string folder = temp_markers();
  if (folder.empty()) return;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dfd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Fd marker(::openat(dfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    struct stat st;
    if (!marker || ::fstat(marker.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > 8192)
      continue;
    if (::flock(marker.fd, LOCK_EX | LOCK_NB) != 0) continue;  // its save still runs
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    if (::pread(marker.fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) continue;
    if (settle_marked_temp(text) != TempFate::Held) ::unlinkat(dfd, name.c_str(), 0);
  }
  ::closedir(dir);
}

Result<InterruptedSave> settle_interrupted_save(const std::string& path) {
  const std::string name = file_name_of_path(path);
  if (name.empty()) return InterruptedSave::None;
  const std::string folder = folder_of_path(path).empty() ? "." : folder_of_path(path);
  // What saves cut short before their rename left beside it: their temporary files.
  remove_stale_temps_in(folder);
  const std::string beside = in_folder(folder, journal_name(name));
  auto by_name = settle_from_journal(path, beside, false);
  if (!by_name || *by_name == InterruptedSave::Restored) return by_name;
  // A save through another name of the file.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return InterruptedSave::None;
  const auto device = static_cast<std::uint64_t>(st.st_dev), inode = static_cast<std::uint64_t>(st.st_ino);
  const std::optional<std::string> journal = journal_by_marker(device, inode);
  if (!journal) return InterruptedSave::None;
  struct stat js;
  if (::lstat(journal->c_str(), &js) != 0 && errno == ENOENT) {
    drop_journal_marker(device, inode);  // its journal went with the end of its save
    return InterruptedSave::None;
  }
  std::error_code ec;
  if (std::filesystem::equivalent(*journal, beside, ec)) return InterruptedSave::None;
  return settle_from_journal(path, *journal, true);
}

Status write_file_atomically(const std::string& path, std::string_view bytes, const ExpectedDisk& expected,
                             std::optional<unsigned> mode_wanted) {
  return write_atomically(path, bytes, nullptr, expected, mode_wanted);
}

Status write_file_atomically_from(const std::string& path, const FileProducer& produce, const ExpectedDisk& expected,
                                  std::optional<unsigned> mode_wanted) {
  return write_atomically(path, {}, &produce, expected, mode_wanted);
}

std::optional<FileStamp> file_stamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  constexpr std::int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
  FileStamp s;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.write_time = (static_cast<std::int64_t>(st.st_mtim.tv_sec) + kEpochDifference) * 10000000 + st.st_mtim.tv_nsec / 100;
  return s;
}

Status move_file(const std::string& from, const std::string& to) {
  if (from.find('\0') != std::string::npos || to.find('\0') != std::string::npos || from.empty() || to.empty())
    return failure_es("Ruta no válida.");
  if (rename_no_replace(from, to) == 0) return {};
  if (errno != EXDEV) return system_failure(errno, errno == EEXIST ? to : from);

  // Another file system: copy to a new file, then remove the source.
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!in) return system_failure(errno, from);
  struct stat st;
  if (::fstat(in.fd, &st) != 0) return system_failure(errno, from);
  if (!S_ISREG(st.st_mode)) return not_regular_failure(from);
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
  if (!out) return system_failure(errno, to);
  char buf[65536];
  for (;;) {
    ssize_t got = read_retrying(in.fd, buf, sizeof buf);
    if (got < 0 || (got > 0 && !write_all(out.fd, std::string_view(buf, static_cast<std::size_t>(got))))) {
      int err = errno;
      ::unlink(to.c_str());
      return system_failure(err, got < 0 ? from : to);
    }
    if (got == 0) break;
  }
  if (::fsync(out.fd) != 0) {
    int err = errno;
    ::unlink(to.c_str());
    return system_failure(err, to);
  }
  if (::unlink(from.c_str()) != 0) return system_failure(errno, from);
  return {};
}

std::string display_path(std::string_view path) {
  std::string text;
  text.reserve(path.size());
  for (std::size_t i = 0; i < path.size();) append_utf8(text, next_code_point(path, i));
  if (text.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + text.substr(8);
  if (text.rfind("\\\\?\\", 0) == 0) return text.substr(4);
  return text;
}

std::string sanitize_file_name(std::string_view text) {
  text = text.substr(0, text.find_first_of("\r\n"));
  std::u32string chars;
  for (std::size_t i = 0; i < text.size();) chars.push_back(next_code_point(text, i));
  chars = trim(std::move(chars));
  std::u32string kept;
  std::size_t units = 0;
  for (char32_t c : chars) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;
    if (std::u32string_view(U"\\/:*?\"<>|").find(c) != std::u32string_view::npos) continue;
    std::size_t width = c > 0xFFFF ? 2 : 1;
    if (units + width > 63) break;
    units += width;
    kept.push_back(c);
  }
  kept = trim(std::move(kept));
  std::string out;
  for (char32_t c : kept) append_utf8(out, c);
  if (out == "." || out == "..") return {};
  return out;
}

Sha256Stream::Sha256Stream() : ctx_(EVP_MD_CTX_new()) {
  EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_sha256(), nullptr);
}
Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }
void Sha256Stream::update(std::string_view bytes) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), bytes.data(), bytes.size());
}

Sha256 finish_sha256(Sha256Stream& stream) {
  Sha256 out{};
  unsigned int len = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(stream.ctx_), out.data(), &len);
  return out;
}

Sha256 sha256_of_bytes(std::string_view bytes) {
  Sha256Stream s;
  s.update(bytes);
  return finish_sha256(s);
}

std::string sha256_hex(const Sha256& digest) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (auto b : digest) {
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

Result<ExclusiveTemp> create_exclusive_temp(const std::string& folder, std::string_view prefix,
                                            const std::string& named) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string path = (folder.empty() ? std::string(".") : folder);
    if (path.back() != '/') path.push_back('/');
    path += std::string(prefix) + random_suffix();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
    if (fd >= 0) return ExclusiveTemp{OwnedFd(fd), std::move(path), named};
    if (errno != EEXIST) return system_failure(errno, named.empty() ? path : named);
  }
  return system_failure(EEXIST, named.empty() ? folder : named);
}

Status publish_exclusive_temp(ExclusiveTemp& temp, const std::string& to) {
  if (::fsync(temp.file.fd) != 0) return system_failure(errno, temp.shown_path());
  if (rename_no_replace(temp.path, to) != 0) return system_failure(errno, to);
  temp.path.clear();
  sync_folder(folder_of_path(to).empty() ? "." : folder_of_path(to));
  return {};
}

ExclusiveTemp::~ExclusiveTemp() {
  if (!path.empty()) ::unlink(path.c_str());
}

Status append_to_exclusive_temp(ExclusiveTemp& temp, std::string_view bytes) {
  if (!write_all(temp.file.fd, bytes)) return system_failure(errno, temp.shown_path());
  return {};
}

Result<std::string> read_local_regular_file(const std::string& path, std::uint64_t limit, const Failure& not_regular) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return not_regular;
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!f) return errno == ELOOP ? not_regular : system_failure(errno, path);
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return not_regular;
  std::string bytes;
  char buffer[32768];
  while (bytes.size() < limit) {
    ssize_t n = read_retrying(f.fd, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, limit - bytes.size())));
    if (n < 0) return system_failure(errno, path);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace pellucor
