#include "src/file_io.h"
#include "src/utf8.h"
#include "src/workers.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace pellucor {
namespace {

const char* const kNeedConfigFile = "Se requiere un archivo de configuración.";
const char* const kConfigTooLarge = "El archivo XML supera los 8 MiB.";
const char* const kBadPath = "Ruta no válida";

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
    {EDQUOT, "Cuota de disco excedida", "Disk quota exceeded"},
    {EROFS, "Sistema de archivos de solo lectura", "Read-only file system"},
    {ENAMETOOLONG, "Nombre de archivo demasiado largo", "File name too long"},
    {ELOOP, "Demasiados niveles de enlaces simbólicos", "Too many levels of symbolic links"},
    {EIO, "Error de entrada/salida", "Input/output error"},
    {EBUSY, "Dispositivo o recurso ocupado", "Device or resource busy"},
    {EXDEV, "Enlace entre dispositivos distintos", "Invalid cross-device link"},
    {EMFILE, "Demasiados archivos abiertos", "Too many open files"},
};

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  explicit operator bool() const { return fd >= 0; }
};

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
  return failure(std::move(es), std::move(en));
}

Failure not_regular_failure(const std::string& path) {
  return failure("No es un archivo normal: " + display_path(path), "Not a regular file: " + display_path(path));
}

Result<std::string> read_config_file(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOFOLLOW: a link
  // is refused like a folder or a device.
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (!f) {
    if (errno == ELOOP) return failure_es(kNeedConfigFile);
    return system_failure(errno, path);
  }
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode)) return failure_es(kNeedConfigFile);

  std::string out;
  out.resize(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), kConfigFileMaxBytes) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == out.size()) {
      if (have > kConfigFileMaxBytes) break;
      out.resize(std::min(out.size() * 2, kConfigFileMaxBytes + 1));
    }
    ssize_t got = read_retrying(f.fd, out.data() + have, out.size() - have);
    if (got < 0) return system_failure(errno, path);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have > kConfigFileMaxBytes) return failure_es(kConfigTooLarge);
  out.resize(have);
  return out;
}

std::string folder_of_path(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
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

Result<std::string> canonical_path(const std::string& path) {
  if (path.empty()) return system_failure(ENOENT, path);
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return system_failure(errno, path);
  std::string out = resolved;
  std::free(resolved);
  return out;
}

Result<std::string> read_whole_file(const std::string& path) {
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!f) return system_failure(errno, path);
  struct stat st;
  if (::fstat(f.fd, &st) != 0) return system_failure(errno, path);
  if (S_ISDIR(st.st_mode)) return system_failure(EISDIR, path);
  if (!S_ISREG(st.st_mode)) return not_regular_failure(path);
  std::string out;
  // One buffer of the file's size; a file that grows meanwhile is read on.
  out.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == out.size()) out.resize(out.size() + out.size() / 2 + 65536);
    ssize_t got = read_retrying(f.fd, out.data() + have, out.size() - have);
    if (got < 0) return system_failure(errno, path);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  out.resize(have);
  return out;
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

Status write_file_atomically(const std::string& path, std::string_view bytes, const ExpectedDisk& expected,
                             std::optional<unsigned> mode_wanted) {
  // The program does not end while a write is between its temporary and its rename.
  FileWriteScope writing;
  if (path.empty() || path.back() == '/' || path.find('\0') != std::string::npos) return failure_es(kBadPath);
  if (file_name_of_path(path).empty()) return failure_es(kBadPath);
  std::string folder = folder_of_path(path);
  if (folder.empty()) folder = ".";

  // 1. A new temporary file beside the target, never an existing one.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 65536 && fd < 0; ++attempt) {
    temp = (folder == "/" ? "/" : folder + "/") + ".tmp" + random_suffix();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) return system_failure(errno, temp);
  }
  if (fd < 0) return failure("Hay demasiados archivos temporales.", "too many temporary files exist");
  Fd file(fd);
  bool keep_temp = false;
  struct Cleanup {
    const std::string& temp;
    bool& keep;
    ~Cleanup() {
      if (!keep) ::unlink(temp.c_str());
    }
  } cleanup{temp, keep_temp};

  // 2. The bytes.
  if (!write_all(fd, bytes)) return system_failure(errno, temp);

  // 3. The target itself, links not followed.
  struct stat target;
  bool exists = ::lstat(path.c_str(), &target) == 0;
  if (exists && (!S_ISREG(target.st_mode) || is_read_only_mode(target.st_mode, path))) return failure_es(kNotWritableTarget);

  // 4. On the disk before the rename, so a crash leaves old or new, never half.
  if (::fsync(fd) != 0) return system_failure(errno, temp);

  // 5. The target must still be what the caller last saw.
  if (expected.kind != ExpectedDisk::Kind::Unchecked) {
    auto digest = hash_file_sha256(path);
    if (!digest) return digest.error();
    bool as_expected = digest->has_value() ? expected.kind == ExpectedDisk::Kind::Digest && **digest == expected.digest
                                           : expected.kind == ExpectedDisk::Kind::Absent;
    if (!as_expected) return failure_es(kChangedOnDisk);
  }

  // 6. Permission bits: those asked for, or those of the file replaced, else
  // the usual ones.
  mode_t mode = mode_wanted ? (*mode_wanted & 0777) : exists ? (target.st_mode & 0777) : (0666 & ~current_umask());
  if (::fchmod(fd, mode) != 0) return system_failure(errno, temp);
  if (exists && (target.st_uid != ::geteuid() || target.st_gid != ::getegid()))
    (void)!::fchown(fd, target.st_uid, target.st_gid);  // best effort: only root may give a file away

  // 7. Replace what was checked, or create without replacing a file that
  // appeared meanwhile.
  int moved = exists ? ::rename(temp.c_str(), path.c_str()) : rename_no_replace(temp, path);
  if (moved != 0) return system_failure(errno, path);
  keep_temp = true;
  sync_folder(folder);
  return {};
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
  if (!S_ISREG(st.st_mode)) return failure_es(kNotWritableTarget);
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

}  // namespace pellucor
