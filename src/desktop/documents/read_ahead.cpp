#include "src/desktop/documents/read_ahead.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "src/file_io.h"
#include "src/workers.h"

namespace pellucor {
namespace {

// What tells a file from another, or from itself changed.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const Identity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

// The regular file at `path`, links followed; none for anything else.
std::optional<Identity> identity_of(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A reading begun: what it reads and, once its thread is joined, what it gave.
// Its thread holds it too, so that it lives as long as the reading does.
struct Pending {
  FileReading reading;
  std::atomic<bool> cancelled{false};  // let go: the reading stops at its next block
  std::optional<Identity> before, after;
  std::optional<LoadedText> text;
  std::optional<StreamedFile> file;
  std::thread thread;
};

// Window thread only.
std::shared_ptr<Pending>& pending() {
  static std::shared_ptr<Pending> reading;
  return reading;
}

// The reading itself, as create_file_document_tab reads a file.
void read(Pending& p) {
  p.before = identity_of(p.reading.path);
  if (!p.before) return;
  const uint64_t whole = static_cast<uint64_t>(p.before->size);
  const uint64_t size = p.reading.limit ? std::min(whole, *p.reading.limit) : whole;
  DocumentFileStream stream(p.reading.path, p.reading.encoding, p.reading.use_detector, p.reading.ascii_as_utf8,
                            p.reading.limit);
  auto fill = [&](const std::function<bool(std::string_view)>& add) {
    p.file = stream.run([&](std::string_view block) { return !p.cancelled && add(block); });
    return p.file.has_value();
  };
  TextLoad loaded = load_unviewed_text(p.reading.without_styles, static_cast<size_t>(stream.size_hint(size)), fill);
  while (!loaded.text && !loaded.out_of_memory && !p.cancelled && stream.again())
    loaded = load_unviewed_text(p.reading.without_styles, static_cast<size_t>(stream.size_hint(size)), fill);
  if (!loaded.text) return;
  p.text = std::move(loaded.text);
  p.after = identity_of(p.reading.path);
}

// The reading is not wanted: its thread stops at its next block and ends on
// its own, and what it read is freed off the window thread.
void let_go(std::shared_ptr<Pending> p) {
  if (!p) return;
  p->cancelled = true;
  std::thread thread = std::move(p->thread);
  release_thread(std::move(thread), std::move(p));
}

}  // namespace

bool ascii_opens_as_utf8(const Settings& settings) {
  return settings.open_ansi_as_utf8 && settings.new_encoding.kind == EncodingKind::Utf8;
}

ReadAhead::ReadAhead(const Settings& settings, const Args& args) {
  let_go(std::move(pending()));
  if (args.paths.size() != 1 || args.open_session || args.open_folders_as_workspace) return;
  const std::string& given = args.paths.front();
  const auto identity = identity_of(given);
  if (!identity || static_cast<uint64_t>(identity->size) >= kOpenAsksFromSize) return;
  auto canonical = canonical_path(given);
  if (!canonical || classify_by_extension(settings, given) != 0 || classify_by_extension(settings, *canonical) != 0)
    return;
  auto p = std::make_shared<Pending>();
  const uint64_t size = static_cast<uint64_t>(identity->size);
  p->reading = {*canonical, std::nullopt, settings.detect_encoding, ascii_opens_as_utf8(settings), size,
                is_large_document(settings.edit, size)};
  if (!spawn_named_thread(
          "pellucor-ahead",
          [reading = p] {
            try {
              read(*reading);
            } catch (...) {
              reading->text.reset();  // no room, or any other failure: the open reads the file itself
            }
          },
          p->thread))
    return;
  pending() = std::move(p);
}

ReadAhead::~ReadAhead() { let_go(std::move(pending())); }

std::optional<FileReadAhead> take_read_ahead(const FileReading& reading) {
  std::shared_ptr<Pending>& p = pending();
  if (!p || p->reading.path != reading.path) return std::nullopt;
  std::shared_ptr<Pending> taken = std::move(p);
  if (taken->reading != reading) {
    let_go(std::move(taken));
    return std::nullopt;
  }
  if (taken->thread.joinable()) taken->thread.join();
  const auto now = identity_of(reading.path);
  if (!taken->text || !taken->file || !taken->before || taken->after != taken->before || now != taken->before) {
    let_go(std::move(taken));
    return std::nullopt;
  }
  return FileReadAhead{std::move(*taken->text), std::move(*taken->file)};
}

}  // namespace pellucor
