// The periodic session snapshot written off the window thread: the window
// thread copies the unsaved texts out of the editor (a copy of memory, no
// encoding) into pages kept between snapshots, and one worker turns them
// into session.json (the JSON text, the write, the sync, the rename). One
// snapshot at a time; the next one waits until this one is written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "src/result.h"

namespace pellucor {

// The memory the copies of the texts go into: one range of addresses kept
// from snapshot to snapshot, whose first `ready()` bytes are backed by pages
// already touched, so that copying into them costs no page faults. It grows
// in place (without moving what it holds) up to what it reserved.
class TextCopies {
 public:
  TextCopies() = default;
  ~TextCopies();
  TextCopies(const TextCopies&) = delete;
  TextCopies& operator=(const TextCopies&) = delete;

  char* data() const { return base_; }
  size_t ready() const { return ready_; }
  // Backs at least the first `size` bytes, with some room to grow; false
  // when the system gives no memory for them (what was ready stays ready).
  bool prepare(size_t size);
  // Whether a prepare of this many bytes was refused (as one of fewer was).
  bool refused(size_t size) const { return refused_ != 0 && size >= refused_; }
  // Gives back the pages past what `size` bytes and their room need, when
  // they are more than as much again.
  void trim_for(size_t size);

 private:
  char* base_ = nullptr;
  size_t reserved_ = 0;  // addresses held
  size_t ready_ = 0;     // of which backed and touched
  size_t refused_ = 0;   // the least size the system refused, or 0
};

// Bytes to copy from one place to another.
struct CopySpan {
  char* to;
  const char* from;
  size_t size;
};
// Copies the spans, a large amount of them split among a few threads (this
// one among them) in parts of about the same size; returns when all is copied.
void copy_spans(const std::vector<CopySpan>& spans);

// What a snapshot's worker did.
struct SnapshotOutcome {
  bool wrote = false;  // false: it only made the copies' memory ready
  Status written;
  std::string path;
  uint64_t dropped = 0;  // entries left out of the file (records.h, DroppedEntries)
};

// The one snapshot worker of a window and the copies it writes from. Used on
// the window thread only; the copies belong to the worker while it runs.
class SnapshotWriter {
 public:
  SnapshotWriter();
  ~SnapshotWriter();
  SnapshotWriter(SnapshotWriter&&) noexcept;
  SnapshotWriter& operator=(SnapshotWriter&&) noexcept;

  // A worker was started and its outcome not taken yet.
  bool running() const;
  // The copies, for the window thread while no worker runs.
  TextCopies& copies();
  // Runs `work` on the worker thread (or here, at once, when no thread can
  // be started). Only while none runs.
  void start(std::function<SnapshotOutcome(TextCopies&)> work);
  // An outcome made on the window thread, for take. Only while none runs.
  void hold(SnapshotOutcome outcome);
  // The outcome of the worker once it has ended, taking it; nothing while it
  // runs or when none was started.
  std::optional<SnapshotOutcome> take();
  // Waits until the worker has ended; its outcome stays for take.
  void wait();

 private:
  struct Slot {
    TextCopies copies;
    std::atomic<bool> done{false};
    std::optional<SnapshotOutcome> outcome;
  };
  std::unique_ptr<Slot> slot_;
  std::thread thread_;
};

}  // namespace pellucor
