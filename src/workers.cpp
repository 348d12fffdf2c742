#include "src/workers.h"

#include <malloc.h>
#include <pthread.h>

#include <chrono>

namespace pellucor {
namespace {

std::mutex writers_mutex;
std::condition_variable writers_idle;
int writers = 0;

// The released threads and the thread that joins them, in order. Never
// destroyed: the teardown of the program's statics leaves it alone.
struct Released {
  std::thread thread;
  std::shared_ptr<void> belongings;
};
struct Reaper {
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<Released> waiting;
  size_t joining = 0;
  size_t detached = 0;  // let go without a joiner
  bool stopping = false;
  std::thread joiner;
};

Reaper& reaper() {
  static Reaper* const r = new Reaper;
  return *r;
}

void join_released() {
  Reaper& r = reaper();
  std::unique_lock lock(r.mutex);
  for (;;) {
    r.wake.wait(lock, [&] { return !r.waiting.empty() || r.stopping; });
    if (r.waiting.empty()) return;
    Released next = std::move(r.waiting.front());
    r.waiting.pop_front();
    ++r.joining;
    lock.unlock();
    if (next.thread.joinable()) next.thread.join();
    next.belongings.reset();
    lock.lock();
    --r.joining;
    if (r.waiting.empty() && r.joining == 0) r.idle.notify_all();
  }
}

}  // namespace

void release_thread(std::thread thread, std::shared_ptr<void> belongings) {
  if (!thread.joinable() && !belongings) return;
  Reaper& r = reaper();
  std::unique_lock lock(r.mutex);
  if (!r.joiner.joinable() && !r.stopping) spawn_named_thread("Pellucor joins", join_released, r.joiner);
  if (!r.joiner.joinable()) {
    // No thread to join it: the thread runs out detached, its belongings
    // go with whichever end lets go last.
    if (thread.joinable()) {
      thread.detach();
      ++r.detached;
    }
    lock.unlock();
    return;
  }
  r.waiting.push_back(Released{std::move(thread), std::move(belongings)});
  r.wake.notify_one();
}

bool settle_released_threads(int timeout_ms) {
  Reaper& r = reaper();
  std::unique_lock lock(r.mutex);
  const bool settled = r.idle.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                       [&] { return r.waiting.empty() && r.joining == 0; });
  if (!settled) return false;
  std::thread joiner = std::move(r.joiner);
  r.stopping = true;
  r.wake.notify_all();
  lock.unlock();
  if (joiner.joinable()) joiner.join();
  lock.lock();
  r.stopping = false;
  return r.detached == 0;
}

bool spawn_named_thread(const std::string& name, std::function<void()> body, std::thread& out) {
  try {
    out = std::thread([name, body = std::move(body)] {
      // The system keeps 15 bytes of a thread's name.
      std::string shown = name.substr(0, 15);
      pthread_setname_np(pthread_self(), shown.c_str());
      body();
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

std::string thread_name_of(std::thread& thread) {
  char buf[32] = {};
  if (pthread_getname_np(thread.native_handle(), buf, sizeof buf) != 0) return {};
  return buf;
}

FileWriteScope::FileWriteScope() {
  std::lock_guard lock(writers_mutex);
  ++writers;
}

FileWriteScope::~FileWriteScope() {
  std::lock_guard lock(writers_mutex);
  if (--writers == 0) writers_idle.notify_all();
}

bool settle_file_writers(int timeout_ms) {
  std::unique_lock lock(writers_mutex);
  return writers_idle.wait_for(lock, std::chrono::milliseconds(timeout_ms), [] { return writers == 0; });
}

void prepare_allocator_for_workers() {
  // Room kept at the top of each heap when it grows or shrinks; only the
  // pages written are taken from the system.
  mallopt(M_TOP_PAD, 1 << 20);
}

}  // namespace pellucor
