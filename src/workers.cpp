#include "src/workers.h"

#include <malloc.h>
#include <pthread.h>

#include <chrono>

namespace pellucor {
namespace {

std::mutex writers_mutex;
std::condition_variable writers_idle;
int writers = 0;

}  // namespace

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
