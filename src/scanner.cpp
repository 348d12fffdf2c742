#include "src/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <system_error>
#include <thread>
#include <variant>

#include "src/encodings.h"
#include "src/file_io.h"
#include "src/search_utf8.h"
#include "src/utf8.h"
#include "src/workers.h"

namespace pellucor {

const char* const kFindInFilesThreadName = "Pellucor Find i";

namespace {

// How often the in-order merge looks again for what it waits for.
constexpr auto kPoll = std::chrono::microseconds(50);

// A search ended by an exception (memory running out), with its text.
Text search_stopped(const std::string& what) {
  return {"La búsqueda se detuvo: " + what, "The search stopped: " + what};
}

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

// A thread of the walk or of the search opens and closes its files in a
// table of descriptors of its own, rather than in the process's one, whose
// lock every open and close of every thread takes: with a dozen threads
// opening small files, waiting on that lock was a fifth of the work. The
// thread keeps only the standard streams of the process's table, and `kept`
// (the scan's spool) when given; it uses no other descriptor of the process.
// Where the system cannot, the thread goes on with the shared table.
void use_own_descriptor_table(int kept) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer keeps one table of descriptors for the whole process, so
  // it would take the same number opened in two threads' tables for a race:
  // under it the threads share the process's table.
  (void)kept;
  return;
#else
  // Fails only on a system without it (before Linux 5.9), which keeps the
  // shared table.
  if (kept < 3) {
    close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
    return;
  }
  if (kept > 3) close_range(3, static_cast<unsigned>(kept) - 1, CLOSE_RANGE_UNSHARE);
  close_range(static_cast<unsigned>(kept) + 1, ~0U, CLOSE_RANGE_UNSHARE);
#endif
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

struct PathLess {
  bool operator()(const std::string& a, const std::string& b) const { return path_less(a, b); }
};

// Calls `f` with a name as UTF-8 text (invalid sequences replaced), copying
// it only when it needs mending.
template <class F>
decltype(auto) with_name_text(std::string_view name, F&& f) {
  if (utf8_is_valid(name)) return f(name);
  const std::string mended = sanitize_utf8(name);
  return f(std::string_view(mended));
}

// The lines of files with hits, in list order, when the results are kept as
// text.
using FileTexts = std::vector<TextSpool::Kept>;

// What one thread of a scan reuses from one file to the next.
struct ThreadBuffers {
  ScanBuffer read;
  std::unique_ptr<TextSpool::Writer> spool;  // made at the thread's first lines
};

// What a search helper made of one file with hits (or a failure) ahead of
// the file's turn, searched into a group of its own and kept in one block
// until the merge takes it: the group's counts, the file listed (one file
// searched lists one at most) and its lines (one text at most, with the
// results kept as text). Many of them wait at once.
struct Prefetched {
  std::unique_ptr<Failure> error;
  uint64_t files_searched = 0;
  uint64_t hits = 0;
  uint64_t bytes = 0;
  bool limit_reached = false;
  std::optional<ResultFile> file;
  std::optional<TextSpool::Kept> text;
};

// One file that may be searched ahead of its turn (its path and line set
// are found through the run it was offered in).
struct Slot {
  enum : uint8_t { kFree, kTaken, kReady };
  std::atomic<uint8_t> state{kFree};  // taken by a helper or by the in-order merge
  bool ahead = false;                 // a helper may search it
  // A file searched without hits, or skipped, keeps no group.
  bool skipped = false;
  bool out_of_memory = false;
  std::unique_ptr<Prefetched> full;
};

// A folder of the walk and what reading it found: its files and sub-folders,
// sorted by name once it has been read. Only folders keep their full path; a
// file keeps its name, in the folder's one block of names, so that a list of
// 100,000 files costs a few megabytes.
struct Folder {
  struct Entry {
    uint32_t name = 0;               // offset of the name in `names`
    uint32_t size = 0;               // its length
    std::unique_ptr<Folder> folder;  // none: a file
  };
  std::string path;  // canonical: below a canonical root, never through a link
  size_t depth = 0;
  std::string names;  // the entries' names one after the other
  std::vector<Entry> entries;
  std::unique_ptr<Slot[]> slots;  // one per entry, when the files are searched while the walk goes on
  // Its entries (and slots) are there to be read by any thread; a folder
  // never read stays without them.
  std::atomic<bool> ready{false};
  // A thread is reading it (one of the walk's, or the merge).
  std::atomic<bool> taken{false};
  // It could not be opened (no permission, say): its files are not searched.
  bool unreadable = false;

  std::string_view name(const Entry& e) const { return std::string_view(names).substr(e.name, e.size); }
  // The full path of entry `i` into `out`.
  void path_of(size_t i, std::string& out) const {
    out.assign(path);
    if (out.empty() || out.back() != '/') out += '/';
    out.append(name(entries[i]));
  }
  std::string path_of(size_t i) const {
    std::string out;
    path_of(i, out);
    return out;
  }
};

// The folder walk, on several threads: folders go on a shared stack, and each
// folder's entries are sorted by name when it has been read. Names sort as
// paths do component by component, so going through the tree depth-first in
// that order lists the files sorted, whatever order the folders were read in.
// Each folder read is handed to the sink, if any, as soon as it is sorted.
class Walk {
 public:
  // Called with a folder just read and its descriptor, still open (-1 when
  // it could not be opened), after its sub-folders went on the stack and it
  // was published. With `slots`, each folder gets one slot per entry first,
  // marked `ahead` for its files.
  // The thread's number (below the thread count) comes with it; the sink
  // answers whether it left work for others to share (see `Idle`).
  using Sink = std::function<bool(Folder&, int, unsigned)>;
  // Work a thread with no folder to read may do instead of waiting (false:
  // none was there); a sink that leaves work wakes the waiting threads.
  using Idle = std::function<bool(unsigned)>;
  Walk(const FileFilters& filters, bool subfolders, bool hidden, size_t limit, const std::atomic<bool>* cancel,
       Sink sink = {}, unsigned threads = 6, bool slots = false, Idle idle = {})
      : filters_(filters), subfolders_(subfolders), hidden_(hidden), limit_(limit), cancel_(cancel),
        sink_(std::move(sink)), idle_work_(std::move(idle)), threads_(threads), slots_(slots) {}

  ~Walk() { stop_and_join(); }

  // The walk on this thread and others. False when cancelled.
  bool run(const std::vector<std::string>& roots) {
    start(roots, 1);
    work_or_fail(0);
    return finish();
  }

  // The walk on threads of its own, while this one goes on; the folders are
  // read from the first in list order on, as far as the threads allow.
  void start(const std::vector<std::string>& roots) { start(roots, 0); }

  // A descriptor the walk's threads keep open in their own tables.
  void keep_descriptor(int fd) { kept_descriptor_ = fd; }

  // Waits for the walk's end. False when cancelled; a failure on a thread
  // (out of memory) is thrown here.
  bool finish() {
    for (auto& t : pool_) t.join();
    pool_.clear();
    for (auto& f : failures_)
      if (f) std::rethrow_exception(f);
    return !cancelled();
  }

  // Ends the walk early: no more folders are read.
  void stop() {
    stopped_.store(true);
    std::lock_guard guard(lock_);
    more_.notify_all();
  }

  // Stops the walk and waits for its threads, leaving any failure unsaid.
  void stop_and_join() {
    if (pool_.empty()) return;
    stop();
    for (auto& t : pool_) t.join();
    pool_.clear();
  }

  // Waits until `folder` has been read, or the walk has ended without
  // reading it (false). The merge waits close behind the walk: woken for
  // each folder, its wake-ups would set the pace, so it looks again every
  // kPoll instead. A folder that no thread of the walk has taken yet (they
  // are all at folders further on, or searching) is read here at once.
  bool wait_until_read(Folder& folder) {
    while (!folder.ready.load()) {
      if (working_.load() == 0) return folder.ready.load();
      if (read_here(folder)) return true;
      std::this_thread::sleep_for(kPoll);
    }
    return true;
  }

  // The folders at the top of the walk, in list order.
  const std::vector<std::unique_ptr<Folder>>& root_folders() const { return root_folders_; }

  // Every file found, sorted, within the limit.
  std::vector<std::string> paths() {
    std::vector<std::string> found = std::move(root_files_);
    found.reserve(std::min(count_.load(), limit_ + 8));
    for (auto& root : root_folders_) {
      std::vector<std::pair<const Folder*, size_t>> path{{root.get(), 0}};
      while (!path.empty()) {
        auto& [folder, next] = path.back();
        if (next == folder->entries.size()) {
          path.pop_back();
          continue;
        }
        const size_t i = next++;
        if (folder->entries[i].folder)
          path.push_back({folder->entries[i].folder.get(), 0});
        else
          found.push_back(folder->path_of(i));
      }
    }
    return found;
  }

  size_t found() const { return std::min(count_.load(), limit_); }
  size_t roots() const { return root_folders_.size() + root_files_.size(); }

