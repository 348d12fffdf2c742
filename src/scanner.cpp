#include "src/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <system_error>

#include "src/encodings.h"
#include "src/file_io.h"
#include "src/search_utf8.h"
#include "src/utf8.h"

namespace pellucor {

const char* const kFindInFilesThreadName = "Pellucor Find i";

namespace {

std::string_view base_name(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string join_path(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

struct PathLess {
  bool operator()(const std::string& a, const std::string& b) const { return path_less(a, b); }
};

// The bytes of a file as UTF-8 text, or none when they cannot be decoded.
// Valid UTF-8 without a mark stays as it is: detection would name UTF-8, or
// for pure ASCII the ANSI code page, which decodes ASCII unchanged.
std::optional<std::string> decode_for_search(std::string&& bytes, bool detect_encoding_switch,
                                             bool open_ansi_as_utf8) {
  std::string_view v(bytes);
  if (!v.starts_with("\xEF\xBB\xBF") && utf8_is_valid(v)) return std::move(bytes);
  const Encoding encoding = detect_encoding(v, detect_encoding_switch, open_ansi_as_utf8);
  auto text = decode_text(encoding, std::move(bytes));
  if (!text) return std::nullopt;
  return std::move(*text);
}

struct Pending {
  std::string path;
  size_t depth = 0;
  unsigned char type = DT_UNKNOWN;  // from the folder listing
};

std::vector<std::string> walk(const std::vector<std::string>& roots, const FileFilters& filters, bool subfolders,
                              bool hidden, size_t limit, const std::atomic<bool>* cancel) {
  auto cancelled = [&] { return cancel && cancel->load(std::memory_order_relaxed); };
  std::vector<Pending> stack;
  for (const auto& r : roots) stack.push_back({r, 0, DT_UNKNOWN});
  std::set<std::string, PathLess> found;
  std::set<std::pair<dev_t, ino_t>> visited;
  while (!stack.empty()) {
    if (cancelled()) return {};
    if (found.size() >= limit) break;
    Pending entry = std::move(stack.back());
    stack.pop_back();
    unsigned char type = entry.type;
    struct stat st {};
    bool have_stat = false;
    if (type == DT_UNKNOWN) {
      if (lstat(entry.path.c_str(), &st) != 0) continue;
      have_stat = true;
      type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_FIFO;
    }
    if (type == DT_REG) {
      const std::string name = sanitize_utf8(base_name(entry.path));
      if (!filters.accepts_file(name)) continue;
      if (entry.depth == 0) {
        // A root given as a file: its canonical form.
        char* real = realpath(entry.path.c_str(), nullptr);
        found.insert(real ? std::string(real) : entry.path);
        free(real);
      } else {
        found.insert(std::move(entry.path));  // below a canonical folder and not a link: canonical
      }
      continue;
    }
    if (type != DT_DIR) continue;  // links, FIFOs, sockets, devices
    std::string folder = entry.path;
    if (entry.depth > 0) {
      if (!subfolders) continue;
      const std::string name = sanitize_utf8(base_name(entry.path));
      if (!hidden && name.starts_with(".")) continue;
      if (filters.excludes_folder(name, entry.depth)) continue;
    } else {
      char* real = realpath(entry.path.c_str(), nullptr);
      if (!real) continue;
      folder = real;
      free(real);
    }
    if (!have_stat && stat(folder.c_str(), &st) != 0) continue;
    if (!visited.insert({st.st_dev, st.st_ino}).second) continue;
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (dirent* d = readdir(dir)) {
      if (cancelled()) {
        closedir(dir);
        return {};
      }
      const char* n = d->d_name;
      if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
      stack.push_back({join_path(folder, n), entry.depth + 1, d->d_type});
    }
    closedir(dir);
  }
  return {found.begin(), found.end()};
}

// One item of the file list.
struct ScanItem {
  FileTarget target;
  std::optional<std::set<uint64_t>> lines;
};

ScanOutcome failed(Text text) { return ScanOutcome{ScanOutcome::Kind::Failed, {}, std::move(text)}; }
ScanOutcome cancelled_outcome() { return ScanOutcome{ScanOutcome::Kind::Cancelled, {}, {}}; }

FileTarget disk_target(std::string path) {
  FileTarget t;
  t.display = display_path(path);
  t.path = std::move(path);
  return t;
}

}  // namespace

bool path_less(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The separator sorts below every other byte, which compares components.
    const unsigned ca = a[i] == '/' ? 0u : static_cast<unsigned char>(a[i]) + 1u;
    const unsigned cb = b[i] == '/' ? 0u : static_cast<unsigned char>(b[i]) + 1u;
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

ProgressSnapshot read_find_progress(ScanProgress& progress) {
  std::lock_guard guard(progress.lock);
  return ProgressSnapshot{progress.current, progress.files_done, progress.files_total, progress.hits};
}

void TextReply::answer(std::optional<std::string> text) {
  {
    std::lock_guard guard(lock_);
    if (answered_) return;
    answered_ = true;
    text_ = std::move(text);
  }
  ready_.notify_all();
}

std::optional<std::optional<std::string>> TextReply::wait(const std::atomic<bool>& cancel) {
  std::unique_lock guard(lock_);
  while (!answered_) {
    if (cancel.load()) return std::nullopt;
    ready_.wait_for(guard, std::chrono::milliseconds(20));
  }
  return std::move(text_);
}

bool ScanChannel::send(WorkerMessage message) {
  std::lock_guard guard(lock_);
  if (!receiver_open_) return false;
  queue_.push_back(std::move(message));
  return true;
}

std::optional<WorkerMessage> ScanChannel::try_receive() {
  std::lock_guard guard(lock_);
  if (queue_.empty()) return std::nullopt;
  WorkerMessage m = std::move(queue_.front());
  queue_.pop_front();
  return m;
}

void ScanChannel::close_sender() {
  std::lock_guard guard(lock_);
  sender_open_ = false;
}

void ScanChannel::close_receiver() {
  std::lock_guard guard(lock_);
  receiver_open_ = false;
  queue_.clear();
}

bool ScanChannel::disconnected() {
  std::lock_guard guard(lock_);
  return !sender_open_ && queue_.empty();
}

std::vector<std::string> walk_folder_filtered(const std::vector<std::string>& roots, const FileFilters& filters,
                                              bool subfolders, bool hidden, size_t limit,
                                              const std::atomic<bool>* cancel) {
  return walk(roots, filters, subfolders, hidden, limit, cancel);
}

std::vector<std::string> scan_folder_files(const std::vector<std::string>& roots, const FileFilters& filters,
                                           bool subfolders, bool hidden, size_t limit) {
  return walk(roots, filters, subfolders, hidden, limit, nullptr);
}

std::optional<std::string> read_file_for_search(const std::string& path, bool detect_encoding,
                                                bool open_ansi_as_utf8, const std::atomic<bool>* cancel,
                                                uint64_t size_limit) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOFOLLOW: links
  // are not searched through.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<uint64_t>(st.st_size) > size_limit) return std::nullopt;
  // The buffer is reserved at the size the handle reports; a file that grows
  // meanwhile goes on in blocks up to the limit.
  std::string bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t used = 0;
  char extra[kScanReadBlock];
  for (;;) {
    const bool full = used == bytes.size();
    char* into = full ? extra : bytes.data() + used;
    const size_t want = full ? kScanReadBlock : std::min(kScanReadBlock, bytes.size() - used);
    const ssize_t n = read(fd, into, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    if (full) bytes.append(extra, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    if (used > size_limit) return std::nullopt;
    if (cancel && cancel->load(std::memory_order_relaxed)) return std::nullopt;
  }
  bytes.resize(used);
  auto text = decode_for_search(std::move(bytes), detect_encoding, open_ansi_as_utf8);
  if (!text || std::memchr(text->data(), 0, text->size())) return std::nullopt;  // undecodable or binary
  return text;
}

ScanOutcome scan_for_matches(FindInFilesJob job, ScanProgress& progress, ScanChannel& channel) {
  const std::atomic<bool>& cancel = progress.cancel;
  SearchGroup& group = job.group;
  auto matcher = compile_search_query(group.query, group.flags);
  if (!matcher) return failed(matcher.text());

  std::vector<ScanItem> items;
  if (auto* folder = std::get_if<FolderScope>(&job.scope)) {
    struct stat st {};
    if (folder->path.empty() || lstat(folder->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return failed(spanish_only("Seleccione un directorio válido."));
    auto filters = parse_file_filters(job.filter_text);
    if (!filters) return failed(filters.text());
    for (auto& path : walk_folder_filtered({folder->path}, *filters, folder->subfolders, folder->hidden,
                                           kScanListLimit, &cancel))
      items.push_back({disk_target(std::move(path)), std::nullopt});
  } else if (auto* projects = std::get_if<ProjectsScope>(&job.scope)) {
    auto filters = parse_file_filters(job.filter_text);
    if (!filters) return failed(filters.text());
    std::set<std::string> seen;
    for (const auto& path : projects->paths) {
      if (items.size() >= kScanListLimit) break;
      if (!filters->accepts_file(sanitize_utf8(base_name(path)))) continue;
      if (seen.insert(path).second) items.push_back({disk_target(path), std::nullopt});
    }
  } else {
    auto& files = std::get<FilesScope>(job.scope);
    group.line_filter = files.only_found_lines;
    for (auto& f : files.files) items.push_back({std::move(f.target), std::move(f.lines)});
  }
  if (cancel.load()) return cancelled_outcome();

  const uint64_t total = std::min(items.size(), kScanFileLimit);
  std::map<std::string, size_t> open_by_path;
  std::map<uint32_t, size_t> open_by_id;
  for (size_t i = 0; i < job.open_documents.size(); ++i) {
    const FileTarget& d = job.open_documents[i];
    if (d.path)
      open_by_path.emplace(*d.path, i);
    else if (d.document)
      open_by_id.emplace(*d.document, i);
  }

  const std::set<uint64_t> no_lines;
  uint64_t finished = 0;
  for (size_t i = 0; i < total; ++i) {
    if (cancel.load()) return cancelled_outcome();
    ScanItem& item = items[i];
    std::optional<size_t> open;
    if (item.target.path) {
      if (auto it = open_by_path.find(*item.target.path); it != open_by_path.end()) {
        open = it->second;
        open_by_path.erase(it);
      }
    } else if (item.target.document) {
      if (auto it = open_by_id.find(*item.target.document); it != open_by_id.end()) {
        open = it->second;
        open_by_id.erase(it);
      }
    }
    {
      std::lock_guard guard(progress.lock);
      progress.current = item.target.display;
      progress.files_done = finished;
      progress.files_total = total;
      progress.hits = group.hits;
    }
    std::optional<std::string> text;
    FileTarget target = item.target;
    if (open) {
      auto reply = std::make_shared<TextReply>();
      if (!channel.send(TextRequest{job.open_documents[*open], reply})) return cancelled_outcome();
      auto answer = reply->wait(cancel);
      if (!answer || cancel.load()) return cancelled_outcome();
      if (*answer) {
        text = std::move(**answer);
        target = job.open_documents[*open];
      }
    }
    ++finished;
    if (!text && target.path) text = read_file_for_search(*target.path, job.detect_encoding, job.open_ansi_as_utf8, &cancel);
    if (!text) {
      if (cancel.load()) return cancelled_outcome();
      ++group.skipped;
      continue;
    }
    const std::set<uint64_t>* filter = nullptr;
    if (group.line_filter) filter = item.lines ? &*item.lines : &no_lines;
    ResultFile file;
    static_cast<FileTarget&>(file) = std::move(target);
    Status searched = collect_file_hits(*matcher, *text, group, std::move(file), 0, text->size(), filter, &cancel);
    if (!searched) return failed(searched.text());
    if (group.limit_reached) break;
  }
  if (items.size() > kScanFileLimit) group.limit_reached = true;
  if (cancel.load()) return cancelled_outcome();
  return ScanOutcome{ScanOutcome::Kind::Finished, std::move(job.group), {}};
}

Result<std::unique_ptr<FindInFilesWorker>> FindInFilesWorker::start(FindInFilesJob job) {
  std::unique_ptr<FindInFilesWorker> worker(new FindInFilesWorker);
  worker->progress_ = std::make_shared<ScanProgress>();
  worker->channel_ = std::make_shared<ScanChannel>();
  worker->files_scope_ = std::holds_alternative<FilesScope>(job.scope);
  try {
    worker->thread_ = std::thread([job = std::move(job), progress = worker->progress_,
                                   channel = worker->channel_]() mutable {
      pthread_setname_np(pthread_self(), kFindInFilesThreadName);
      ScanOutcome outcome;
      try {
        outcome = scan_for_matches(std::move(job), *progress, *channel);
      } catch (const std::exception& e) {
        outcome = failed(spanish_only(e.what()));
      }
      channel->send(std::move(outcome));
      channel->close_sender();
    });
  } catch (const std::system_error& e) {
    return failure_es(e.what());
  }
  return worker;
}

FindInFilesWorker::~FindInFilesWorker() {
  if (progress_) progress_->cancel.store(true);
  if (channel_) channel_->close_receiver();
  if (thread_.joinable()) thread_.join();
}

}  // namespace pellucor
