// File primitives: the few operations through which the program touches files.
//
// - read_config_file: a whole configuration file (XML, JSON) of at most 8 MiB;
//   folders, links, FIFOs and devices are refused at once, never blocking.
// - hash_file_sha256: SHA-256 of a file, streamed through a fixed buffer.
// - write_file_atomically: writes a temporary ".tmpXXXXXX" beside the target
//   and renames it over the target, after checking the target against what
//   the caller last saw there (ExpectedDisk). The target keeps its permission
//   bits; a failed write leaves the target as it was and no temporary file.
// - file_stamp, move_file, display_path, sanitize_file_name, SHA-256 helpers.
//
// Failures carry the Spanish-only texts of the file layer, or the system's
// error text. Nothing here holds state; any thread may call it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/encodings.h"
#include "src/result.h"

namespace pellucor {

using Sha256 = std::array<std::uint8_t, 32>;

// What a document remembers of its file.
struct DiskState {
  std::string path;     // absolute (canonical when the file existed)
  Sha256 sha256{};      // of the bytes on disk as last read or written
  Encoding encoding;    // with its code page for Legacy
  bool detached = false;  // made without reading the file: never writes over it
};

// What write_file_atomically must find at its target before replacing it.
struct ExpectedDisk {
  enum class Kind { Absent, Digest, Unchecked };
  Kind kind = Kind::Unchecked;
  Sha256 digest{};

  static ExpectedDisk absent() { return {Kind::Absent, {}}; }
  static ExpectedDisk matching(const Sha256& d) { return {Kind::Digest, d}; }
  static ExpectedDisk unchecked() { return {Kind::Unchecked, {}}; }
};

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t write_time = 0;  // 100-nanosecond ticks since 1601-01-01 UTC
  bool operator==(const FileStamp&) const = default;
};

inline constexpr std::size_t kConfigFileMaxBytes = 8u * 1024 * 1024;

// Texts of the file layer (Spanish only).
inline constexpr const char* kChangedOnDisk =
    "El archivo cambió o desapareció en el disco. Recargue o use Guardar como…";
inline constexpr const char* kNotWritableTarget = "El destino no es un archivo regular escribible.";

Result<std::string> read_config_file(const std::string& path);

// A whole regular file (links followed), read once into one buffer of its
// size; folders, FIFOs and devices are refused without blocking.
Result<std::string> read_whole_file(const std::string& path);

// The path as the file system resolves it (the file must exist).
Result<std::string> canonical_path(const std::string& path);

// The folder part of a path ("" when it has none; "/" for a file in the root)
// and its last component ("" for ".", ".." or a path ending in "/").
std::string folder_of_path(const std::string& path);
std::string file_name_of_path(const std::string& path);

// Whether a file of these permission bits counts as read-only: no write bit
// at all, or one the user may not write.
bool is_read_only_mode(unsigned mode, const std::string& path);

// The digest, or none when there is no file at the path.
Result<std::optional<Sha256>> hash_file_sha256(const std::string& path);

// The written file gets `mode` when given, else the permission bits of the
// file it replaces, else the usual bits of a new file (0666 less the umask).
Status write_file_atomically(const std::string& path, std::string_view bytes, const ExpectedDisk& expected,
                             std::optional<unsigned> mode = std::nullopt);

// Size and last-write time of the file (links followed), or none.
std::optional<FileStamp> file_stamp(const std::string& path);

// Moves or renames; never replaces an existing destination; copies across
// file systems.
Status move_file(const std::string& from, const std::string& to);

// The path as UTF-8 text for the user (bad bytes become U+FFFD, the
// extended-length prefixes of foreign paths are dropped).
std::string display_path(std::string_view path);

// A file name made from the start of the first line of a text: no control
// characters, none of \ / : * ? " < > |, at most 63 UTF-16 units, trimmed;
// possibly empty.
std::string sanitize_file_name(std::string_view text);

Sha256 sha256_of_bytes(std::string_view bytes);

// A SHA-256 computation fed piecewise.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;
  void update(std::string_view bytes);

 private:
  friend Sha256 finish_sha256(Sha256Stream& stream);
  void* ctx_;
};
Sha256 finish_sha256(Sha256Stream& stream);

std::string sha256_hex(const Sha256& digest);

// The failure of a system call, with the path it concerned.
Failure system_failure(int error_number, std::string_view path);

}  // namespace pellucor
