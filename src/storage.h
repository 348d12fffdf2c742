// Document file storage: reading a file into text with its DiskState, writing
// text back through the atomic write with the change-on-disk test, backups of
// the previous version, the read-only attribute, renaming, the portable-install
// test and the file-change watcher.
//
// The read-only attribute of a file is the absence of every write permission
// bit, or a file the user may not write. Everything but the watcher runs on
// the UI thread; the watcher thread "ostrel-watch" works on its own copy of
// the entries and only sends reports through a channel.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/encodings.h"
#include "src/file_io.h"
#include "src/result.h"
#include "src/workers.h"

namespace pellucor {

struct LoadedFile {
  DiskState disk;
  std::string text;  // UTF-8
  // Bytes of the file that were not read: it grew while it was read, or held
  // more than the limit. The text then ends at its last complete line.
  uint64_t left_out = 0;
};

struct BackupSettings {
  std::optional<std::string> folder;  // joined to the file's folder: an absolute one stands alone
  bool timestamped = false;           // "<name>.<%Y-%m-%d_%H%M%S>.bak" in "zidBackup" (or the folder)
};

inline constexpr const char* kBackupFolderName = "zidBackup";

// Reads and decodes a file. `encoding` none asks for detection with the two
// switches of detect_encoding. The file is read once into one buffer, up to
// `limit` bytes and no further than it reached when opened (a growing log is
// not followed); a UTF-8 file's buffer becomes the text without a copy. The
// digest is that of the bytes read. A file whose bytes or text find no room
// in memory fails with the system's text for that.
Result<LoadedFile> load_document_file(const std::string& path, std::optional<Encoding> encoding, bool use_detector,
                                      bool ascii_as_utf8, std::optional<uint64_t> limit = std::nullopt);

// The reading of load_document_file for a file whose text can be made as
// it is read, without holding the whole of it: UTF-8 (with or without its
// byte-order mark), and a single-byte code page, given or detected. The file
// is read in blocks of 1 MiB, each decoded and handed to `put` once its
// characters are whole (the UTF-8 check runs across block edges) and added
// to the digest. The file is opened and its reading starts when the stream
// is made (so that it goes on while the caller gets ready for the text);
// run() hands the blocks to `put` and gives the DiskState and line-end mode
// that load_document_file and detect_eol_mode give for the same file. It
// gives none when that file would give another encoding or an error read
// whole (a UTF-16 mark, a double-byte code page, bytes that do not decode, a
// read error, more than `limit` bytes, a file that grew or has no size) or
// `put` refused a block: what `put` took is then to be dropped. A file that
// shows itself not to be UTF-8 only once its reading as UTF-8 has begun, or
// not to be in the code page the detector named, is read again from its
// start, and one whose text is longer than the document made for it is
// given to a larger one: again() then says that another run, into a fresh
// taker, may still give the text. When no run does, load_document_file decides, with its own
// result and errors.
inline constexpr size_t kStreamBlock = size_t{1} << 20;
struct StreamedFile {
  DiskState disk;
  int eol = 0;
};
class DocumentFileStream {
 public:
  DocumentFileStream(const std::string& path, std::optional<Encoding> encoding, bool use_detector,
                     bool ascii_as_utf8, std::optional<uint64_t> limit);
  ~DocumentFileStream();
  DocumentFileStream(const DocumentFileStream&) = delete;
  DocumentFileStream& operator=(const DocumentFileStream&) = delete;
  std::optional<StreamedFile> run(const std::function<bool(std::string_view)>& put);
  bool again() const { return opened_ != nullptr; }
  // The size to make the document the next run fills, from the caller's
  // `size` of the file: room for text a code page makes longer than the file
  // while that is not known yet, its exact size once a run found out.
  uint64_t size_hint(uint64_t size);

 private:
  struct Opened;
  std::optional<StreamedFile> run_decoding(std::unique_ptr<Opened> opened,
                                           const std::function<bool(std::string_view)>& put);
  void read_again_decoded(std::unique_ptr<Opened> opened);
  void read_again_as(std::unique_ptr<Opened> opened, const Encoding& encoding);
  std::unique_ptr<Opened> opened_;
};

// Encodes (unless UTF-8) and writes atomically against `expected`.
Result<DiskState> save_document_file(const std::string& path, std::string_view text, const Encoding& encoding,
                                     const ExpectedDisk& expected);

// Rewrites a file the program read before: refuses when it changed on disk
// since `state`, writes nothing when the bytes are the same, keeps a plain
// "<name>.bak" on request. On success state.sha256 is the new digest.
Status save_text_file(DiskState& state, std::string_view text, bool plain_backup);

enum class SaveOutcome { Written, Unchanged, Declined };

// The save of a document over its own file with the user's backup settings
// (no backup when none are given). When the backup fails the user is asked
// whether to save without one; Declined means the user said no and nothing
// was written. A file deleted from disk meanwhile is refused as changed on
// disk, as for save_text_file.
Result<SaveOutcome> save_with_backup(DiskState& state, std::string_view text,
                                     const std::optional<BackupSettings>& backup, bool spanish);

// Writes `bytes` (the file's current contents) as its backup. `now` gives the
// stamp of timestamped backups, in local time.
Status write_backup(const BackupSettings& settings, const std::string& path, std::string_view bytes,
                    std::time_t now = std::time(nullptr));

Result<bool> disk_changed(const DiskState& state);

Status set_read_only_attribute(const DiskState& state, bool read_only);
Result<bool> is_read_only_attribute(const DiskState& state);

// Gives the file a new path (never over an existing file); state.path follows.
Status rename_file(DiskState& state, const std::string& new_path);

// A state for a file that was not read (a restored session entry): it never
// writes over its file and counts as read-only.
DiskState detached_disk_state(const std::string& path, const Encoding& encoding);

bool is_portable_install();

// ---- the file-change watcher ----

struct WatchedEntry {
  std::uint32_t document = 0;
  std::string path;
  Sha256 sha256{};
  bool detached = false;
  std::optional<FileStamp> stamp;  // size and write time last seen
  bool read_only = false;          // the read-only attribute last seen
  bool watch_contents = true;      // false: only the read-only attribute is watched
};

struct WatchReport {
  std::uint32_t document = 0;
  std::string path;
  Sha256 sha256{};  // of the entry, not of the file now
  bool detached = false;
  std::optional<FileStamp> stamp;  // now; none when the file is gone
  bool exists = false;
  bool changed = false;  // the contents differ from sha256 (or the file is gone)
  bool read_only = false;
  std::optional<Sha256> now_sha256;  // of the file now, when it was hashed
};

using WatchChannel = Channel<WatchReport>;
// The application's watcher slot: the receiving end of the running pass.
using WatcherSlot = std::optional<WatchChannel::Receiver>;

// Checks one entry; none when there is nothing to report.
std::optional<WatchReport> check_watched_entry(const WatchedEntry& entry);

// One pass: checks each entry in order and sends its report; ends early when
// the receiving side is gone.
void watch_files(const std::vector<WatchedEntry>& entries, WatchChannel::Sender& sender);

// Starts one pass over the entries on the thread "ostrel-watch" when the slot
// is empty and the list is not; otherwise drops the list.
void start_file_watcher(WatcherSlot& slot, std::vector<WatchedEntry> entries);

// The reports sent so far; empties the slot once the pass has ended.
std::vector<WatchReport> collect_watch_reports(WatcherSlot& slot);

}  // namespace pellucor
