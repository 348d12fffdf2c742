#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <map>

#include "src/file_io.h"
#include "src/workers.h"
#include "tools/probe/probe.h"

namespace pellucor::probe {
namespace {
struct Entry {
  std::string help;
  Handler handler;
};
std::map<std::string, Entry>& table() {
  static std::map<std::string, Entry> t;
  return t;
}
}  // namespace

Registrar::Registrar(const char* name, const char* help, Handler handler) {
  table()[name] = Entry{help, std::move(handler)};
}

// Through the core's own reader, so that what the probe measures is what the
// editor does.
bool read_file(const std::string& path, std::string& out) {
  auto bytes = read_whole_file(path);
  if (!bytes) {
    std::cerr << "pellucor-probe: cannot read " << path << ": " << bytes.text().en << "\n";
    return false;
  }
  out = std::move(*bytes);
  return true;
}

FileBytes::~FileBytes() {
  if (map_) ::munmap(map_, size_);
}

bool FileBytes::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      map_ = map;
      size_ = static_cast<size_t>(st.st_size);
      text_ = std::string_view(static_cast<const char*>(map), size_);
      ::close(fd);
      return true;
    }
  }
  if (fd >= 0) ::close(fd);
  // An empty file, a device or a pipe, or a file that cannot be mapped: the
  // core's reader reads it, or says why it cannot.
  if (!read_file(path, read_)) return false;
  text_ = read_;
  return true;
}

#ifndef PELLUCOR_PROBE_VIEWS
namespace {

// pellucor-probe-views, beside this program: the subcommands that need the
// editor views (and so Qt) live there.
std::string views_probe_path() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string path(self, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  path = path.substr(0, slash + 1) + "pellucor-probe-views";
  return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// The views probe's own list of subcommands, after ours.
void list_views_subcommands() {
  const std::string path = views_probe_path();
  if (path.empty()) return;
  std::cout.flush();
  char arg[] = "--subcommands";
  char* child_argv[] = {const_cast<char*>(path.c_str()), arg, nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, child_argv, environ) != 0) return;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    // interrupted by a signal: wait again
  }
}

}  // namespace
#endif

}  // namespace pellucor::probe

int main(int argc, char** argv) {
  pellucor::prepare_allocator_for_workers();
  // The probe's threads (the search's walk and helpers, counts and sorts in
  // parts) recurse little: 2 MiB of stack each, which the C library keeps
  // for the next thread, where it unmaps an 8 MiB stack at every join.
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, std::size_t{2} << 20) == 0) pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  }
  using namespace pellucor::probe;
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::cout << "usage: pellucor-probe <subcommand> [arguments]\n";
    for (const auto& [name, e] : table()) std::cout << "  " << e.help << "\n";
#ifndef PELLUCOR_PROBE_VIEWS
    // Listing them starts the views probe: only when asked, never on a bare
    // start, which stays as quick as the probe's own.
    if (argc < 2) std::cout << "  (--help lists the subcommands on the editor views too)\n";
    else list_views_subcommands();
#endif
    return argc < 2 ? 2 : 0;
  }
#ifdef PELLUCOR_PROBE_VIEWS
  if (std::string(argv[1]) == "--subcommands") {
    for (const auto& [name, e] : table()) std::cout << "  " << e.help << "\n";
    return 0;
  }
#endif
  auto it = table().find(argv[1]);
#ifndef PELLUCOR_PROBE_VIEWS
  if (it == table().end()) {
    // A subcommand of the views probe runs there, with our arguments.
    if (const std::string views = views_probe_path(); !views.empty()) {
      argv[0] = const_cast<char*>(views.c_str());
      ::execv(views.c_str(), argv);
    }
  }
#endif
  if (it == table().end()) {
    std::cerr << "pellucor-probe: unknown subcommand " << argv[1] << "\n";
    return 2;
  }
  Args args(argv + 2, argv + argc);
  return it->second.handler(args);
}
