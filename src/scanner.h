// Find in files: the folder walks that make file lists, and the scan that
// reads, decodes and searches each file on a worker thread.
//
// The worker ("Pellucor Find in Files") gets its whole job when it starts and
// never touches the application state. It shares with the UI thread a
// `ScanProgress` (counters under a lock, an atomic cancel flag) and a channel
// on which it asks for the current text of documents open in tabs and sends
// one outcome at the end. Dropping the worker's handle raises the cancel flag,
// closes the channel and releases the thread (release_thread, src/workers.h):
// the caller never waits for it. The worker notices the flag before each
// file, after each read block, at each match, at each folder entry, while it
// waits for a text and inside the engines' long match attempts, so it ends
// soon after.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "src/encodings.h"
#include "src/file_filters.h"
#include "src/result.h"
#include "src/results.h"
#include "src/search.h"
#include "src/text_spool.h"

namespace pellucor {

// Limits of a find in files.
constexpr size_t kScanListLimit = 100001;  // paths listed
constexpr size_t kScanFileLimit = 100000;  // files searched
constexpr uint64_t kScanFileSizeLimit = 0x10000000;  // 256 MiB per file
constexpr size_t kScanReadBlock = 65536;
// A file larger than this whose search can be made a run of lines at a
// time is read in runs of about this size, not whole.
constexpr size_t kScanRun = size_t{64} << 10;
// The most a search thread's read buffers keep between files.
constexpr size_t kScanKeptBuffer = size_t{512} << 10;

struct ScanProgress {
  std::mutex lock;
  std::string current;  // display text of the file being searched
  uint64_t files_done = 0;
  uint64_t files_total = 0;
  uint64_t hits = 0;
  std::atomic<bool> cancel{false};
};

struct ProgressSnapshot {
  std::string current;
  uint64_t files_done = 0;
  uint64_t files_total = 0;
  uint64_t hits = 0;
};
ProgressSnapshot read_find_progress(ScanProgress& progress);

struct FolderScope {
  std::string path;
  bool subfolders = true;
  bool hidden = false;
};
// The files that the checked project panels list, in tree order (the UI
// thread flattens the trees when it builds the job).
struct ProjectsScope {
  std::vector<std::string> paths;
};
// Files found by an earlier search, each with its hit lines.
struct FilesScope {
  std::vector<DistinctFile> files;
  bool only_found_lines = false;
};
using SearchScope = std::variant<FolderScope, ProjectsScope, FilesScope>;

struct FindInFilesJob {
  SearchGroup group;  // its query and flags are what is searched
  // The group's query as the starter compiled it, when it did (a regular
  // expression can take milliseconds to compile); compiled here otherwise.
  std::optional<SearchMatcher> matcher;
  std::string filter_text;
  std::vector<FileTarget> open_documents;
  SearchScope scope;
  bool detect_encoding = true;  // the two encoding-detection switches
  bool open_ansi_as_utf8 = false;
  // For a caller that only prints the results: each file's lines are
  // rendered as the results view writes them, on the thread that searched
  // the file, into the outcome's `file_texts`, and its hits are let go (the
  // group lists each file with hits without them, and without its name,
  // which its lines hold).
  bool results_as_text = false;
  // With results_as_text, where the lines go once many are kept (else all
  // stay in memory).
  TextSpool* text_spool = nullptr;
};

// The one-slot answer to a text request.
class TextReply {
 public:
  // The UI answers with the document's current text, or with nothing.
  void answer(std::optional<std::string> text);
  // Waits for the answer while `cancel` stays down (none when it went up).
  std::optional<std::optional<std::string>> wait(const std::atomic<bool>& cancel);

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  bool answered_ = false;
  std::optional<std::string> text_;
};

struct TextRequest {
  FileTarget target;
  std::shared_ptr<TextReply> reply;
};

struct ScanOutcome {
  enum class Kind { Finished, Cancelled, Failed };
  Kind kind = Kind::Finished;
  SearchGroup group;  // Finished
  Text error;         // Failed
  // Finished, with results_as_text: the lines of each file with hits, in
  // the group's order (in memory, or in the job's text spool).
  std::vector<TextSpool::Kept> file_texts;
};

using WorkerMessage = std::variant<TextRequest, ScanOutcome>;

// Many senders, one receiver; the receiver never waits, and may be woken by
// `on_send`, which each message sent calls on the sender's thread.
class ScanChannel {
 public:
  explicit ScanChannel(std::function<void()> on_send = {}) : on_send_(std::move(on_send)) {}
  // False when the receiver is gone.
  bool send(WorkerMessage message);
  std::optional<WorkerMessage> try_receive();
  void close_sender();
  void close_receiver();
  // The sender is gone and nothing is left to receive.
  bool disconnected();

