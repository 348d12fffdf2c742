// Worker threads and their handles.
//
// A worker gets copies of its inputs when it starts and shares with the UI
// thread only its cancel flag, a progress counter and the way its result comes
// back: the result slot of its handle, or a channel. The UI thread never waits
// for a running worker; it takes what is already there. Dropping a handle (or
// a channel's receiving end) raises the cancel flag and lets the thread run
// out on its own; the end of the program waits for such threads a moment
// (settle_released_threads).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "src/result.h"

namespace pellucor {

// What a worker sees of the UI: whether it should stop, and where to report
// how far it got.
struct WorkerControl {
  std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<uint64_t>> progress = std::make_shared<std::atomic<uint64_t>>(0);
  bool cancelled() const { return cancel->load(std::memory_order_relaxed); }
};

// Starts `body` on a new thread named `name` (the system keeps at most 15
// bytes of it). Returns false when the thread cannot be created.
bool spawn_named_thread(const std::string& name, std::function<void()> body, std::thread& out);

// Gives the thread's name as the system shows it (for tests and diagnostics).
std::string thread_name_of(std::thread& thread);

// Lets go of a thread whose work is no longer wanted (its cancel flag raised
// by the caller) without waiting for it: another thread joins it once it
// ends, and then drops `belongings`, the last references to what it shared,
// so that nothing of it is freed on the caller's thread. A thread that is
// not joinable only hands over its belongings, which another thread frees
// at once, never after a released thread that is still running.
void release_thread(std::thread thread, std::shared_ptr<void> belongings = nullptr);

// Waits at most `timeout_ms` for every released thread to end and be joined,
// and ends the thread that joins them. True when none is left; false when
// one still runs (or could only be detached), so that the program ends
// without the teardown of its statics. Called at the end of the program.
bool settle_released_threads(int timeout_ms);

// Sets up the memory allocator for a program whose worker threads keep what
// they find (find in files): each thread's heap then grows a megabyte at a
// time instead of a page at a time, and every growth no longer takes the
// lock of the whole address space that the other threads' page faults wait
// for. Called once, first thing in main.
void prepare_allocator_for_workers();

// Marks a stretch of a worker in which it writes a file: the program does not
// end while one is open (see settle_file_writers).
class FileWriteScope {
 public:
  FileWriteScope();
  ~FileWriteScope();
  FileWriteScope(const FileWriteScope&) = delete;
  FileWriteScope& operator=(const FileWriteScope&) = delete;
};

// Waits, at most `timeout_ms`, until no worker is inside a FileWriteScope.
// Returns true when none is. Called once at the end of the program.
bool settle_file_writers(int timeout_ms);

// The join-handle form: one worker, one result. A dropped handle releases
// its thread (release_thread).
template <class T>
class WorkerHandle {
 public:
  WorkerHandle() = default;
  WorkerHandle(WorkerHandle&&) noexcept = default;
  WorkerHandle& operator=(WorkerHandle&& other) noexcept {
    if (this != &other) {
      drop();
      shared_ = std::move(other.shared_);
      thread_ = std::move(other.thread_);
      control_ = std::move(other.control_);
    }
    return *this;
  }
  WorkerHandle(const WorkerHandle&) = delete;
  WorkerHandle& operator=(const WorkerHandle&) = delete;
  ~WorkerHandle() { drop(); }

  // Starts `work(control)` on a thread named `name`. A handle already running
  // is dropped (and so cancelled) first, but only once the new thread exists;
  // when it cannot be created this handle keeps what it had.
  Status start(const std::string& name, std::function<T(const WorkerControl&)> work, Text interrupted) {
    auto shared = std::make_shared<Shared>();
    WorkerControl control;
    std::thread t;
    bool ok = spawn_named_thread(
        name,
        [shared, control, work = std::move(work), interrupted]() mutable {
          try {
            shared->result.emplace(work(control));
          } catch (...) {
            shared->failure = Failure{interrupted};
          }
          shared->done.store(true, std::memory_order_release);
        },
        t);
    if (!ok) return failure("No se pudo iniciar el trabajo en segundo plano.", "The background work could not start.");
    drop();
    shared_ = std::move(shared);
    thread_ = std::move(t);
    control_ = std::move(control);
    return {};
  }

  bool running() const { return shared_ != nullptr; }
  uint64_t progress() const { return shared_ ? control_.progress->load() : 0; }

  // The result of a finished worker, taking it out of the handle; nothing (at
  // once) while it runs or when no worker is held.
  std::optional<Result<T>> poll() {
    if (!shared_ || !shared_->done.load(std::memory_order_acquire)) return std::nullopt;
    thread_.join();  // finished already: this does not wait
    auto shared = std::move(shared_);
    if (shared->result) return Result<T>(std::move(*shared->result));
    return Result<T>(shared->failure.value_or(Failure{}));
  }

  // Raises the cancel flag and lets the thread run out without waiting for it.
  void drop() {
    if (!shared_) return;
    control_.cancel->store(true);
    release_thread(std::move(thread_), std::move(shared_));
  }

 private:
  struct Shared {
    std::atomic<bool> done{false};
    std::optional<T> result;
    std::optional<Failure> failure;
  };
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  WorkerControl control_;
};

// A one-way channel from a worker to the UI thread.
template <class T>
class Channel {
  struct State {
    std::mutex mutex;
    std::deque<T> queue;
    bool sender_alive = true;
    bool receiver_alive = true;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<State> s) : s_(std::move(s)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&& o) noexcept {
      if (this != &o) {
        close();
        s_ = std::move(o.s_);
      }
      return *this;
    }
    Sender(const Sender&) = delete;
    ~Sender() { close(); }
    // False when the receiver is gone: the worker should stop.
    bool send(T value) {
      std::lock_guard lock(s_->mutex);
      if (!s_->receiver_alive) return false;
      s_->queue.push_back(std::move(value));
      return true;
    }
    // The state is let go only after its lock: the last end to close frees
    // the mutex, which must not be held (nor unlocked) then.
    void close() {
      if (!s_) return;
      auto s = std::move(s_);
      std::lock_guard lock(s->mutex);
      s->sender_alive = false;
    }

   private:
    std::shared_ptr<State> s_;
  };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<State> s) : s_(std::move(s)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
      if (this != &o) {
        close();
        s_ = std::move(o.s_);
      }
      return *this;
    }
    Receiver(const Receiver&) = delete;
    ~Receiver() { close(); }
    // Everything sent so far, without waiting.
    std::deque<T> drain() {
      std::deque<T> out;
      if (!s_) return out;
      std::lock_guard lock(s_->mutex);
      out.swap(s_->queue);
      return out;
    }
    // True once the sender has ended and everything it sent was drained.
    bool disconnected() const {
      if (!s_) return true;
      std::lock_guard lock(s_->mutex);
      return !s_->sender_alive && s_->queue.empty();
    }
    // As the sender's: the lock ends before the state is let go. What was
    // still queued is dropped outside the lock too.
    void close() {
      if (!s_) return;
      auto s = std::move(s_);
      std::deque<T> dropped;
      std::lock_guard lock(s->mutex);
      s->receiver_alive = false;
      dropped.swap(s->queue);
    }

   private:
    std::shared_ptr<State> s_;
  };

  static std::pair<Sender, Receiver> make() {
    auto s = std::make_shared<State>();
    return {Sender(s), Receiver(s)};
  }
};

}  // namespace pellucor
