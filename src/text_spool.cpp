#include "src/text_spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace pellucor {

namespace {

// The stretch of the file a writer keeps at a time, and what it holds in
// memory before writing it.
constexpr uint64_t kStretch = 64 << 10;
// The bytes written at a time from the file.
constexpr uint64_t kWriteBatch = 1 << 20;

bool write_all_at(int fd, const char* data, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<TextSpool> TextSpool::create(uint64_t held_in_memory) {
  const char* env = std::getenv("TMPDIR");
  const std::string folder = env && *env ? env : "/tmp";
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files: a named one, removed at once.
    std::string name = folder + "/pellucor-spool-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    unlink(name.c_str());
  }
  return std::unique_ptr<TextSpool>(new TextSpool(fd, held_in_memory));
}

TextSpool::~TextSpool() { close(fd_); }

void TextSpool::keep_unwritten(uint64_t offset, std::string bytes) {
  file_failed_.store(true);
  std::lock_guard guard(unwritten_lock_);
  unwritten_.push_back({offset, std::move(bytes)});
}

TextSpool::Kept TextSpool::Writer::keep(std::string text) {
  // After a write to the file failed (a full disk), everything stays here.
  if (spool_->file_failed_.load(std::memory_order_relaxed)) return Kept{std::move(text), {}};
  if (!spool_->spilling()) {
    if (spool_->held_.fetch_add(text.size(), std::memory_order_relaxed) + text.size() <= spool_->held_limit_)
      return Kept{std::move(text), {}};
    spool_->spilling_.store(true, std::memory_order_relaxed);
  }
  return Kept{{}, add(std::move(text))};
}

void TextSpool::Writer::spill(Kept& kept) {
  if (kept.held.empty() || spool_->file_failed_.load(std::memory_order_relaxed)) return;
  kept.piece = add(std::exchange(kept.held, std::string()));
}

TextSpool::Piece TextSpool::Writer::add(std::string text) {
  if (text.size() >= kStretch) {
    // A large text goes to a stretch of its own, written at once.
    const Piece piece{spool_->end_.fetch_add(text.size()), text.size()};
    if (!write_all_at(spool_->fd_, text.data(), text.size(), piece.offset))
      spool_->keep_unwritten(piece.offset, std::move(text));
    return piece;
  }
  if (stretch_.size() + text.size() > room_) {
    flush();
    base_ = spool_->end_.fetch_add(kStretch);
    room_ = kStretch;
    stretch_.reserve(kStretch);
  }
  const Piece piece{base_ + stretch_.size(), text.size()};
  stretch_.append(text);
  return piece;
}

void TextSpool::Writer::flush() {
  if (stretch_.empty()) return;
  const uint64_t written = stretch_.size();
  // What the file would not take stays in memory, where the writing finds it.
  if (!write_all_at(spool_->fd_, stretch_.data(), stretch_.size(), base_))
    spool_->keep_unwritten(base_, std::exchange(stretch_, std::string()));
  base_ += written;
  room_ -= written;
  stretch_.clear();
}

namespace {

// Writes the iovecs whole (a write may take part of them). False when the
// output failed or was closed.
bool write_parts(int fd, std::vector<iovec>& parts) {
  size_t k = 0;
  while (k < parts.size()) {
    const ssize_t n = writev(fd, parts.data() + k, static_cast<int>(std::min<size_t>(parts.size() - k, IOV_MAX)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    auto left = static_cast<size_t>(n);
    while (k < parts.size() && left >= parts[k].iov_len) left -= parts[k++].iov_len;
    if (left) {
      parts[k].iov_base = static_cast<char*>(parts[k].iov_base) + left;
      parts[k].iov_len -= left;
    }
  }
  parts.clear();
  return true;
}

}  // namespace

bool TextSpool::write(int fd, const std::vector<Kept>& texts, const TextSpool* spool) {
  // What the file holds is mapped and written from where it lies, a batch of
  // texts at a time; after each batch its pages are let go from the mapping
  // (the file keeps them), so the process never holds the whole file at
  // once. A writer not flushed yet, or a write cut short, leaves less in the
  // file than was kept for it.
  uint64_t size = 0;
  if (spool) {
    struct stat st {};
    if (fstat(spool->fd_, &st) != 0) return false;
    size = static_cast<uint64_t>(st.st_size);
  }
  void* mapped = nullptr;
  if (size > 0) {
    mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, spool->fd_, 0);
    if (mapped == MAP_FAILED) return false;
  }
  const char* const base = static_cast<const char*>(mapped);
  // Stretches the file would not take, by place; a text in one is written
  // from memory. Each text lies within one stretch, so with any of them the
  // texts are taken one at a time.
  std::vector<std::pair<uint64_t, const std::string*>> unwritten;
  if (spool) {
    for (const auto& [offset, bytes] : spool->unwritten_) unwritten.push_back({offset, &bytes});
    std::sort(unwritten.begin(), unwritten.end());
  }
  const auto in_memory = [&](uint64_t offset) -> const char* {
    auto it = std::upper_bound(unwritten.begin(), unwritten.end(), offset,
                               [](uint64_t o, const auto& stretch) { return o < stretch.first; });
    if (it == unwritten.begin()) return nullptr;
    --it;
    return offset < it->first + it->second->size() ? it->second->data() + (offset - it->first) : nullptr;
  };
  std::vector<iovec> parts;
  uint64_t batch = 0;
  bool written = true;
  for (size_t i = 0; written && i < texts.size();) {
    if (!texts[i].held.empty()) {
      parts.push_back(iovec{const_cast<char*>(texts[i].held.data()), texts[i].held.size()});
      batch += texts[i].held.size();
      ++i;
    } else {
      // Pieces that follow one another in the file go as one.
      const uint64_t offset = texts[i].piece.offset;
      uint64_t length = texts[i].piece.size;
      const char* kept = unwritten.empty() ? nullptr : in_memory(offset);
      for (++i; unwritten.empty() && i < texts.size() && texts[i].held.empty() &&
                texts[i].piece.offset == offset + length;
           ++i)
        length += texts[i].piece.size;
      if (!kept && offset + length > size) {
        errno = EIO;  // not (or not yet) in the file
        written = false;
        break;
      }
      parts.push_back(iovec{const_cast<char*>(kept ? kept : base + offset), static_cast<size_t>(length)});
      batch += length;
    }
    if (parts.size() == IOV_MAX || batch >= kWriteBatch || i == texts.size()) {
      written = write_parts(fd, parts);
      if (mapped) madvise(mapped, size, MADV_DONTNEED);
      batch = 0;
    }
  }
  if (mapped) {
    const int error = errno;
    munmap(mapped, size);
    errno = error;
  }
  return written;
}

}  // namespace pellucor
