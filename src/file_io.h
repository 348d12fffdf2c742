// File primitives: the few operations through which the program touches files.
//
// - read_config_file: a whole configuration file (XML, JSON) of at most 8 MiB;
//   folders, links, FIFOs and devices are refused at once, never blocking.
// - read_profile_file, write_profile_file: the profile's own files, which may
//   be symbolic links to a regular file of the same user (as dotfile managers
//   make them); written private (0600).
// - hash_file_sha256: SHA-256 of a file, streamed through a fixed buffer.
// - write_file_atomically: writes a temporary ".<name>.pellucor-XXXXXX.tmp"
//   beside the target and renames it over the target, after checking the
//   target against what the caller last saw there (ExpectedDisk). The target
//   keeps its permission bits, owner, group and extended attributes; a file
//   with other hard links, or one whose owner, group or attributes a new file
//   cannot take, is rewritten in place after a synced journal of its bytes
//   (see settle_interrupted_save). A failed write leaves the target as it
//   was and no temporary file; every write removes the temporary files that
//   saves of the same target cut short left beside it, and the next start
//   those of any target (remove_temps_of_saves_cut_short).
// - file_stamp, move_file, display_path, sanitize_file_name, SHA-256 helpers.
//
// Failures carry the Spanish-only texts of the file layer, or the system's
// error text. Nothing here holds state but the folders of the save markers
// (set_journal_marker_folder, set_temp_marker_folder, set at start) and,
// under a lock of its own, the folders whose leftover temporary files were
// looked for lately (up to 32); any thread may call it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <functional>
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
// Files that hold the user's texts or settings: the owner alone reads them.
inline constexpr unsigned kPrivateFileMode = 0600;

// Texts of the file layer (one wording, whatever the language setting).
inline constexpr const char* kChangedOnDisk =
    "El archivo cambió o desapareció en el disco. Recargue o use Guardar como…";
inline Failure changed_on_disk_failure() { return failure_es(kChangedOnDisk); }
inline constexpr const char* kNotWritableTarget = "El destino no es un archivo regular escribible.";

Result<std::string> read_config_file(const std::string& path);

// A file of the profile (config.json, session.json): read as
// read_config_file does (`size_capped`) or whole, and, when it is a symbolic
// link, read through it only when it leads to a regular file of this user;
// any other link is refused with a text that names it.
Result<std::string> read_profile_file(const std::string& path, bool size_capped);

// Writes a file of the profile atomically with the private mode; a symbolic
// link to a regular file of this user keeps its place and the file it leads
// to is replaced; any other link is refused with a text that names it.
Status write_profile_file(const std::string& path, std::string_view bytes);

// The start of a regular file (links followed): at most `limit` bytes, and
// never more than the file held when it was opened, so that a file that
// grows meanwhile (a log) is not followed. `left_out` counts what the file
// held beyond that once the read ended. Folders, FIFOs and devices are
// refused without blocking.
struct FilePrefix {
  std::string bytes;
  std::uint64_t left_out = 0;
};
Result<FilePrefix> read_file_prefix(const std::string& path, std::optional<std::uint64_t> limit);

// read_file_prefix without a limit, its bytes alone.
Result<std::string> read_whole_file(const std::string& path);

// The failure of a whole-file read whose bytes found no room in memory: the
// file was left as it is, and may be read again once there is room.
Failure no_room_to_read(const std::string& path);

// The path as the file system resolves it (the file must exist).
Result<std::string> canonical_path(const std::string& path);

// Creates the folder and every missing folder above it, each 0700 (those
// already there are left as they are).
Status make_private_folders(const std::string& folder);

// The folder part of a path ("" when it has none; "/" for a file in the root)
// and its last component ("" for ".", ".." or a path ending in "/").
std::string folder_of_path(const std::string& path);
std::string file_name_of_path(const std::string& path);

// Whether a file of these permission bits counts as read-only: no write bit
// at all, or one the user may not write.
bool is_read_only_mode(unsigned mode, const std::string& path);

// How a write judges the file it would replace, links not followed: none
// there, a regular file it may replace, or one it refuses (anything but a
// regular file, or one read-only by is_read_only_mode, which holds for the
// superuser too). Every write of a user's file judges its target with this,
// and so does every check made before such a write.
enum class WriteTarget { Absent, Writable, NotRegular, ReadOnly };
WriteTarget judge_write_target(const std::string& path, struct stat* seen = nullptr);

// The refusal of a target that is not a regular file one may write, naming it.
Failure not_writable_failure(const std::string& path);

// The digest, or none when there is no file at the path.
Result<std::optional<Sha256>> hash_file_sha256(const std::string& path);

// The written file gets `mode` when given, else the permission bits of the
// file it replaces, else the usual bits of a new file (0666 less the umask).
Status write_file_atomically(const std::string& path, std::string_view bytes, const ExpectedDisk& expected,
                             std::optional<unsigned> mode = std::nullopt);

