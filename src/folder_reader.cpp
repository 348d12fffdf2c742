#include "src/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <thread>
#include <utility>

#include "src/case_convert.h"
#include "src/file_io.h"
#include "src/folders.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

Failure interrupted() { return failure_es(kFolderReadInterrupted); }

std::optional<FolderStamp> folder_stamp(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FolderStamp{static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<uint64_t>(st.st_size)};
}

std::optional<std::string> real_path(const fs::path& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string out(resolved);
  std::free(resolved);
  return out;
}

// An entry of a listed folder with its sort key: folders first, then the
// folded label, the label and the position in the listing.
struct Collected {
  fs::path path;
  bool is_dir = false;
  std::string folded, label;
  size_t position = 0;
};

bool sorts_before(const Collected& a, const Collected& b) {
  if (a.is_dir != b.is_dir) return a.is_dir;
  if (int c = a.folded.compare(b.folded)) return c < 0;
  if (int c = a.label.compare(b.label)) return c < 0;
  return a.position < b.position;
}

class TreeReader {
 public:
  TreeReader(const PathSet& expanded, bool follow_links, bool expand_all, const std::atomic<bool>& cancel)
      : expanded_(expanded), follow_links_(follow_links), expand_all_(expand_all), cancel_(cancel) {}

  Status read(const fs::path& path, uint64_t depth, bool is_dir) {
    if (cancelled()) return interrupted();
    if (tree.nodes.size() >= kFolderTreeMaxRows || depth >= kFolderTreeMaxDepth) {
      tree.partial = true;
      return {};
    }
    if (!is_dir || (!expand_all_ && !expanded_.contains(path))) {
      tree.nodes.push_back({path, depth, is_dir, false, false});
      return {};
    }
    std::optional<std::string> canonical = real_path(path);
    if (canonical && !visited_.insert(*canonical).second) return {};  // a link back into a folder being read
    Status done = read_expanded(path, depth);
    if (canonical) visited_.erase(*canonical);
    return done;
  }

  FolderTree tree;

 private:
  bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }

  Status read_expanded(const fs::path& path, uint64_t depth) {
    tree.watched.push_back({path, folder_stamp(path)});
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
      tree.nodes.push_back({path, depth, true, false, true});
      return {};
    }
    tree.nodes.push_back({path, depth, true, true, false});
    std::vector<Collected> entries;
    Status listed = collect(dir, path, entries);
    ::closedir(dir);
    if (!listed) return listed;
    for (Collected& e : entries) {
      e.label = folder_entry_label(e.path);
      e.folded = fold_label(e.label);
    }
    std::sort(entries.begin(), entries.end(), sorts_before);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (Status ok = read(entries[i].path, depth + 1, entries[i].is_dir); !ok) return ok;
      if (tree.nodes.size() >= kFolderTreeMaxRows && i + 1 < entries.size()) {
        tree.partial = true;
        break;
      }
    }
    return {};
  }

  Status collect(DIR* dir, const fs::path& folder, std::vector<Collected>& out) {
    const int fd = ::dirfd(dir);
    size_t position = 0;
    while (dirent* d = ::readdir(dir)) {
      if (cancelled()) return interrupted();
      const std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      if (tree.nodes.size() + out.size() >= kFolderTreeMaxRows) {
        tree.partial = true;
        break;
      }
      struct stat st {};
      if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      fs::path entry = folder / fs::path(std::string(name));
      bool is_dir = S_ISDIR(st.st_mode);
      if (S_ISLNK(st.st_mode)) {
        if (!follow_links_) continue;
        auto target = real_path(entry);
        if (!target || visited_.contains(*target)) continue;
        struct stat t {};
        if (::lstat(target->c_str(), &t) != 0 || S_ISLNK(t.st_mode)) continue;
        is_dir = S_ISDIR(t.st_mode);
      }
      if (is_dir && name.front() == '.') continue;  // hidden folders are not listed; hidden files are
      Collected c;
      c.path = std::move(entry);
      c.is_dir = is_dir;
      c.position = position++;
      out.push_back(std::move(c));
    }
    return {};
  }

  const PathSet& expanded_;
  const bool follow_links_, expand_all_;
  const std::atomic<bool>& cancel_;
  std::set<std::string> visited_;  // canonical paths of the folders being read on this branch
};

bool watched_changed(const std::vector<WatchedFolder>& watched, const std::atomic<bool>& cancel) {
  for (const WatchedFolder& w : watched) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    if (folder_stamp(w.path) != w.stamp) return true;
  }
  return false;
}

FolderReadRequest request_of(const Folders& folders, bool follow_links, bool expand_all) {
  FolderReadRequest request;
  request.roots = folders.roots;
  request.expanded = folders.expanded;
  request.follow_links = follow_links;
  request.expand_all = expand_all;
  return request;
}

}  // namespace

FolderReader::FolderReader(FolderReader&& other) noexcept
    : running(std::exchange(other.running, std::nullopt)),
      result(std::exchange(other.result, {})),
      pending(std::exchange(other.pending, std::nullopt)) {}