 private:
  bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
  bool stopped() const { return cancelled() || stopped_.load(std::memory_order_relaxed); }

  // Adds the roots and starts the threads, `reserved` of them left to the
  // caller to run.
  void start(const std::vector<std::string>& roots, unsigned reserved) {
    for (const auto& root : roots) add_root(root);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = std::max(1u, std::min(cores, threads_));
    failures_.resize(threads);
    {
      working_.store(threads);
    }
    unsigned started = reserved;
    for (unsigned t = reserved; t < threads; ++t) {
      try {
        pool_.emplace_back([this, t] {
          use_own_descriptor_table(kept_descriptor_);
          work_or_fail(t);
        });
        ++started;
      } catch (const std::system_error&) {
        break;  // fewer threads then
      }
    }
    working_.fetch_sub(threads - started);
    if (started == 0) {
      // Not one thread: the walk runs here to its end.
      working_.store(1);
      work_or_fail(0);
    }
  }

  void work_or_fail(unsigned t) {
    // A failure on a thread (out of memory) stops the others and goes to
    // the caller.
    try {
      work(t);
    } catch (...) {
      failures_[t] = std::current_exception();
      std::lock_guard guard(lock_);
      failed_ = true;
      more_.notify_all();
    }
    working_.fetch_sub(1);
  }

  // The folder is read: its entries may be read by other threads.
  static void publish(Folder& folder) { folder.ready.store(true); }
  bool full() const { return count_.load(std::memory_order_relaxed) >= limit_; }

  // Roots: links are skipped, files tested by name, folders canonicalised.
  void add_root(const std::string& root) {
    struct stat st {};
    if (lstat(root.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
    char* real = realpath(root.c_str(), nullptr);
    std::string canonical = real ? std::string(real) : root;
    free(real);
    if (S_ISREG(st.st_mode)) {
      if (with_name_text(base_name(root), [&](std::string_view n) { return filters_.accepts_file(n); }) &&
          !full()) {
        root_files_.push_back(std::move(canonical));
        ++count_;
      }
      return;
    }
    if (!real) return;  // a folder that cannot be canonicalised is skipped
    auto folder = std::make_unique<Folder>();
    folder->path = std::move(canonical);
    stack_.push_back(folder.get());
    root_folders_.push_back(std::move(folder));
  }

  void work(unsigned t) {
    Folder* folder = nullptr;
    for (;;) {
      if (!folder) {
        std::unique_lock guard(lock_);
        bool tried_idle_work = false;
        for (;;) {
          if (stopped() || full() || failed_) break;
          if (!stack_.empty()) {
            folder = stack_.back();
            stack_.pop_back();
            ++active_;
            break;
          }
          if (active_ == 0) break;  // nothing left to read
          if (idle_work_ && !tried_idle_work) {
            // Everything is looked at again under the lock before any wait:
            // a stop or a folder may have come meanwhile.
            guard.unlock();
            tried_idle_work = !idle_work_(t);
            guard.lock();
            continue;
          }
          tried_idle_work = false;
          ++idle_;
          more_.wait(guard);
          --idle_;
        }
        if (!folder) {
          if (idle_) more_.notify_all();
          const bool share = idle_work_ && !stopped() && !failed_;
          guard.unlock();
          // The walk is over: what is left for others is shared out here too.
          if (share)
            while (idle_work_(t)) {
            }
          return;
        }
      }
      folder = claim(*folder) ? visit(*folder, t) : nullptr;
    }
  }

  // The thread that marks a folder taken off the stack (and counted as
  // active) reads it; one that comes second leaves it.
  bool claim(Folder& folder) {
    if (!folder.taken.exchange(true)) return true;
    std::lock_guard guard(lock_);
    --active_;
    if (idle_ && active_ == 0 && stack_.empty()) more_.notify_all();
    return false;
  }

  // Reads a folder taken off the stack (counted as active, and claimed) and
  // hands it on; gives the next folder to read when the thread of the walk `t` takes
  // one in the same visit to the stack. Without `t` (a thread that is not
  // the walk's), the sink is given no descriptor.
  Folder* visit(Folder& folder, std::optional<unsigned> t) {
    // The folder is opened once: its entries are read and, by the sink,
    // its files opened through the same descriptor.
    const int fd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    const FdCloser closer{fd};
    if (fd >= 0) read_folder(folder, fd);
    // Gone since it was listed, or a link put in its place (passed over as
    // links are): nothing left out. Any other refusal leaves it unread.
    else if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR)
      folder.unreadable = true;
    size_t files = 0;
    for (const auto& e : folder.entries) files += !e.folder;
    // A folder of few files keeps its thread only briefly: in the same
    // visit to the stack the thread takes the next folder itself, so that
    // a tree of many small folders costs one visit per folder.
    Folder* next = nullptr;
    {
      std::lock_guard guard(lock_);
      size_t pushed = 0;
      // The first in list order goes on top.
      for (auto e = folder.entries.rbegin(); e != folder.entries.rend(); ++e)
        if (e->folder) {
          stack_.push_back(e->folder.get());
          ++pushed;
        }
      if (t && files <= kFewFiles && !stack_.empty() && !stopped() && !full() && !failed_) {
        next = stack_.back();
        stack_.pop_back();
        pushed -= std::min<size_t>(pushed, 1);
      } else {
        --active_;
      }
      // The idle threads are woken only when there is work for them, or
      // when the walk is over.
      if (idle_ && (pushed || (active_ == 0 && stack_.empty()))) {
        if (pushed == 1 && active_ != 0)
          more_.notify_one();
        else
          more_.notify_all();
      }
    }
    if (slots_) {
      folder.slots = std::make_unique<Slot[]>(folder.entries.size());
      for (size_t i = 0; i < folder.entries.size(); ++i) folder.slots[i].ahead = !folder.entries[i].folder;
    }
    publish(folder);
    if (sink_ && sink_(folder, t ? fd : -1, t.value_or(0)) && idle_work_) {
      std::lock_guard guard(lock_);
      if (idle_) more_.notify_all();
    }
    return next;
  }

  // Reads `folder` on this thread when no thread of the walk has begun to:
  // it may still be on the stack, or be the next one a thread of the walk
  // took while it searches the files of the folder before. False when
  // another thread reads it, or the walk is over.
  bool read_here(Folder& folder) {
    if (folder.taken.load()) return false;
    {
      std::lock_guard guard(lock_);
      if (stopped() || full() || failed_) return false;
      // Wanted next in list order, it is most often near the top.
      const auto it = std::find(stack_.rbegin(), stack_.rend(), &folder);
      if (it != stack_.rend()) stack_.erase(std::next(it).base());
      ++active_;
    }
    if (!claim(folder)) return false;
    visit(folder, std::nullopt);
    return true;
  }

  void read_folder(Folder& folder, int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return;
    if (!first_visit(st)) return;  // reached before
    const size_t depth = folder.depth + 1;
    // The entries come in batches straight from the system; a read error
    // ends the folder with what was read.
    alignas(dirent64) char batch[32768];
    for (;;) {
      const ssize_t got = getdents64(fd, batch, sizeof batch);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* d = reinterpret_cast<const dirent64*>(batch + at);
        at += d->d_reclen;
        if (stopped() || full()) return sort_entries(folder);
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
          struct stat entry {};
          if (fstatat(fd, n, &entry, AT_SYMLINK_NOFOLLOW) != 0) continue;
          type = S_ISREG(entry.st_mode) ? DT_REG : S_ISDIR(entry.st_mode) ? DT_DIR : DT_LNK;
        }
        const std::string_view name(n);
        if (type == DT_REG) {
          if (!with_name_text(name, [&](std::string_view t) { return filters_.accepts_file(t); })) continue;
          if (add_entry(folder, name, nullptr)) ++count_;
        } else if (type == DT_DIR) {  // links, FIFOs, sockets and devices are passed over
          if (!subfolders_) continue;
          if (!hidden_ && name.starts_with(".")) continue;
          if (with_name_text(name, [&](std::string_view t) { return filters_.excludes_folder(t, depth); })) continue;
          auto sub = std::make_unique<Folder>();
          sub->path = join_path(folder.path, name);
          sub->depth = depth;
          add_entry(folder, name, std::move(sub));
        }
      }
    }
    sort_entries(folder);
  }

  // False (the entry left out) when the folder's names would pass 4 GiB.
  static bool add_entry(Folder& folder, std::string_view name, std::unique_ptr<Folder> sub) {
    if (folder.names.size() + name.size() > UINT32_MAX) return false;
    folder.entries.push_back({static_cast<uint32_t>(folder.names.size()), static_cast<uint32_t>(name.size()),
                              std::move(sub)});
    folder.names.append(name);
    return true;
  }