// A save in place cut short (the program killed, the machine stopped)
// leaves the journal of its file beside it, and any other save its
// temporary file. Settling them before the file is read removes the
// temporary files of saves cut short in the file's folder that no running
// save holds (of this user, by the exact names the saves make), and puts the
// file back whole: as it was before that save (Restored), or,
// when it is whole already (the old version, or the new one written to its
// end), by removing the journal (None, as when there is none). A journal
// whose save still runs, of another user, or of another file is left alone.
// A file that could not be put back fails with a text that names the
// journal, which is kept.
// A file with other hard links is settled whichever of its names is given:
// while a save in place runs, a marker in the folder set here (one of the
// profile's, private) names its journal by the file's device and inode.
enum class InterruptedSave { None, Restored };
Result<InterruptedSave> settle_interrupted_save(const std::string& path);
// Where the markers of saves in place go (created 0700 when needed); none
// until it is set, and then only the saved name finds a journal.
void set_journal_marker_folder(const std::string& folder);

// Where the markers of running saves go (created 0700 when needed): each
// names its save's temporary file while the save runs. None until it is set.
void set_temp_marker_folder(const std::string& folder);
// Removes the temporary files that saves cut short left, wherever they lie,
// as the markers of that folder name them: only a file that is still the
// one its save made, of this user, that no running save holds (a save of
// another window keeps its lock). Each marker goes with its file, or once
// its file is gone. Called at start.
void remove_temps_of_saves_cut_short();

// The temporary file of a streamed write, filled in order by its producer.
// `append` adds bytes, `cut` drops what came after a length already written;
// both false on a system error, which `failure` then tells.
class FileOut {
 public:
  FileOut(int fd, const std::string& path) : fd_(fd), path_(path) {}
  bool append(std::string_view bytes);
  bool cut(std::uint64_t size);
  std::uint64_t size() const { return size_; }
  bool failed() const { return error_ != 0; }
  Failure failure() const;

 private:
  int fd_;
  const std::string& path_;
  std::uint64_t size_ = 0;
  std::uint64_t flushing_from_ = 0;  // the disk has been asked for the bytes before this
  int error_ = 0;
};
// Fills the file; its failure (or out.failure()) stops the write.
using FileProducer = std::function<Status(FileOut& out)>;

// write_file_atomically and write_profile_file with the bytes made while
// they are written, so that they never stand whole in memory (except for a
// file rewritten in place, whose new bytes are read back first).
Status write_file_atomically_from(const std::string& path, const FileProducer& produce, const ExpectedDisk& expected,
                                  std::optional<unsigned> mode = std::nullopt);
Status write_profile_file_from(const std::string& path, const FileProducer& produce);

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

// A failure about the file at `path` as a person is shown it: as it is when
// its text names the file already, else "<path> · <text>".
Failure naming_file(const std::string& path, Failure error);

// The refusal of a path that is not a regular file (a folder, a device).
Failure not_regular_failure(const std::string& path);

// A descriptor closed when it goes out of scope.
struct OwnedFd {
  int fd = -1;
  explicit OwnedFd(int f) : fd(f) {}
  OwnedFd(OwnedFd&& other) noexcept : fd(other.fd) { other.fd = -1; }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
  explicit operator bool() const { return fd >= 0; }
};

// A new private file (0600) made in `folder` with O_EXCL under `prefix`
// followed by 6 random letters and digits. It is removed when the record is
// dropped unless it was published. Its failures name `named`, the file it
// becomes when published (the person never asked for the temporary one),
// else its own path.
struct ExclusiveTemp {
  OwnedFd file;
  std::string path;
  std::string named;
  ExclusiveTemp(OwnedFd f, std::string p, std::string n = {})
      : file(std::move(f)), path(std::move(p)), named(std::move(n)) {}
  ExclusiveTemp(ExclusiveTemp&& other) noexcept
      : file(std::move(other.file)), path(std::move(other.path)), named(std::move(other.named)) {
    other.path.clear();
  }
  ExclusiveTemp(const ExclusiveTemp&) = delete;
  ExclusiveTemp& operator=(const ExclusiveTemp&) = delete;
  ~ExclusiveTemp();
  const std::string& shown_path() const { return named.empty() ? path : named; }
};
Result<ExclusiveTemp> create_exclusive_temp(const std::string& folder, std::string_view prefix,
                                            const std::string& named = {});

// Writes all the bytes at the file's end (a failure names the file).
Status append_to_exclusive_temp(ExclusiveTemp& temp, std::string_view bytes);

// At most `limit` bytes of a regular file that is not a link; a link, a
// folder or a device gives `not_regular`, without blocking.
Result<std::string> read_local_regular_file(const std::string& path, std::uint64_t limit, const Failure& not_regular);

// Flushes the file to the disk and gives it the name `to`, never replacing a
// file that has that name meanwhile.
Status publish_exclusive_temp(ExclusiveTemp& temp, const std::string& to);

}  // namespace pellucor