FolderReader& FolderReader::operator=(FolderReader&& other) noexcept {
  if (this != &other) {
    drop_folder_reader(*this);
    running = std::exchange(other.running, std::nullopt);
    result = std::exchange(other.result, {});
    pending = std::exchange(other.pending, std::nullopt);
  }
  return *this;
}

FolderReader::~FolderReader() { drop_folder_reader(*this); }

std::string folder_entry_label(const fs::path& path) {
  std::string name = file_name_of_path(path.string());
  std::string label = display_path(name.empty() ? path.string() : name);
  std::replace_if(label.begin(), label.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return label;
}

std::string fold_label(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed;
  if (U_SUCCESS(status))
    decomposed = nfd->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
  if (U_FAILURE(status)) return transform_case("LOWERCASE", text);
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    const int8_t type = u_charType(c);
    if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK && type != U_COMBINING_SPACING_MARK) kept.append(c);
    i += U16_LENGTH(c);
  }
  std::string out;
  kept.toUTF8String(out);
  return transform_case("LOWERCASE", out);
}

Result<FolderTree> read_folder_tree(const std::vector<fs::path>& roots, const PathSet& expanded,
                                    bool follow_links, bool expand_all, const std::atomic<bool>& cancel) {
  TreeReader reader(expanded, follow_links, expand_all, cancel);
  for (const fs::path& root : roots) {
    if (!is_acceptable_folder_path(root)) continue;
    if (Status ok = reader.read(root, 0, true); !ok) return ok.error();
    if (reader.tree.partial) break;
  }
  return std::move(reader.tree);
}

FolderMessage run_folder_reader(const FolderReadRequest& request, const std::atomic<bool>& cancel) {
  if (request.watched && !watched_changed(*request.watched, cancel)) return FolderUnchanged{};
  auto tree = read_folder_tree(request.roots, request.expanded, request.follow_links, request.expand_all, cancel);
  if (!tree) return tree.error();
  return std::move(*tree);
}

Status start_folder_reader(FolderReader& reader, FolderReadRequest request) {
  auto [sender, receiver] = Channel<FolderMessage>::make();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  const bool expand_all = request.expand_all;
  auto out = std::make_shared<Channel<FolderMessage>::Sender>(std::move(sender));
  std::thread thread;
  const bool started = spawn_named_thread(
      "ostrel-folders",
      [request = std::move(request), cancel, out] {
        FolderMessage message = interrupted();
        try {
          message = run_folder_reader(request, *cancel);
        } catch (...) {
          message = interrupted();
        }
        out->send(std::move(message));
        out->close();
      },
      thread);
  if (!started) return failure("No se pudo iniciar la lectura de carpetas.", "The folder reading could not start.");
  thread.detach();
  if (reader.running) reader.running->cancel->store(true);
  reader.running = FolderReader::Running{std::move(receiver), std::move(cancel), expand_all};
  return {};
}

Status submit_folder_read(FolderReader& reader, const Folders& folders, bool follow_links, bool expand_all) {
  FolderReadRequest request = request_of(folders, follow_links, expand_all);
  if (!reader.running) return start_folder_reader(reader, std::move(request));
  reader.running->cancel->store(true);
  reader.pending = std::move(request);
  return {};
}

FolderPoll poll_folder_read(FolderReader& reader, Folders& folders) {
  if (!reader.running) return {};
  std::deque<FolderMessage> messages = reader.running->receiver.drain();
  FolderMessage message = interrupted();
  if (!messages.empty()) message = std::move(messages.front());
  else if (!reader.running->receiver.disconnected()) return {};
  const bool expand_all = reader.running->expand_all;
  reader.running->cancel->store(true);
  reader.running.reset();
  if (reader.pending) {
    FolderReadRequest next = std::move(*reader.pending);
    reader.pending.reset();
    if (Status started = start_folder_reader(reader, std::move(next)); !started) return {started.error(), false};
    return {};
  }
  if (std::holds_alternative<FolderUnchanged>(message)) return {};
  if (auto* failed = std::get_if<Failure>(&message)) return {*failed, false};
  FolderTree& tree = std::get<FolderTree>(message);
  if (expand_all) {
    folders.expanded.clear();
    for (const FolderNode& node : tree.nodes)
      if (node.is_dir && node.expanded) folders.expanded.insert(node.path);
  }
  const bool changed = tree.nodes != reader.result.nodes;
  reader.result = std::move(tree);
  return {std::nullopt, changed};
}

Status resubmit_folder_read(FolderReader& reader, const Folders& folders, bool follow_links) {
  if (reader.running || reader.result.watched.empty()) return {};
  FolderReadRequest request = request_of(folders, follow_links, false);
  request.watched = reader.result.watched;
  return start_folder_reader(reader, std::move(request));
}

void drop_folder_reader(FolderReader& reader) {
  if (reader.running) reader.running->cancel->store(true);
  reader.running.reset();
  reader.pending.reset();
  reader.result = FolderTree{};
}

}  // namespace pellucor