  // The entries sorted by name, and the room left over from reading given
  // back when it is more than a little.
  static void sort_entries(Folder& folder) {
    std::sort(folder.entries.begin(), folder.entries.end(),
              [&folder](const Folder::Entry& a, const Folder::Entry& b) { return folder.name(a) < folder.name(b); });
    if (folder.entries.capacity() > folder.entries.size() + folder.entries.size() / 4) folder.entries.shrink_to_fit();
    if (folder.names.capacity() > folder.names.size() + folder.names.size() / 4) folder.names.shrink_to_fit();
  }

  const FileFilters& filters_;
  const bool subfolders_;
  const bool hidden_;
  const size_t limit_;
  const std::atomic<bool>* cancel_;
  const Sink sink_;
  const Idle idle_work_;
  const unsigned threads_;
  const bool slots_;
  // A folder of at most this many files gives way to the next folder in the
  // same visit to the stack.
  static constexpr size_t kFewFiles = 16;
  std::vector<std::thread> pool_;
  std::vector<std::exception_ptr> failures_;
  std::atomic<bool> stopped_{false};
  std::atomic<unsigned> working_{0};  // threads not yet ended
  std::vector<std::string> root_files_;
  std::vector<std::unique_ptr<Folder>> root_folders_;
  std::atomic<size_t> count_{0};
  std::mutex lock_;
  std::condition_variable more_;
  std::vector<Folder*> stack_;
  int kept_descriptor_ = -1;  // see keep_descriptor
  size_t active_ = 0;
  size_t idle_ = 0;
  bool failed_ = false;
  // The folders read so far, by identity, in shards of their own lock: each
  // folder's check takes the lock of one shard only.
  static constexpr size_t kShards = 32;
  struct Visited {
    std::mutex lock;
    std::set<std::pair<dev_t, ino_t>> seen;
  };
  std::array<Visited, kShards> visited_;

  bool first_visit(const struct stat& st) {
    Visited& shard = visited_[static_cast<size_t>(st.st_ino) % kShards];
    std::lock_guard guard(shard.lock);
    return shard.seen.insert({st.st_dev, st.st_ino}).second;
  }
};

std::vector<std::string> walk(const std::vector<std::string>& roots, const FileFilters& filters, bool subfolders,
                              bool hidden, size_t limit, const std::atomic<bool>* cancel) {
  Walk w(filters, subfolders, hidden, limit, cancel);
  if (!w.run(roots)) return {};
  std::vector<std::string> found = w.paths();
  if (w.roots() > 1) {
    // Files reached twice (only through overlapping roots) count once.
    std::sort(found.begin(), found.end(), PathLess{});
    found.erase(std::unique(found.begin(), found.end()), found.end());
  }
  if (found.size() > limit) found.resize(limit);
  return found;
}

// One item of the file list: a file the walk found (its folder and its
// entry there), or a target of its own. A walked file keeps nothing more, so
// a list of many files stays small.
struct ScanItem {
  struct Own {
    FileTarget target;
    std::optional<std::set<uint64_t>> lines;
  };
  const Folder* folder = nullptr;  // a walked file's
  size_t entry = 0;
  std::unique_ptr<Own> own;  // what an item not walked searches

  static ScanItem of(FileTarget target, std::optional<std::set<uint64_t>> lines) {
    ScanItem item;
    item.own = std::make_unique<Own>(Own{std::move(target), std::move(lines)});
    return item;
  }
  bool walked() const { return folder != nullptr; }
  bool has_path() const { return folder || own->target.path; }
  // The path into `out`; false for an item without one.
  bool path(std::string& out) const {
    if (folder)
      folder->path_of(entry, out);
    else if (own->target.path)
      out.assign(*own->target.path);
    else
      return false;
    return true;
  }
  const std::set<uint64_t>* lines() const { return own && own->lines ? &*own->lines : nullptr; }
};

ScanOutcome failed(Text text) { return ScanOutcome{ScanOutcome::Kind::Failed, {}, std::move(text), {}}; }
ScanOutcome cancelled_outcome() { return ScanOutcome{ScanOutcome::Kind::Cancelled, {}, {}, {}}; }

// The display form differs from a path only for bad bytes and the
// extended-length prefixes of foreign paths.
bool shown_as_is(const std::string& path) { return utf8_is_valid(path) && !path.starts_with("\\\\?\\"); }

FileTarget disk_target(std::string path) {
  FileTarget t;
  t.display = shown_as_is(path) ? path : display_path(path);
  t.path = std::move(path);
  return t;
}


}  // namespace

