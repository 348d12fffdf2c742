/*
 * Computes message digests as hexadecimal text from bytes in memory, open descriptors and files.
 * Every route looks the algorithm up by name, starts an OpenSSL context, feeds it in pieces and
 * ends in the same finishing step that writes the digits. File paths are opened and checked first,
 * then read through the descriptor route. The list variant shares one progress meter among its
 * files, which also carries a worker's cancellation down into the read loop.
 */
#include "src/digests.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "src/file_io.h"
#include "src/workers.h"

namespace pellucor {
namespace {

// Size of both the read buffer and the pieces in which memory is fed to the digest.
constexpr size_t kBufferBytes = 65536;

// A null result means an unknown name; callers must check it before starting a context.
const EVP_MD* algorithm_of(std::string_view name) {
  if (name == "MD5") return EVP_md5();
  if (name == "SHA1") return EVP_sha1();
  if (name == "SHA256") return EVP_sha256();
  if (name == "SHA512") return EVP_sha512();
  return nullptr;
}

Failure unknown_algorithm() { return failure_es("Algoritmo desconocido"); }

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// A started digest computation, or none when the library refuses it.
Context start(const EVP_MD* md) {
  Context context(EVP_MD_CTX_new());
  // A context that could not be initialized is freed here, so callers test a single null for both
  // kinds of failure.
  if (context && EVP_DigestInit_ex(context.get(), md, nullptr) != 1) context.reset();
  return context;
}

// Finalizing ends the computation: the context takes no more data afterwards. Each byte becomes
// two digits, so a 32-byte SHA256 digest gives 64 characters.
Result<std::string> finish(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context, digest, &length) != 1)
    return failure("No se pudo calcular el resumen.", "The digest could not be computed.");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0x3f is written as "3" and then "f".
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 15];
  }
  return out;
}

Failure not_computed() { return failure("No se pudo calcular el resumen.", "The digest could not be computed."); }

// Owns a descriptor and closes it on every return path. Copying is disabled because two owners
// would close the same number twice; a negative value from a failed open is left alone.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> digest_hex(std::string_view algorithm, std::string_view bytes) {
  const EVP_MD* md = algorithm_of(algorithm);
  if (!md) return unknown_algorithm();
  Context context = start(md);
  if (!context) return not_computed();
  // 150000 bytes go in as 65536, 65536 and 18928. Empty input skips the loop and still yields a
  // valid digest, that of the empty message.
  for (size_t at = 0; at < bytes.size(); at += kBufferBytes) {
    const std::string_view piece = bytes.substr(at, kBufferBytes);
    if (EVP_DigestUpdate(context.get(), piece.data(), piece.size()) != 1) return not_computed();
  }
  return finish(context.get());
}

namespace {

// The progress of the digests of files on a worker: the bytes read of all
// the files' sizes, in permille, and the worker's cancel flag.
struct ReadMeter {
  const WorkerControl* control = nullptr;
  uint64_t total = 0;
  uint64_t done = 0;

  // After `bytes` more were read: false once the worker is cancelled.
  bool add(uint64_t bytes) {
    // Without a worker nothing is counted and reading always goes on.
    if (!control) return true;
    done += bytes;
    // A zero total would divide by zero, so it reports 0. The cap at 1000 covers files that grow
    // after their sizes were summed; 300 of 1200 bytes gives 250.
    control->progress->store(total == 0 ? 0 : std::min<uint64_t>(1000, done * 1000 / total));
    return !control->cancelled();
  }
};

// Reads the descriptor to its end through the buffer; a read error carries
// the path it concerned.
Result<std::string> digest_descriptor(const EVP_MD* md, int fd, std::string_view path, ReadMeter* meter = nullptr) {
  Context context = start(md);
  if (!context) return not_computed();
  std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.get(), kBufferBytes);
    if (got < 0) {
      // A signal interrupted the call before any data arrived; reading again loses nothing.
      if (errno == EINTR) continue;
      return system_failure(errno, path);
    }
    if (got == 0) break;
    if (EVP_DigestUpdate(context.get(), buffer.get(), static_cast<size_t>(got)) != 1) return not_computed();
    // Cancelling leaves through the ordinary failure text, so a caller that must tell the two
    // apart has to ask the worker control.
    if (meter && !meter->add(static_cast<uint64_t>(got))) return not_computed();
  }
  return finish(context.get());
}

}  // namespace

