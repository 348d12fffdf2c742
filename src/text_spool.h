#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellucor {

// Texts made by many threads and written out later in an order chosen then.
// While they come to no more than a few megabytes they stay in memory; past
// that the spool spills: later texts go to an unnamed temporary file, and
// the owner of the texts kept in memory so far moves them there too
// (Writer::spill). Each thread writes through a Writer of its own, which
// keeps a stretch of the file for itself and fills it in memory before
// writing it.
class TextSpool {
 public:
  // Where one text lies in the file.
  struct Piece {
    uint64_t offset = 0;
    uint64_t size = 0;
  };
  // One text kept: in memory, or (when `held` is empty) in the file.
  struct Kept {
    std::string held;
    Piece piece;
  };

  // The bytes of texts kept in memory, all threads together, before the
  // spool spills.
  static constexpr uint64_t kHeldInMemory = uint64_t{4} << 20;

  // A spool in the folder for temporary files ($TMPDIR, else /tmp); none
  // when no file can be made there.
  static std::unique_ptr<TextSpool> create(uint64_t held_in_memory = kHeldInMemory);
  ~TextSpool();
  TextSpool(const TextSpool&) = delete;
  TextSpool& operator=(const TextSpool&) = delete;

  class Writer {
   public:
    explicit Writer(TextSpool& spool) : spool_(&spool) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // Keeps a non-empty text: in memory while the spool holds little there,
    // else in the file (where it is once this writer is flushed). A text the
    // file would not take (a full disk) stays in memory all the same.
    Kept keep(std::string text);
    // Moves a text kept in memory to the file (once this writer is
    // flushed), unless the file would not take one.
    void spill(Kept& kept);
    // Writes to the file what is held for it.
    void flush();

   private:
    Piece add(std::string text);

    TextSpool* spool_;
    std::string stretch_;
    uint64_t base_ = 0;  // where stretch_ goes in the file
    uint64_t room_ = 0;  // bytes of the file kept for this writer from base_
  };

  // Whether the texts kept have passed what stays in memory.
  bool spilling() const { return spilling_.load(std::memory_order_relaxed); }

  // The file's descriptor, for a thread that closes the others it has.
  int descriptor() const { return fd_; }

  // Writes the texts in turn to `fd`, those in the file from `spool` (once
  // its writers are flushed; none when every text is in memory). False, with
  // errno set, when the file could not be mapped or `fd` written.
  static bool write(int fd, const std::vector<Kept>& texts, const TextSpool* spool);

 private:
  TextSpool(int fd, uint64_t held_in_memory) : fd_(fd), held_limit_(held_in_memory) {}
  // Keeps in memory the bytes of the file from `offset` that a write failed
  // to put there; later texts all stay in memory.
  void keep_unwritten(uint64_t offset, std::string bytes);

  int fd_;
  std::atomic<uint64_t> end_{0};
  std::atomic<uint64_t> held_{0};
  const uint64_t held_limit_;
  std::atomic<bool> file_failed_{false};
  std::atomic<bool> spilling_{false};
  std::mutex unwritten_lock_;
  std::vector<std::pair<uint64_t, std::string>> unwritten_;  // by offset, in no order
};

}  // namespace pellucor