bool path_less(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  // Skip the common prefix eight bytes at a time.
  while (i + 8 <= n) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      i += static_cast<size_t>(__builtin_ctzll(x ^ y)) / 8;
      break;
    }
    i += 8;
  }
  for (; i < n; ++i) {
    if (a[i] == b[i]) continue;
    // The separator sorts below every other byte, which compares components.
    const unsigned ca = a[i] == '/' ? 0u : static_cast<unsigned char>(a[i]) + 1u;
    const unsigned cb = b[i] == '/' ? 0u : static_cast<unsigned char>(b[i]) + 1u;
    return ca < cb;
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
  {
    std::lock_guard guard(lock_);
    if (!receiver_open_) return false;
    queue_.push_back(std::move(message));
  }
  if (on_send_) on_send_();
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

// The buffer's pages are mapped from the system rather than taken from the
// heap, in one mapping that starts at the kept size and only grows for a
// larger file, and shrinks back in place after it: pages given back cost
// every thread of the process a flush of its address cache, which on a
// loaded machine waits for each of them, so it happens only for the few
// files above the kept size (the heap of each search thread would instead
// keep the largest file's room until the end).
ScanBuffer::~ScanBuffer() {
  if (data_) munmap(data_, capacity_);
}

namespace {

size_t whole_pages(size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void ScanBuffer::reserve(size_t size, size_t touch) {
  if (!data_) {
    const size_t wanted = whole_pages(std::max(size, kScanKeptBuffer));
    void* made = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (made == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(made);
    capacity_ = wanted;
  } else if (size > capacity_) {
    // Grown at least twice over, so a run of ever larger files costs few
    // moves.
    const size_t wanted = whole_pages(std::max(size, 2 * capacity_));
    void* grown = mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = wanted;
  }
  // The pages are touched here, ahead of the reads: a read that meets pages
  // not yet in memory costs far more, with every search thread reading at
  // once, than clearing them first. Only the room asked for is touched.
  touch = std::min(touch, capacity_);
  if (touch > touched_) {
    std::memset(data_ + touched_, 0, touch - touched_);
    touched_ = touch;
  }
}

void ScanBuffer::trim() {
  if (capacity_ <= kScanKeptBuffer) return;
  const size_t kept = whole_pages(kScanKeptBuffer);
  if (mremap(data_, capacity_, kept, 0) == MAP_FAILED) {
    munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
    touched_ = 0;
    return;
  }
  capacity_ = kept;
  touched_ = std::min(touched_, kept);
}

namespace {

enum class Pass { NoMatch, Skipped, ReadWhole };

// Whether the bytes begin with a UTF-16 byte-order mark (either order).
bool starts_with_utf16_mark(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// The end of the whole characters of a UTF-8 block: before a sequence that
// the block's end cuts short.
size_t whole_characters(std::string_view block) {
  size_t lead = block.size();
  for (size_t k = 0; k < 4 && lead > 0; ++k) {
    --lead;
    const auto c = static_cast<unsigned char>(block[lead]);
    if ((c & 0xC0) == 0x80) continue;
    const size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return lead + length <= block.size() ? block.size() : lead;
  }
  return block.size();  // no lead byte near the end: the check finds the fault
}

// A file larger than a block, read block by block without being kept, while
// it may yet turn out to need no search: valid UTF-8 that lacks the run
// every match holds has no match, and a NUL byte makes it binary, as the
// whole read would find. Anything else (a byte-order mark of UTF-16, bytes
// that are not UTF-8, the run found) is left to reading it whole.
Pass pass_over_without_run(int fd, size_t reported, const AsciiRun& run, const std::atomic<bool>* cancel,
                           ScanBuffer& buffer, uint64_t size_limit) {
  // What a block carries into the next: the end of a character, and enough
  // to find a run over the cut.
  const size_t keep = std::max<size_t>(3, run.bytes.size() - 1);
  buffer.reserve(keep + kScanReadBlock);
  char* window = buffer.data();
  size_t held = 0, checked = 0, total = 0;
  for (;;) {
    const ssize_t n = read(fd, window + held, kScanReadBlock);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Pass::Skipped;
    }
    const bool end = n == 0 || total + static_cast<size_t>(n) == reported;
    if (n > 0) {
      if (total == 0 && (n < 2 || starts_with_utf16_mark(std::string_view(window, static_cast<size_t>(n)))))
        return Pass::ReadWhole;
      if (std::memchr(window + held, 0, static_cast<size_t>(n))) return Pass::Skipped;
      total += static_cast<size_t>(n);
      held += static_cast<size_t>(n);
      if (total > size_limit) return Pass::Skipped;
      if (cancel && cancel->load(std::memory_order_relaxed)) return Pass::Skipped;
    }
    const std::string_view bytes(window, held);
    if (!bytes.empty() && run.find(bytes, 0, held - 1)) return Pass::ReadWhole;
    const size_t upto = end ? held : whole_characters(bytes);
    if (upto < checked || !is_utf8(bytes.substr(checked, upto - checked))) return Pass::ReadWhole;
    if (end) return Pass::NoMatch;
    // The last bytes go to the front of the window: the next block follows them.
    const size_t kept = std::min(keep, held);
    std::memmove(window, window + held - kept, kept);
    checked = upto - (held - kept);
    held = kept;
  }
}

enum class Runs { Searched, ReadWhole, Skipped, Failed };

// A file larger than a run, read and searched a run of whole lines at a
// time, while it reads as the whole file would: valid UTF-8 without a mark
// and without a NUL byte (which makes it binary, as reading it whole finds).
// Anything else (a byte-order mark, bytes that are not UTF-8) is left to
// reading it whole; the runs searched are then forgotten.
Runs search_in_runs(int fd, size_t reported, const std::atomic<bool>* cancel, ScanBuffer& buffer,
                    uint64_t size_limit, FileHitsInRuns& runs, Status& failure) {
  size_t held = 0, total = 0;
  const auto give_up = [&](Runs why) {
    runs.forget();
    return why;
  };
  for (;;) {
    // A run ends at its last line feed; a line longer than a run makes it
    // longer.
    const size_t room = std::max(kScanRun, held + kScanReadBlock);
    buffer.reserve(room);
    const ssize_t n = read(fd, buffer.data() + held, room - held);
    if (n < 0) {
      if (errno == EINTR) continue;
      return give_up(Runs::Skipped);
    }
    const char* bytes = buffer.data();
    const bool end = n == 0 || total + static_cast<size_t>(n) == reported;
    if (n > 0) {
      const std::string_view first(bytes, static_cast<size_t>(n));
      if (total == 0 && (n < 3 || starts_with_utf16_mark(first) || first.starts_with("\xEF\xBB\xBF")))
        return Runs::ReadWhole;
      if (std::memchr(bytes + held, 0, static_cast<size_t>(n))) return give_up(Runs::Skipped);
      total += static_cast<size_t>(n);
      held += static_cast<size_t>(n);
      if (total > size_limit) return give_up(Runs::Skipped);
      if (cancel && cancel->load(std::memory_order_relaxed)) return give_up(Runs::Skipped);
    }
    size_t cut = held;
    if (!end) {
      if (held < kScanRun) continue;
      const void* lf = memrchr(bytes, '\n', held);
      if (!lf) continue;
      cut = static_cast<size_t>(static_cast<const char*>(lf) - bytes) + 1;
    }
    const std::string_view lines(bytes, cut);
    if (!utf8_is_valid(lines)) return give_up(Runs::ReadWhole);
    if (!lines.empty())
      if (Status added = runs.add(lines); !added) {
        failure = std::move(added);
        return Runs::Failed;
      }
    if (end) return Runs::Searched;
    std::memmove(buffer.data(), bytes + cut, held - cut);
    held -= cut;
  }
}

// The file `name` of the folder open as `dir` (AT_FDCWD: a path), read for
// searching as read_file_for_search reads it.
//
// With the search's `matcher` and its `ascii_required` (a run of ASCII
// characters every match holds), a file that is not UTF-8 whose bytes lack
// the run, or whose lines that hold it are ASCII without a match (for a
// matcher whose every match depends on its line), is given as an empty
// text: it holds no match whatever detection names for it, and it decodes
// in whatever that is, so it is searched without a hit either way and the
// detector need not read it.
std::optional<std::string_view> read_for_search_at(int dir, const char* name, bool use_detector,
                                                   bool open_ansi_as_utf8, const std::atomic<bool>* cancel,
                                                   ScanBuffer& buffer, uint64_t size_limit,
                                                   const SearchMatcher* matcher = nullptr,
                                                   CharsetAnswers* answers = nullptr,
                                                   FileHitsInRuns* runs = nullptr, Runs* searched = nullptr,
                                                   Status* failure = nullptr) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; O_NOFOLLOW: links
  // are not searched through.
  const AsciiRun* required = matcher ? matcher->ascii_required.get() : nullptr;
  const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  const FdCloser closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<uint64_t>(st.st_size) > size_limit) return std::nullopt;
  // The buffer keeps its pages between files (up to kScanKeptBuffer), so a
  // file costs no allocation once a larger one was read; it is grown to the
  // size the handle reports, and the file is read up to that size (one that
  // reports none, until its end, in blocks up to the limit).
  buffer.trim();
  if (buffer.decoded.capacity() > kScanKeptBuffer) std::string().swap(buffer.decoded);
  const auto reported = static_cast<size_t>(st.st_size);
  if (runs && reported > kScanRun) {
    *searched = search_in_runs(fd, reported, cancel, buffer, size_limit, *runs, *failure);
    switch (*searched) {
      case Runs::Searched:
      case Runs::Failed: return std::string_view();
      case Runs::Skipped: return std::nullopt;
      case Runs::ReadWhole:
        if (lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
        break;
    }
  } else if (required && reported > kScanReadBlock) {
    switch (pass_over_without_run(fd, reported, *required, cancel, buffer, size_limit)) {
      case Pass::NoMatch: return std::string_view();
      case Pass::Skipped: return std::nullopt;
      case Pass::ReadWhole:
        if (lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
        break;
    }
  }
  // The room is made at once, but its pages are touched block by block as
  // they are read: a binary file is left at its first block with a NUL.
  buffer.reserve(reported, 0);
  const char* bytes = buffer.data();
  // Without a UTF-16 mark a NUL byte stays a NUL character in every encoding
  // the file could be read in, so such a file is binary: it is left at the
  // first block that holds one, before any detection or decoding.
  enum class Mark { Unknown, Utf16, None } mark = Mark::Unknown;
  size_t checked = 0;
  const auto binary_so_far = [&](size_t used) {
    if (mark == Mark::Unknown && used >= 2)
      mark = starts_with_utf16_mark(std::string_view(bytes, used)) ? Mark::Utf16 : Mark::None;
    if (mark != Mark::None) return false;
    const bool nul = std::memchr(bytes + checked, 0, used - checked) != nullptr;
    checked = used;
    return nul;
  };
  size_t used = 0;
  for (;;) {
    if (used == buffer.capacity()) buffer.reserve(std::max(buffer.capacity() * 2, used + kScanReadBlock), 0);
    const size_t block = std::min(kScanReadBlock, buffer.capacity() - used);
    buffer.reserve(used + block);
    bytes = buffer.data();
    const ssize_t n = read(fd, buffer.data() + used, block);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    if (used > size_limit) return std::nullopt;
    if (cancel && cancel->load(std::memory_order_relaxed)) return std::nullopt;
    if (binary_so_far(used)) return std::nullopt;
    // A file read whole at the size its handle reported needs no read that
    // finds the end (a file that reports no size is read until the end).
    if (used == reported && reported != 0) break;
  }
  if (mark == Mark::Unknown) {  // shorter than a mark
    mark = Mark::None;
    if (binary_so_far(used)) return std::nullopt;
  }
  std::string_view raw(bytes, used);
  // Valid UTF-8 without a mark stays as it is: detection would name UTF-8,
  // or for pure ASCII the ANSI code page, which decodes ASCII unchanged. It
  // holds no NUL: the blocks were checked as they came. The query run over
  // the lines below stops at a cancel as the search does.
  const SearchCancelScope cancellable(cancel);
  if (raw.starts_with("\xEF\xBB\xBF")) {
    // Detection answers by the mark.
  } else if (utf8_is_valid(raw)) {
    return raw;
  } else if (required && mark == Mark::None && (!required->in(raw) || run_lines_hold_no_match(*matcher, raw)) &&
             detected_encoding_decodes(raw)) {
    // Every encoding detection may name keeps ASCII bytes as they are and
    // gives no ASCII character for other bytes (single-byte tables, and the
    // double-byte code pages' lead and trail bytes): no decoded text holds
    // the run if the bytes do not. Nor does any take a line feed or a
    // carriage return into a character (no trail byte is below 0x40), so
    // the lines are the same lines in each.
    return std::string_view();
  }
  // Not UTF-8 by now, unless it begins with the UTF-8 mark.
  const bool not_utf8 = !raw.starts_with("\xEF\xBB\xBF");
  if (!decode_detected(raw, use_detector, open_ansi_as_utf8, answers, buffer.decoded, not_utf8)) return std::nullopt;
  std::string_view text = buffer.decoded;
  if (std::memchr(text.data(), 0, text.size())) return std::nullopt;  // UTF-16 text holding U+0000
  return text;
}

}  // namespace

Result<std::string_view> searchable_text(std::string_view bytes, SearchableCopy& decoded, bool not_utf8) {
  if (!not_utf8 && utf8_is_valid(bytes)) return bytes;
  const Encoding encoding = detect_encoding(bytes, true, false);
  constexpr size_t kLargeText = 8u << 20;
  if (bytes.size() >= kLargeText)
    if (const auto code_page = single_byte_code_page(encoding)) {
      const unsigned parts = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
      if (auto large = decode_single_byte_in_parts(*code_page, bytes, parts)) {
        decoded.large = std::move(*large);
        return decoded.large.text();
      }
    }
  auto text = decode_text(encoding, bytes);
  if (!text) return text.error();
  decoded.text = std::move(*text);
  return std::string_view(decoded.text);
}

Status count_searchable_matches(const SearchMatcher& matcher, std::string_view bytes, uint64_t& counter) {
  if (std::optional<Status> counted = count_all_matches_in_utf8(matcher, bytes, counter)) return *counted;
  SearchableCopy decoded;
  auto text = searchable_text(bytes, decoded, true);
  if (!text) return text.error();
  return count_all_matches(matcher, *text, counter);
}

std::optional<std::string_view> read_file_for_search(const std::string& path, bool use_detector,
                                                     bool open_ansi_as_utf8, const std::atomic<bool>* cancel,
                                                     ScanBuffer& buffer, uint64_t size_limit) {
  return read_for_search_at(AT_FDCWD, path.c_str(), use_detector, open_ansi_as_utf8, cancel, buffer, size_limit);
}

std::optional<std::string> read_file_for_search(const std::string& path, bool detect_encoding,
                                                bool open_ansi_as_utf8, const std::atomic<bool>* cancel,
                                                uint64_t size_limit) {
  ScanBuffer buffer;
  auto text = read_file_for_search(path, detect_encoding, open_ansi_as_utf8, cancel, buffer, size_limit);
  if (!text) return std::nullopt;
  return std::string(*text);
}

namespace {

// What the search of one file needs besides the file.
struct FileSearch {
  const SearchMatcher& matcher;
  bool detect_encoding;
  bool open_ansi_as_utf8;
  const std::atomic<bool>& cancel;
  CharsetAnswers* answers;  // the scan's, shared by its threads
  bool results_as_text;
  TextSpool* spool;  // where the lines go, with results_as_text (else memory)
};

// A file named in a folder already open: opening it there looks up one name
// instead of every folder of its path.
struct FileInFolder {
  int folder;
  const char* name;
};

// Searches one item into `group`: the given text, or else the file read from
// disk (where `in_folder` says, when given). False when the item had to be
// skipped. With the results kept as text, a file with hits adds its lines
// to `texts`, and is listed without its hits.
Result<bool> search_item(const FileSearch& s, SearchGroup& group, FileTarget target,
                         std::optional<std::string_view> text, const std::set<uint64_t>* line_filter,
                         ThreadBuffers& buffers, FileTexts& texts,
                         std::optional<FileInFolder> in_folder = std::nullopt) {
  // A file read from disk is UTF-8 by now; an open document's text is
  // checked by the search.
  ScanBuffer& buffer = buffers.read;
  const bool from_disk = !text;
  std::string lines;
  std::optional<FileHitsInRuns> runs;
  Runs read_in_runs = Runs::ReadWhole;
  Status failure;
  if (!text && target.path) {
    // A search that depends on each line alone reads a large file a run of
    // lines at a time.
    if (s.matcher.line_local)
      runs.emplace(s.matcher, group, line_filter, &s.cancel, s.results_as_text ? &lines : nullptr);
    text = read_for_search_at(in_folder ? in_folder->folder : AT_FDCWD,
                              in_folder ? in_folder->name : target.path->c_str(), s.detect_encoding,
                              s.open_ansi_as_utf8, &s.cancel, buffer, kScanFileSizeLimit, &s.matcher, s.answers,
                              runs ? &*runs : nullptr, &read_in_runs, &failure);
  }
  if (!text) return false;
  if (read_in_runs == Runs::Failed) return failure.error();
  ResultFile file;
  static_cast<FileTarget&>(file) = std::move(target);
  if (read_in_runs == Runs::Searched) {
    runs->finish(std::move(file));
  } else {
    Status searched = collect_file_hits(s.matcher, *text, group, std::move(file), 0, text->size(), line_filter,
                                        &s.cancel, from_disk, s.results_as_text ? &lines : nullptr);
    if (!searched) return searched.error();
  }
  if (lines.empty()) return true;
  if (!s.spool) {
    texts.push_back(TextSpool::Kept{std::move(lines), {}});
    return true;
  }
  if (!buffers.spool) buffers.spool = std::make_unique<TextSpool::Writer>(*s.spool);
  texts.push_back(buffers.spool->keep(std::move(lines)));
  return true;
}

// Helper threads that read and search files from disk ahead of the in-order
// merge, each file into a group of its own, so that the results stay in list
// order and the group limits apply exactly as in a single pass: a file whose
// own search could have met a limit of the group is searched again in its
// turn. Files are offered in runs (a folder's files as soon as the walk has
// read the folder, or the whole list at once); each is searched once, by a
// helper or by the merge, whichever takes it first.
class SearchAhead {
 public:
  enum class Turn { Mine, Ready, Cancelled };

  SearchAhead(const FileSearch& search, const SearchGroup& group)
      : cancel_(search.cancel),
        search_{search.matcher, search.detect_encoding, search.open_ansi_as_utf8, abandon_, search.answers,
                search.results_as_text, search.spool} {
    proto_.one_entry_per_line = group.one_entry_per_line;
    proto_.line_filter = group.line_filter;
    proto_.spanish = group.spanish;
  }

  // The query's matcher is being compiled beside the walk: no file is
  // searched here until matcher_known says how that went.
  void expect_matcher() { matcher_.store(kMatcherPending); }
  void matcher_known(bool compiled) {
    matcher_.store(compiled ? kMatcherReady : kMatcherFailed, std::memory_order_release);
    matcher_.notify_all();
  }

  // Starts the helper threads (runs offered before wait for them).
  void start(unsigned threads) {
    helper_buffers_.resize(threads);
    for (unsigned i = 0; i < threads; ++i) {
      try {
        workers_.emplace_back([this, i] { run(i); });
      } catch (const std::system_error&) {
        break;  // fewer helpers then
      }
    }
  }

  // False when not one helper could be started.
  bool running() const { return !workers_.empty(); }

  // Work still running is abandoned: its reads and searches stop at their
  // next check.
  ~SearchAhead() {
    abandon();
    for (auto& t : workers_) t.join();
  }

  // Ends the helpers (abandoning what they still do) and gives back the
  // buffers of every thread that searched here, their lines in the spool.
  std::vector<std::unique_ptr<ThreadBuffers>> end() {
    abandon();
    for (auto& t : workers_) t.join();
    workers_.clear();
    std::vector<std::unique_ptr<ThreadBuffers>> buffers = std::move(walk_buffers_);
    for (auto& b : helper_buffers_) buffers.push_back(std::move(b));
    for (auto& b : buffers)
      if (b) b->spool.reset();
    return buffers;
  }

  // Hands the helpers the slots of a folder the walk has read, or `count`
  // slots of listed items (from any thread); slots not marked `ahead` are
  // passed over.
  void offer(const Folder& folder) { offer(Run{folder.slots.get(), 0, folder.entries.size(), &folder, nullptr}); }
  // A folder the walk has just read, open as `fd`: the thread that read it
  // searches its first files itself, through the same descriptor, and the
  // helpers take the rest, so a folder of few files is opened once and
  // handed to no other thread.
  // True when files were left to others.
  bool offer(const Folder& folder, int fd, unsigned thread) {
    const size_t n = folder.entries.size();
    // Until the matcher is there the walk goes on, and the folder's files
    // wait for a thread with nothing else to do.
    if (fd < 0 || matcher_.load(std::memory_order_acquire) != kMatcherReady) {
      offer(folder);
      return n > 0;
    }
    const size_t here = std::min(n, kChunk);
    if (here < n) offer(Run{folder.slots.get(), here, n, &folder, nullptr});
    search_here(folder, fd, here, thread);
    return here < n;
  }
  // Gives each of the walk's `threads` threads a read buffer of its own,
  // before the walk starts.
  void walk_threads(unsigned threads) { walk_buffers_.resize(threads); }
  // A thread of the walk with no folder to read searches a chunk of the
  // files offered to the helpers. False when there was none to take.
  bool help(unsigned thread) {
    Run chunk{};
    bool taken = false;
    if (wait_for_matcher() && !abandon_.load() && !cancel_.load() && pending_.load() <= kPendingBudget) {
      std::lock_guard guard(lock_);
      if (!runs_.empty()) {
        chunk = next_chunk();
        taken = true;
      }
    }
    if (!taken) {
      // Idle: the lines it holds are written now, beside the other threads,
      // rather than one thread after another at the end.
      if (ThreadBuffers* buffers = walk_buffers_.at(thread).get()) write_held_lines(*buffers);
      return false;
    }
    search_chunk(chunk, walk_buffer(thread), false);
    return true;
  }
  static void write_held_lines(ThreadBuffers& buffers) {
    if (buffers.spool) buffers.spool->flush();
  }
  void offer(Slot* slots, const ScanItem* items, size_t count) { offer(Run{slots, 0, count, nullptr, items}); }

  // Work still running stops at its next check, and no more is taken.
  void abandon() {
    abandon_.store(true);
    {
      std::lock_guard guard(lock_);
    }
    more_.notify_all();
    room_.notify_all();
  }

  // No more runs come: each helper ends once the runs are taken, while the
  // merge goes on, rather than when the pool goes.
  void end_offers() {
    {
      std::lock_guard guard(lock_);
      offers_done_ = true;
    }
    more_.notify_all();
  }

  // The merge's turn at `slot`: Mine when no helper took it (the merge now
  // searches it itself), Ready when a helper's result is there (waiting for
  // it when needed), Cancelled when the scan was cancelled meanwhile.
  Turn take(Slot& slot) {
    uint8_t state = Slot::kFree;
    if (slot.state.compare_exchange_strong(state, Slot::kTaken)) return Turn::Mine;
    // The merge waits close behind the helpers: woken for each file, its
    // wake-ups would set the pace, so it looks again every kPoll instead.
    while (state != Slot::kReady) {
      if (cancel_.load()) return Turn::Cancelled;
      std::this_thread::sleep_for(kPoll);
      state = slot.state.load();
    }
    if (slot.full) {
      pending_.fetch_sub(slot.full->bytes);
      if (waiting_room_.load()) {
        std::lock_guard guard(lock_);
        room_.notify_all();
      }
    }
    return Turn::Ready;
  }

 private:
  // At most this many bytes of results wait for the merge (twice what one
  // group may hold); a helper that finds more waits before its next file.
  static constexpr uint64_t kPendingBudget = 2 * kGroupByteLimit;
  // Slots a helper takes from a run at a time.
  static constexpr size_t kChunk = 16;

  // A thread that has spent this long on a chunk hands the rest of it back,
  // a file at a time: a folder of files that each take long (text that the
  // character-set detector reads) is then shared out instead of keeping one
  // thread at it while the merge waits for its files and the others have
  // nothing to do.
  static constexpr auto kLongChunk = std::chrono::milliseconds(1);

  // Slots [next, end) of a folder's entries or of listed items, taken
  // `chunk` at a time.
  struct Run {
    Slot* slots;
    size_t next;
    size_t end;
    const Folder* folder;
    const ScanItem* items;
    size_t chunk = kChunk;
  };

  // `first`: the run comes before those waiting (the rest of a chunk that was
  // taken from among them).
  void offer(Run run, bool first = false) {
    if (run.next == run.end) return;
    {
      std::lock_guard guard(lock_);
      if (first)
        runs_.push_front(run);
      else
        runs_.push_back(run);
    }
    // A run of several chunks is for several helpers.
    if (run.end - run.next > run.chunk)
      more_.notify_all();
    else
      more_.notify_one();
  }

  // Searches the first `count` files of a folder open as `fd` on this
  // thread; when the results waiting for the merge are over budget, the rest
  // go to the helpers (which wait for room) rather than hold this thread,
  // whose walk the merge waits for.
  void search_here(const Folder& folder, int fd, size_t count, unsigned thread) {
    search_chunk(Run{folder.slots.get(), 0, count, &folder, nullptr}, walk_buffer(thread), false, fd);
  }

  // The read buffer of a thread of the walk, kept from one folder to the next.
  ThreadBuffers& walk_buffer(unsigned thread) {
    std::unique_ptr<ThreadBuffers>& buffer = walk_buffers_.at(thread);
    if (!buffer) buffer = std::make_unique<ThreadBuffers>();
    return *buffer;
  }

  static void finish(Slot& slot) { slot.state.store(Slot::kReady); }

  void run(unsigned helper) {
    pthread_setname_np(pthread_self(), kFindInFilesThreadName);
    use_own_descriptor_table(search_.spool ? search_.spool->descriptor() : -1);
    // Made here, from this thread's own heap.
    helper_buffers_[helper] = std::make_unique<ThreadBuffers>();
    ThreadBuffers& buffer = *helper_buffers_[helper];
    for (;;) {
      Run chunk{};
      {
        std::unique_lock guard(lock_);
        more_.wait(guard, [&] { return abandon_.load() || !runs_.empty() || offers_done_; });
        if (abandon_.load() || runs_.empty()) break;
        chunk = next_chunk();
      }
      if (!search_chunk(chunk, buffer, true)) break;
    }
    write_held_lines(buffer);
  }

  // The next slots of the first run (under lock_, with a run there).
  Run next_chunk() {
    Run& r = runs_.front();
    Run chunk = r;
    chunk.end = std::min(r.end, r.next + r.chunk);
    r.next = chunk.end;
    if (r.next == r.end) runs_.pop_front();
    return chunk;
  }

  // Searches the chunk's files that no one has taken. When the results
  // waiting for the merge are over budget, a helper waits for room, and a
  // thread of the walk gives the rest back. False when the scan is over.
  // `dir`: the chunk's folder, already open.
  bool search_chunk(const Run& chunk, ThreadBuffers& buffer, bool helper, int dir = -1) {
    if (!wait_for_matcher()) return false;
    // Otherwise a folder's files are opened in the folder, opened once for
    // the chunk at its first file searched here.
    struct Opened {
      int fd = -1;
      bool tried = false;
      ~Opened() {
        if (fd >= 0) close(fd);
      }
    } folder;
    std::string path, name;
    const auto began = std::chrono::steady_clock::now();
    for (size_t k = chunk.next; k < chunk.end; ++k) {
      Slot& slot = chunk.slots[k];
      if (!slot.ahead) continue;
      if (pending_.load() > kPendingBudget) {
        if (!helper) {
          offer(Run{chunk.slots, k, chunk.end, chunk.folder, chunk.items});
          return true;
        }
        std::unique_lock guard(lock_);
        waiting_room_.fetch_add(1);
        room_.wait(guard, [&] { return abandon_.load() || pending_.load() <= kPendingBudget; });
        waiting_room_.fetch_sub(1);
      }
      if (abandon_.load() || cancel_.load()) return false;
      uint8_t state = Slot::kFree;
      if (!slot.state.compare_exchange_strong(state, Slot::kTaken)) continue;  // the merge has it
      const std::set<uint64_t>* lines = nullptr;
      std::optional<FileInFolder> in_folder;
      if (chunk.folder) {
        chunk.folder->path_of(k, path);
        if (dir < 0 && !folder.tried) {
          folder.tried = true;
          folder.fd = open(chunk.folder->path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (const int at = dir >= 0 ? dir : folder.fd; at >= 0) {
          name.assign(chunk.folder->name(chunk.folder->entries[k]));
          in_folder = FileInFolder{at, name.c_str()};
        }
      } else {
        chunk.items[k].path(path);
        lines = chunk.items[k].lines();
      }
      search(slot, path, lines, buffer, in_folder);
      finish(slot);
      if (k + 2 < chunk.end && std::chrono::steady_clock::now() - began > kLongChunk) {
        offer(Run{chunk.slots, k + 1, chunk.end, chunk.folder, chunk.items, 1}, true);
        return true;
      }
    }
    return true;
  }

  void search(Slot& slot, const std::string& path, const std::set<uint64_t>* lines, ThreadBuffers& buffer,
              std::optional<FileInFolder> in_folder) {
    static const std::set<uint64_t> no_lines;
    SearchGroup g = proto_;
    FileTexts texts;
    bool skipped = false;
    std::optional<Failure> error;
    const std::set<uint64_t>* filter = nullptr;
    if (proto_.line_filter) filter = lines ? lines : &no_lines;
    try {
      auto r = search_item(search_, g, disk_target(path), std::nullopt, filter, buffer, texts, in_folder);
      if (!r)
        error = r.error();
      else
        skipped = !*r;
    } catch (const std::exception& e) {  // out of memory: the scan ends with its text
      error = failure(search_stopped(e.what()));
    }
    if (!error && (skipped || (g.files.empty() && !g.limit_reached && g.hits == 0 && g.bytes == 0 &&
                               g.files_searched == 1))) {
      slot.skipped = skipped;  // searched without a hit, or skipped
      return;
    }
    const uint64_t bytes = g.bytes;
    try {
      auto out = std::make_unique<Prefetched>();
      if (error) out->error = std::make_unique<Failure>(std::move(*error));
      out->files_searched = g.files_searched;
      out->hits = g.hits;
      out->bytes = g.bytes;
      out->limit_reached = g.limit_reached;
      if (!g.files.empty()) out->file = std::move(g.files.front());
      if (!texts.empty()) out->text = std::move(texts.front());
      slot.full = std::move(out);
    } catch (const std::bad_alloc&) {
      slot.out_of_memory = true;  // the merge ends the scan with this
      return;
    }
    pending_.fetch_add(bytes);
  }

  // False when the matcher could not be compiled: nothing is searched.
  bool wait_for_matcher() {
    int state = matcher_.load(std::memory_order_acquire);
    while (state == kMatcherPending) {
      matcher_.wait(kMatcherPending, std::memory_order_acquire);
      state = matcher_.load(std::memory_order_acquire);
    }
    return state == kMatcherReady;
  }

  static constexpr int kMatcherReady = 0, kMatcherPending = 1, kMatcherFailed = 2;
  std::atomic<int> matcher_{kMatcherReady};
  const std::atomic<bool>& cancel_;  // the scan's
  std::atomic<bool> abandon_{false};  // this helper pool's, raised when it goes
  const FileSearch search_;
  SearchGroup proto_;
  std::mutex lock_;
  std::condition_variable more_;
  std::condition_variable room_;
  std::deque<Run> runs_;
  bool offers_done_ = false;  // under lock_
  std::atomic<uint64_t> pending_{0};
  std::atomic<int> waiting_room_{0};
  std::vector<std::unique_ptr<ThreadBuffers>> walk_buffers_;    // one per thread of the walk
  std::vector<std::unique_ptr<ThreadBuffers>> helper_buffers_;  // one per helper
  std::vector<std::thread> workers_;
};

// What a scan lists: the items, the walk that keeps the paths of the files
// it found, and the slots the helpers search them in.
struct ScanLists {
  std::vector<std::unique_ptr<ThreadBuffers>> buffers;  // of the threads that searched
  std::vector<ScanItem> items;
  std::unique_ptr<Slot[]> listed_slots;
  std::optional<FileFilters> walk_filters;
  std::optional<Walk> walk;
};

// Lists of many files are given back on a thread of their own: freeing
// 100,000 paths one by one would hold back the outcome by many milliseconds.
// So are the read buffers of the threads: giving back the pages of each
// takes the lock of the whole address space, one thread after another.
void let_go(std::unique_ptr<ScanLists> lists) {
  if (lists->items.size() < 4096 && (!lists->walk || lists->walk->found() < 4096) && lists->buffers.size() < 2)
    return;
  release_thread(std::thread(), std::shared_ptr<ScanLists>(std::move(lists)));
}

// Besides the walk's twelve threads, which search too when they have no
// folder to read: more helpers only hold more results waiting for the merge.
unsigned helper_threads(size_t files) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (files < 2 || cores < 2) return 0;
  return static_cast<unsigned>(std::min<size_t>({cores, 4, files}));
}

// The display text of a file the walk found.
void show_walked(std::string& shown, const std::string& path) {
  if (shown_as_is(path))
    shown.assign(path);
  else
    shown = display_path(path);
}

}  // namespace

ScanOutcome scan_for_matches(FindInFilesJob job, ScanProgress& progress, ScanChannel& channel) {
  const std::atomic<bool>& cancel = progress.cancel;
  SearchGroup& group = job.group;
  // A query to compile for a folder is compiled on a thread of its own while
  // the walk starts and reads the first folders (a regular expression can
  // take a millisecond or two); nothing is searched before it is ready.
  const bool compile_beside_walk = !job.matcher && std::holds_alternative<FolderScope>(job.scope) &&
                                   helper_threads(kScanFileLimit) > 0;
  SearchMatcher matcher;
  if (job.matcher) {
    matcher = std::move(*job.matcher);
  } else if (!compile_beside_walk) {
    auto compiled = compile_search_query(group.query, group.flags);
    if (!compiled) return failed(compiled.text());
    matcher = std::move(*compiled);
  }
  // Copies of one file are detected once.
  CharsetAnswers answers;
  const FileSearch search{matcher, job.detect_encoding, job.open_ansi_as_utf8, cancel, &answers,
                          job.results_as_text, job.results_as_text ? job.text_spool : nullptr};
  FileTexts texts;  // with results_as_text

  // The items, their slots and the walk (which keeps the paths of the files
  // it found) outlive the helpers, which search the files while the walk
  // goes on.
  auto lists = std::make_unique<ScanLists>();
  std::vector<ScanItem>& items = lists->items;
  std::unique_ptr<Slot[]>& listed_slots = lists->listed_slots;
  std::optional<FileFilters>& walk_filters = lists->walk_filters;
  std::optional<Walk>& walk = lists->walk;
  std::optional<SearchAhead> ahead;
  // On the way out the walk's threads end before the helpers they hand files
  // to (the lists are kept until then).
  struct WalkEnd {
    std::optional<Walk>* walk;
    std::optional<SearchAhead>& ahead;
    ~WalkEnd() {
      if (!walk) return;
      if (ahead) ahead->abandon();
      if (*walk) (*walk)->stop_and_join();
    }
  } walk_end{&walk, ahead};
  // Joined before the helpers go, whatever way this returns.
  std::optional<Text> compile_failure;
  std::jthread compiling;

  if (auto* folder = std::get_if<FolderScope>(&job.scope)) {
    struct stat st {};
    if (folder->path.empty() || lstat(folder->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return failed(spanish_only("Seleccione un directorio válido."));
    auto filters = parse_file_filters(job.filter_text);
    if (!filters) return failed(filters.text());
    walk_filters = std::move(*filters);
    // The walk starts first, and its threads read folders and search their
    // files while the helpers are being started: a thread takes a while to
    // start, and the walk would wait for every helper.
    const unsigned helpers = helper_threads(kScanFileLimit);
    if (helpers) ahead.emplace(search, group);
    if (compile_beside_walk) {
      ahead->expect_matcher();
      const auto compile = [&matcher, &compile_failure, &ahead, query = group.query, flags = group.flags] {
        auto compiled = compile_search_query(query, flags);
        if (compiled)
          matcher = std::move(*compiled);
        else
          compile_failure = compiled.text();
        ahead->matcher_known(compiled.ok());
      };
      try {
        compiling = std::jthread(compile);
      } catch (const std::system_error&) {
        compile();  // no thread: here, before the walk
      }
    }
    Walk::Sink offer;
    constexpr unsigned kWalkThreads = 12;
    Walk::Idle help;
    if (ahead) {
      ahead->walk_threads(kWalkThreads);
      offer = [&ahead](Folder& f, int fd, unsigned thread) { return ahead->offer(f, fd, thread); };
      help = [&ahead](unsigned thread) { return ahead->help(thread); };
    }
    // The threads of the walk search the files of the folders they read, the
    // helpers only what large folders hold beyond that, and this thread
    // merges the results in list order as the folders are read.
    walk.emplace(*walk_filters, folder->subfolders, folder->hidden, kScanListLimit, &cancel, std::move(offer),
                 ahead ? kWalkThreads : 6u, ahead.has_value(), std::move(help));
    if (search.spool) walk->keep_descriptor(search.spool->descriptor());
    walk->start({folder->path});
    // Without helpers the walk's threads and this one search every file.
    if (ahead) ahead->start(helpers);
    if (compiling.joinable()) compiling.join();
    if (compile_failure) return failed(*compile_failure);
  } else if (auto* projects = std::get_if<ProjectsScope>(&job.scope)) {
    auto filters = parse_file_filters(job.filter_text);
    if (!filters) return failed(filters.text());
    std::set<std::string> seen;
    for (const auto& path : projects->paths) {
      if (items.size() >= kScanListLimit) break;
      if (!with_name_text(base_name(path), [&](std::string_view n) { return filters->accepts_file(n); })) continue;
      if (seen.insert(path).second) items.push_back(ScanItem::of(disk_target(path), std::nullopt));
    }
  } else {
    auto& files = std::get<FilesScope>(job.scope);
    group.line_filter = files.only_found_lines;
    for (auto& f : files.files) items.push_back(ScanItem::of(std::move(f.target), std::move(f.lines)));
  }
  if (cancel.load()) return cancelled_outcome();

  // Each open document serves at most one item: the first that names it, by
  // path, or by document id when the item has no path.
  const size_t total = std::min(items.size(), kScanFileLimit);
  std::map<std::string, size_t> open_by_path;
  std::map<uint32_t, size_t> open_by_id;
  for (size_t i = 0; i < job.open_documents.size(); ++i) {
    const FileTarget& d = job.open_documents[i];
    if (d.path)
      open_by_path.emplace(*d.path, i);
    else if (d.document)
      open_by_id.emplace(*d.document, i);
  }
  // The open document of each item that has one (few items have).
  std::map<size_t, size_t> open_of;
  std::vector<bool> in_turn(total, false);  // items the merge searches itself
  std::string path;
  for (size_t i = 0; i < total; ++i) {
    const ScanItem& item = items[i];
    if (item.has_path()) {
      if (!open_by_path.empty() && item.path(path))
        if (auto it = open_by_path.find(path); it != open_by_path.end()) {
          open_of.emplace(i, it->second);
          open_by_path.erase(it);
        }
    } else if (item.own->target.document) {
      if (auto it = open_by_id.find(*item.own->target.document); it != open_by_id.end()) {
        open_of.emplace(i, it->second);
        open_by_id.erase(it);
      }
    }
    in_turn[i] = open_of.contains(i) || !item.has_path();
  }
  // Where item `i` may have been searched ahead.
  const auto slot_of = [&](const ScanItem& item, size_t i) -> Slot* {
    if (!ahead) return nullptr;
    if (const Folder* f = item.folder) return f->slots ? &f->slots[item.entry] : nullptr;
    return listed_slots ? &listed_slots[i] : nullptr;
  };
  // The walk's files in list order, each once its folder has been read (a
  // folder the walk never read holds nothing).
  std::vector<std::pair<const Folder*, size_t>> walked_path;
  size_t walked_roots = 0;
  // A folder that cannot be read counts with the files that could not be,
  // in its turn like them (not past the match limit).
  const auto unread_counts = [&](const Folder& f) {
    if (f.unreadable) ++group.skipped;
  };
  const auto next_walked = [&](ScanItem& item) {
    for (;;) {
      if (walked_path.empty()) {
        if (walked_roots == walk->root_folders().size()) return false;
        Folder& root = *walk->root_folders()[walked_roots++];
        walk->wait_until_read(root);
        unread_counts(root);
        walked_path.push_back({&root, 0});
        continue;
      }
      auto& [folder, next] = walked_path.back();
      if (next == folder->entries.size()) {
        walked_path.pop_back();
        continue;
      }
      const size_t i = next++;
      if (Folder* sub = folder->entries[i].folder.get()) {
        walk->wait_until_read(*sub);
        unread_counts(*sub);
        walked_path.push_back({sub, 0});
        continue;
      }
      item.folder = folder;
      item.entry = i;
      return true;
    }
  };

  // A list made without the walk goes to the helpers whole, in order.
  if (!walk && total) {
    if (const unsigned threads = helper_threads(total)) {
      ahead.emplace(search, group);
      ahead->start(threads);
      if (!ahead->running()) ahead.reset();
    }
    if (ahead) {
      listed_slots = std::make_unique<Slot[]>(total);
      for (size_t i = 0; i < total; ++i) listed_slots[i].ahead = !in_turn[i];
      ahead->offer(listed_slots.get(), items.data(), total);
      ahead->end_offers();
    }
  }

  // A search that the cancel flag stopped inside the engine fails; the scan
  // was cancelled.
  const auto failed_unless_cancelled = [&](Text text) {
    return cancel.load() ? cancelled_outcome() : failed(std::move(text));
  };
  const std::set<uint64_t> no_lines;
  auto own_buffers = std::make_unique<ThreadBuffers>();
  ThreadBuffers& buffer = *own_buffers;
  uint64_t finished = 0;
  ScanItem walked_item;
  // Once the spool spills, the lines merged so far that stayed in memory go
  // to its file, and so do those merged later that a helper kept.
  size_t spilled = 0;
  const auto spill_merged = [&] {
    if (!search.spool || !search.spool->spilling()) return;
    if (!buffer.spool) buffer.spool = std::make_unique<TextSpool::Writer>(*search.spool);
    for (; spilled < texts.size(); ++spilled) buffer.spool->spill(texts[spilled]);
  };
  for (size_t i = 0;; ++i) {
    if (cancel.load()) return cancelled_outcome();
    if (walk ? !next_walked(walked_item) : i == total) break;
    if (walk && i == kScanFileLimit) {  // more files than a search takes
      group.limit_reached = true;
      break;
    }
    ScanItem& item = walk ? walked_item : items[i];
    // The open document that serves the item, if any.
    std::optional<size_t> open;
    bool in_turn_here = false;
    if (walk) {
      item.path(path);
      if (!open_by_path.empty())
        if (auto it = open_by_path.find(path); it != open_by_path.end()) {
          open = it->second;
          open_by_path.erase(it);
        }
      in_turn_here = open.has_value();
    } else {
      if (const auto it = open_of.find(i); it != open_of.end()) open = it->second;
      in_turn_here = in_turn[i];
    }
    {
      std::lock_guard guard(progress.lock);
      if (item.walked()) {
        if (!walk) item.path(path);
        show_walked(progress.current, path);
      } else
        progress.current = item.own->target.display;
      progress.files_done = finished;
      progress.files_total = walk ? std::min(walk->found(), kScanFileLimit) : total;
      progress.hits = group.hits;
    }
    Slot* const slot = slot_of(item, i);
    std::optional<SearchAhead::Turn> turn;
    if (slot) turn = ahead->take(*slot);
    if (cancel.load()) return cancelled_outcome();
    std::optional<std::string> open_text;
    std::optional<FileTarget> target;
    if (open) {
      auto reply = std::make_shared<TextReply>();
      if (!channel.send(TextRequest{job.open_documents[*open], reply})) return cancelled_outcome();
      auto answer = reply->wait(cancel);
      if (!answer || cancel.load()) return cancelled_outcome();
      if (*answer) {
        open_text = std::move(**answer);
        target = job.open_documents[*open];
      }
    }
    ++finished;
    if (turn == SearchAhead::Turn::Ready && !in_turn_here) {
      if (slot->out_of_memory) return failed(search_stopped(std::bad_alloc().what()));
      if (!slot->full) {
        if (slot->skipped)
          ++group.skipped;
        else
          ++group.files_searched;  // no hit
        continue;
      }
      std::unique_ptr<Prefetched> ahead_result = std::move(slot->full);
      if (ahead_result->error) return failed_unless_cancelled(ahead_result->error->text);
      Prefetched& alone = *ahead_result;
      if (!alone.limit_reached && group.hits + alone.hits <= kGroupHitLimit - 1 &&
          group.bytes + alone.bytes <= kGroupByteLimit) {
        // Within every limit on its own: the same as searching it now.
        group.files_searched += alone.files_searched;
        group.hits += alone.hits;
        group.bytes += alone.bytes;
        if (alone.file) group.files.push_back(std::move(*alone.file));
        if (alone.text) texts.push_back(std::move(*alone.text));
        spill_merged();
        continue;
      }
    }
    const std::set<uint64_t>* filter = nullptr;
    if (group.line_filter) filter = item.lines() ? item.lines() : &no_lines;
    if (!target) target = item.walked() ? disk_target(path) : item.own->target;
    auto searched = search_item(search, group, std::move(*target),
                                open_text ? std::optional<std::string_view>(*open_text) : std::nullopt, filter,
                                buffer, texts);
    if (!searched) return failed_unless_cancelled(searched.text());
    spill_merged();
    if (!*searched) {
      if (cancel.load()) return cancelled_outcome();
      ++group.skipped;
      continue;
    }
    if (group.limit_reached) break;
  }
  if (items.size() > kScanFileLimit) group.limit_reached = true;
  if (cancel.load()) return cancelled_outcome();
  if (walk) {
    // Whatever the walk and the helpers have yet to do is past the results.
    walk->stop();
    if (ahead) ahead->abandon();
    if (!walk->finish()) return cancelled_outcome();
  }
  // The helpers end before the lists they read go; every thread's lines are
  // in the spool by now.
  if (ahead) lists->buffers = ahead->end();
  ahead.reset();
  walk_end.walk = nullptr;
  buffer.spool.reset();
  lists->buffers.push_back(std::move(own_buffers));
  let_go(std::move(lists));
  return ScanOutcome{ScanOutcome::Kind::Finished, std::move(job.group), {}, std::move(texts)};
}

Result<std::unique_ptr<FindInFilesWorker>> FindInFilesWorker::start(FindInFilesJob job,
                                                                    std::function<void()> on_message) {
  std::unique_ptr<FindInFilesWorker> worker(new FindInFilesWorker);
  worker->progress_ = std::make_shared<ScanProgress>();
  worker->channel_ = std::make_shared<ScanChannel>(std::move(on_message));
  worker->files_scope_ = std::holds_alternative<FilesScope>(job.scope);
  try {
    worker->thread_ = std::thread([job = std::move(job), progress = worker->progress_,
                                   channel = worker->channel_]() mutable {
      pthread_setname_np(pthread_self(), kFindInFilesThreadName);
      ScanOutcome outcome;
      try {
        outcome = scan_for_matches(std::move(job), *progress, *channel);
      } catch (const std::exception& e) {
        outcome = failed(search_stopped(e.what()));
      }
      channel->send(std::move(outcome));
      channel->close_sender();
    });
  } catch (const std::system_error& e) {
    return failure("No se pudo iniciar la búsqueda: " + std::string(e.what()),
                   "The search could not be started: " + std::string(e.what()));
  }
  return worker;
}

FindInFilesWorker::~FindInFilesWorker() {
  if (progress_) progress_->cancel.store(true);
  if (channel_) channel_->close_receiver();
  // What the worker sent and no one took goes with the channel, off this
  // thread.
  using Shared = std::pair<std::shared_ptr<ScanProgress>, std::shared_ptr<ScanChannel>>;
  release_thread(std::move(thread_), std::make_shared<Shared>(std::move(progress_), std::move(channel_)));
}

}  // namespace pellucor
