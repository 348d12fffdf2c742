// Termination signals: SIGTERM, SIGINT and SIGHUP end the message loop as a
// closed window would, so that the program's end runs (the instance marker
// is given back, file writes in progress finish). The signal handler only
// writes a byte to a pipe; the loop reads it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "host/host.h"
#include "host/main_window.h"

namespace pellucor::host {

namespace {

int signal_pipe[2] = {-1, -1};

void on_signal(int) {
  const char byte = 1;
  const int saved = errno;
  (void)!::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void watch_termination_signals() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance()) return;
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  installed = true;
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    post_quit();
  });
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

}  // namespace pellucor::host
