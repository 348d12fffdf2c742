#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

// Texts made by many threads, kept in an unnamed temporary file rather than
// in memory, and written out later in an order chosen then. Each thread
// writes through a Writer of its own, which keeps a stretch of the file for
// itself and fills it in memory before writing it.
class TextSpool {
 public:
  // Where one text lies in the file.
  struct Piece {
    uint64_t offset = 0;
    uint64_t size = 0;
  };

  // A spool in the folder for temporary files ($TMPDIR, else /tmp); none
  // when no file can be made there.
  static std::unique_ptr<TextSpool> create();
  ~TextSpool();
  TextSpool(const TextSpool&) = delete;
  TextSpool& operator=(const TextSpool&) = delete;

  class Writer {
   public:
    explicit Writer(TextSpool& spool) : spool_(&spool) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // The text's place in the file, where it is once this writer is flushed.
    Piece add(std::string_view text);
    // Writes what is held; a failure marks the spool failed.
    void flush();

   private:
    TextSpool* spool_;
    std::string held_;
    uint64_t base_ = 0;  // where held_ goes in the file
    uint64_t room_ = 0;  // bytes of the file kept for this writer from base_
  };

  // Whether a write failed (the pieces are then not all there); errno's
  // text of the first failure.
  bool failed() const { return failed_.load(); }
  const std::string& failure() const { return failure_; }
  // The file's descriptor, for a thread that closes the others it has.
  int descriptor() const { return fd_; }

  // Writes the pieces in turn to `fd` (once every writer is flushed). False
  // when a read or a write failed, or `fd` was closed.
  bool copy_to(int fd, const std::vector<Piece>& pieces) const;
  // The same, reading the file instead of mapping it (what copy_to does
  // where the file cannot be mapped).
  bool copy_by_reads(int fd, const std::vector<Piece>& pieces) const;

 private:
  explicit TextSpool(int fd) : fd_(fd) {}
  void fail(int error);


  int fd_;
  std::atomic<uint64_t> end_{0};
  std::atomic<bool> failed_{false};
  std::atomic_flag failure_taken_ = ATOMIC_FLAG_INIT;
  std::string failure_;
};

}  // namespace pellucor