Result<std::string> digest_file_hex(std::string_view algorithm, int fd) {
  const EVP_MD* md = algorithm_of(algorithm);
  if (!md) return unknown_algorithm();
  // Only a descriptor is known here, so a read failure carries an empty path.
  return digest_descriptor(md, fd, "");
}

namespace {

// `named`: the path of a failure in its text too (the result lines of the
// dialog show the path beside the text already).
Result<std::string> digest_path(const EVP_MD* md, const std::string& path, std::string_view named,
                                ReadMeter* meter = nullptr) {
  // Not blocking on a FIFO: only a regular file is read.
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return system_failure(errno, named);
  struct stat info{};
  // Examines the open descriptor rather than the path, so the check applies to the very file that
  // is read even if the path is replaced meanwhile.
  if (::fstat(file.get(), &info) != 0) return system_failure(errno, named);
  // Opening a folder read-only succeeds, so it has to be turned away here.
  if (S_ISDIR(info.st_mode)) return system_failure(EISDIR, named);
  if (!S_ISREG(info.st_mode)) return named.empty() ? failure("No es un archivo normal", "Not a regular file")
                                                   : not_regular_failure(path);
  return digest_descriptor(md, file.get(), named, meter);
}

}  // namespace

Result<std::string> digest_path_hex(std::string_view algorithm, const std::string& path) {
  const EVP_MD* md = algorithm_of(algorithm);
  if (!md) return unknown_algorithm();
  return digest_path(md, path, path);
}

std::string digest_text_or_empty(std::string_view algorithm, std::string_view bytes) {
  // A real digest is never empty, so an empty text can only mean failure.
  auto digest = digest_hex(algorithm, bytes);
  return digest ? std::move(*digest) : std::string();
}

std::string digest_text_lines(std::string_view algorithm, std::string_view text, bool per_line) {
  if (!per_line) return digest_text_or_empty(algorithm, text);
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of("\r\n", start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    out += digest_text_or_empty(algorithm, line);
    if (end == std::string_view::npos) break;
    out += "\r\n";
    // CR LF is skipped as one break. For "a\r\nb\r" the starts are 0, 3 and 5, giving the lines
    // "a", "b" and an empty last one; `start` never passes the text's size, which keeps `substr`
    // valid.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

FileDigests digest_files(std::string_view algorithm, const std::vector<std::string>& paths, bool spanish,
                         const WorkerControl* control) {
  FileDigests out;
  ReadMeter meter{control};
  if (control)
    for (const std::string& path : paths) {
      struct stat info{};
      // Counts only what `digest_path` would read; missing files and folders add nothing to the
      // total.
      if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) meter.total += static_cast<uint64_t>(info.st_size);
    }
  for (size_t i = 0; i < paths.size(); ++i) {
    if (control && control->cancelled()) break;
    const std::string shown = display_path(paths[i]);
    const EVP_MD* md = algorithm_of(algorithm);
    // A failure becomes this file's line and the loop goes on, so one unreadable file does not
    // cost the others their digests.
    auto digest = md ? digest_path(md, paths[i], "", &meter) : Result<std::string>(unknown_algorithm());
    // The separator goes before every entry but the first, so neither text ends in a line break
    // and both keep the same line numbering.
    if (i > 0) {
      out.paths += "\r\n";
      out.lines += "\r\n";
    }
    out.paths += shown;
    out.lines += (digest ? *digest : digest.text().pick(spanish)) + "  " + shown;
  }
  return out;
}

}  // namespace pellucor