 private:
  std::mutex lock_;
  const std::function<void()> on_send_;
  std::deque<WorkerMessage> queue_;
  bool sender_open_ = true;
  bool receiver_open_ = true;
};

// The folder walks. `limit` caps the number of files found; a raised cancel
// flag ends the walk with an empty list. Paths come back sorted component by
// component, byte-wise; symbolic links, FIFOs, sockets and devices are never
// followed or listed.
std::vector<std::string> walk_folder_filtered(const std::vector<std::string>& roots, const FileFilters& filters,
                                              bool subfolders, bool hidden, size_t limit,
                                              const std::atomic<bool>* cancel);
std::vector<std::string> scan_folder_files(const std::vector<std::string>& roots, const FileFilters& filters,
                                           bool subfolders, bool hidden, size_t limit);

// Whether path `a` sorts before `b` when compared component by component.
bool path_less(std::string_view a, std::string_view b);

// Buffers that reading reuses from one file to the next: up to
// kScanKeptBuffer stays from one file to the next, and what was grown for a
// larger file is given back before the next one is read. Its pages come
// straight from the system.
class ScanBuffer {
 public:
  ScanBuffer() = default;
  ScanBuffer(const ScanBuffer&) = delete;
  ScanBuffer& operator=(const ScanBuffer&) = delete;
  ~ScanBuffer();

  char* data() const { return data_; }
  size_t capacity() const { return capacity_; }
  // Room for at least `size` bytes, the bytes held so far kept, with the
  // pages of the first `touch` bytes in memory (throws std::bad_alloc when
  // there is no memory for them).
  void reserve(size_t size, size_t touch);
  void reserve(size_t size) { reserve(size, size); }
  // Gives the pages back when there are more than the kept size.
  void trim();

  std::string decoded;

 private:
  char* data_ = nullptr;
  size_t capacity_ = 0;
  size_t touched_ = 0;  // bytes from the start already in memory
};

// Reads one file for searching: regular files only (links, folders, FIFOs and
// devices refused without blocking), at most 256 MiB, decoded to UTF-8 and
// not binary. None when the file is to be skipped.
std::optional<std::string> read_file_for_search(const std::string& path, bool detect_encoding,
                                                bool open_ansi_as_utf8, const std::atomic<bool>* cancel,
                                                uint64_t size_limit = kScanFileSizeLimit);
// The same into reused buffers: the text is valid until the next read.
std::optional<std::string_view> read_file_for_search(const std::string& path, bool detect_encoding,
                                                     bool open_ansi_as_utf8, const std::atomic<bool>* cancel,
                                                     ScanBuffer& buffer, uint64_t size_limit = kScanFileSizeLimit);

// The text of a file's bytes as find in files decodes them with the
// detector on: valid UTF-8 as it is (`decoded` untouched), other bytes in
// the encoding detected for them, into `decoded`; the decoding's error text
// when they do not decode. A large text in a single-byte code page is
// decoded in parts on several threads. `not_utf8`: the caller has found
// that they are not valid UTF-8.
struct SearchableCopy {
  std::string text;
  DecodedBytes large;
};
Result<std::string_view> searchable_text(std::string_view bytes, SearchableCopy& decoded, bool not_utf8 = false);
// count_all_matches over the text searchable_text gives for the bytes, the
// bytes checked for UTF-8 as they are counted (a large text goes through
// memory once); the decoding's error text when they do not decode.
Status count_searchable_matches(const SearchMatcher& matcher, std::string_view bytes, uint64_t& counter);

// The scan itself, on the calling thread.
ScanOutcome scan_for_matches(FindInFilesJob job, ScanProgress& progress, ScanChannel& channel);

// The running worker. Dropping it raises the cancel flag, closes the channel
// and releases the thread, which ends on its own soon after.
class FindInFilesWorker {
 public:
  // `on_message` is called on the worker's thread after each message it
  // sends (a text request, the outcome).
  static Result<std::unique_ptr<FindInFilesWorker>> start(FindInFilesJob job, std::function<void()> on_message = {});
  ~FindInFilesWorker();
  FindInFilesWorker(const FindInFilesWorker&) = delete;
  FindInFilesWorker& operator=(const FindInFilesWorker&) = delete;

  ScanProgress& progress() { return *progress_; }
  bool files_scope() const { return files_scope_; }
  void cancel() { progress_->cancel.store(true); }
  bool cancelled() const { return progress_->cancel.load(); }
  // Nothing when no message is waiting.
  std::optional<WorkerMessage> try_receive() { return channel_->try_receive(); }
  // The worker has ended and every message was taken.
  bool disconnected() { return channel_->disconnected(); }

 private:
  FindInFilesWorker() = default;
  std::shared_ptr<ScanProgress> progress_;
  std::shared_ptr<ScanChannel> channel_;
  std::thread thread_;
  bool files_scope_ = false;
};

// The thread name of the worker as the system keeps it (at most 15 bytes).
extern const char* const kFindInFilesThreadName;

}  // namespace pellucor
