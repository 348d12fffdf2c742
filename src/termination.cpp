/*
 * Turns termination signals into a flag to poll and a pipe to wait on, keeping the handler
 * async-signal-safe.
 */
#include "src/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace pellucor {
namespace {

int pipe_ends[2] = {-1, -1};
volatile sig_atomic_t requested = 0;

void on_signal(int) {
  // write() may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  requested = 1;
  const char byte = 1;
  (void)!::write(pipe_ends[1], &byte, 1);
  errno = saved;
}

}  // namespace

void watch_termination_signals() {
  if (pipe_ends[0] >= 0) return;
  // Non-blocking at both ends: a full pipe cannot stall the handler, and draining stops once the
  // pipe is empty.
  if (::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_ends[0] = pipe_ends[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

bool termination_requested() { return requested != 0; }

int termination_pipe() { return pipe_ends[0]; }

void drain_termination_pipe() {
  char bytes[64];
  while (pipe_ends[0] >= 0 && ::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace pellucor
