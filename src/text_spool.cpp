#include "src/text_spool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pellucor {

namespace {

// The stretch of the file a writer keeps at a time, and what it holds in
// memory before writing it.
constexpr uint64_t kStretch = 64 << 10;
// The block copy_to reads the file in.
constexpr size_t kCopyBlock = 256 << 10;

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

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool read_all_at(int fd, char* data, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = pread(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a piece past the end: a write went missing
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<TextSpool> TextSpool::create() {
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
  return std::unique_ptr<TextSpool>(new TextSpool(fd));
}

TextSpool::~TextSpool() { close(fd_); }

void TextSpool::fail(int error) {
  if (failure_taken_.test_and_set()) return;
  failure_ = std::strerror(error);
  failed_.store(true);
}

TextSpool::Piece TextSpool::Writer::add(std::string_view text) {
  if (text.size() >= kStretch) {
    // A large text goes to a stretch of its own, written at once.
    const Piece piece{spool_->end_.fetch_add(text.size()), text.size()};
    if (!write_all_at(spool_->fd_, text.data(), text.size(), piece.offset)) spool_->fail(errno);
    return piece;
  }
  if (held_.size() + text.size() > room_) {
    flush();
    base_ = spool_->end_.fetch_add(kStretch);
    room_ = kStretch;
    held_.reserve(kStretch);
  }
  const Piece piece{base_ + held_.size(), text.size()};
  held_.append(text);
  return piece;
}

void TextSpool::Writer::flush() {
  if (held_.empty()) return;
  if (!write_all_at(spool_->fd_, held_.data(), held_.size(), base_)) spool_->fail(errno);
  base_ += held_.size();
  room_ -= held_.size();
  held_.clear();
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

bool TextSpool::copy_to(int fd, const std::vector<Piece>& pieces) const {
  if (failed()) return false;
  const uint64_t size = end_.load();
  if (pieces.empty() || size == 0) return true;
  // The file is mapped and written from where it lies, a batch of pieces at
  // a time; after each batch its pages are let go from the mapping (the
  // file keeps them), so the process never holds the whole text at once.
  void* const mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) return copy_by_reads(fd, pieces);
  const char* const base = static_cast<const char*>(mapped);
  std::vector<iovec> parts;
  uint64_t batch = 0;
  bool written = true;
  for (size_t i = 0; written && i < pieces.size();) {
    // Pieces that follow one another in the file go as one.
    const uint64_t offset = pieces[i].offset;
    uint64_t length = pieces[i].size;
    for (++i; i < pieces.size() && pieces[i].offset == offset + length; ++i) length += pieces[i].size;
    if (offset + length > size) {
      written = false;  // a piece past the end: a write went missing
      break;
    }
    parts.push_back(iovec{const_cast<char*>(base + offset), static_cast<size_t>(length)});
    batch += length;
    if (parts.size() == IOV_MAX || batch >= kCopyBlock * 4 || i == pieces.size()) {
      written = write_parts(fd, parts);
      madvise(mapped, size, MADV_DONTNEED);
      batch = 0;
    }
  }
  munmap(mapped, size);
  return written;
}

bool TextSpool::copy_by_reads(int fd, const std::vector<Piece>& pieces) const {
  if (failed()) return false;
  std::unique_ptr<char[]> block(new char[kCopyBlock]);
  size_t used = 0;
  for (size_t i = 0; i < pieces.size();) {
    // Pieces that follow one another in the file are read at once.
    uint64_t offset = pieces[i].offset, size = pieces[i].size;
    for (++i; i < pieces.size() && pieces[i].offset == offset + size; ++i) size += pieces[i].size;
    while (size > 0) {
      if (used == kCopyBlock) {
        if (!write_all(fd, block.get(), used)) return false;
        used = 0;
      }
      const size_t part = static_cast<size_t>(std::min<uint64_t>(size, kCopyBlock - used));
      if (!read_all_at(fd_, block.get() + used, part, offset)) return false;
      used += part;
      offset += part;
      size -= part;
    }
  }
  return write_all(fd, block.get(), used);
}

}  // namespace pellucor
