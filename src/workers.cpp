#include "src/workers.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace pellucor {
namespace {

std::mutex writers_mutex;
std::condition_variable writers_idle;
int writers = 0;

// The released threads and the thread that joins them, in order; and, apart,
// what is let go without a thread, freed by a thread of its own so that it
// never waits behind a released thread that takes long to end. Never
// destroyed: the teardown of the program's statics leaves them alone.
struct Released {
  std::thread thread;
  std::shared_ptr<void> belongings;
};
struct Reaper {
  const char* name;
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<Released> waiting;
  size_t joining = 0;
  size_t detached = 0;  // let go without a joiner
  bool stopping = false;
  std::thread joiner;
};

Reaper& reaper(bool threads) {
  static Reaper* const joins = new Reaper{"Pellucor joins"};
  static Reaper* const frees = new Reaper{"Pellucor frees"};
  return threads ? *joins : *frees;
}

void join_released(Reaper& r) {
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

bool settle(Reaper& r, int timeout_ms) {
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

}  // namespace

void release_thread(std::thread thread, std::shared_ptr<void> belongings) {
  if (!thread.joinable() && !belongings) return;
  Reaper& r = reaper(thread.joinable());
  std::unique_lock lock(r.mutex);
  if (!r.joiner.joinable() && !r.stopping) spawn_named_thread(r.name, [&r] { join_released(r); }, r.joiner);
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
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const bool threads = settle(reaper(true), timeout_ms);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  const bool belongings = settle(reaper(false), static_cast<int>(std::max<int64_t>(0, left.count())));
  return threads && belongings;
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
