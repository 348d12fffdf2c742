// The first paint of a program on a private X server (Xvfb): the time from
// its start to its window showing the text of the files it was given, and
// its peak memory. "Painted" is the first screen grab whose text area holds
// the ink of lines of text; the peak is the process's high-water mark
// (VmHWM) once it has painted and settled. Our editor runs with a fresh
// profile and runtime folder per run, SciTE (Debian's `scite`, a small
// Scintilla editor, the peer) with a fresh home.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/support/programs.h"

// Last: the X headers define macros (Bool, Status) that clash with names
// in headers included after them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pellucor::bench::first_paint {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 900;
inline const char* const kSciTE = "/usr/bin/scite";

inline bool scite_installed() { return fs::exists(kSciTE); }

struct Xvfb {
  pid_t pid = 0;
  std::string display;
  Display* x = nullptr;
};

inline Xvfb& server() {
  static Xvfb s;
  return s;
}

inline bool start_server() {
  for (int n = 71; n < 99; ++n) {
    if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    std::string name = ":" + std::to_string(n);
    std::string geometry = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    std::vector<const char*> argv = {"Xvfb", name.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp",
                                     "-wr", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) return false;
    for (int i = 0; i < 200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (Display* x = XOpenDisplay(name.c_str())) {
        server() = {pid, name, x};
        return true;
      }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return false;
}

inline void stop_server() {
  if (server().x) XCloseDisplay(server().x);
  if (server().pid) {
    ::kill(server().pid, SIGTERM);
    ::waitpid(server().pid, nullptr, 0);
  }
}

// Pixels of ink in the middle of the screen, where both editors show text
// and neither has menus, bars or margins: darker than the white page, the
// grey of an empty window and the tint of the caret's line, light enough
// for the pale green of a comment.
inline long dark_pixels() {
  Display* x = server().x;
  const int left = 150, top = 250, width = 550, height = 400;
  XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  long dark = 0;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      unsigned long p = XGetPixel(image, col, row);
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r * 3 + g * 6 + b < 200 * 10) ++dark;
    }
  XDestroyImage(image);
  return dark;
}

// Whether a window on the screen has a title that holds `part`.
inline bool a_title_holds(const std::string& part) {
  Display* x = server().x;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return false;
  const Atom net_name = XInternAtom(x, "_NET_WM_NAME", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* name = nullptr;
    if (XGetWindowProperty(x, children[i], net_name, 0, 4096, False, utf8, &type, &format, &items, &after, &name) ==
            Success && name) {
      found = std::string_view(reinterpret_cast<char*>(name), items).find(part) != std::string_view::npos;
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

inline int64_t peak_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}

struct Run {
  double seconds = 0;
  int64_t peak = 0;
  bool painted = false;
};

// Starts the program, waits for the text to show (and, when `title` is not
// empty, for a window title that holds it), lets it settle, notes its peak
// and ends it.
inline Run run_to_first_paint(std::vector<std::string> argv, std::vector<std::string> extra_env,
                       const std::string& title = {}) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    std::string_view v(*e);
    if (v.starts_with("DISPLAY=") || v.starts_with("QT_QPA_PLATFORM=")) continue;
    envs.emplace_back(v);
  }
  envs.push_back("DISPLAY=" + server().display);
  for (auto& e : extra_env) envs.push_back(std::move(e));
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  Run run;
  const auto start = Clock::now();
  const pid_t pid = start_quietly(std::move(argv), envp.data());
  if (pid < 0) return run;
  while (Clock::now() - start < std::chrono::seconds(120)) {
    if (dark_pixels() > 3000 && (title.empty() || a_title_holds(title))) {
      run.painted = true;
      break;
    }
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return run;
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  run.peak = peak_of(pid);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The screen is blank again before the next run.
  for (int i = 0; i < 500 && dark_pixels() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return run;
}

// A fresh profile and runtime folder per run, so that no run sees another's
// instance or snapshot.
struct Profile {
  fs::path folder;
  fs::path run;
  explicit Profile(const fs::path& scratch) : folder(scratch / "profile"), run(scratch / "run") {
    fs::remove_all(folder);
    fs::remove_all(run);
    fs::create_directories(folder);
    fs::create_directories(run);
    ::chmod(run.c_str(), 0700);
  }
};

// Our editor on the files (the program at `executable`). With many files the
// window shows early and counts the files it opens: the run ends when the
// title names the last file, the one shown at the end.
inline Run ours(const std::string& executable, const std::vector<std::string>& files, const fs::path& scratch) {
  Profile profile(scratch);
  std::vector<std::string> argv = {executable, "--profile", profile.folder.string()};
  argv.insert(argv.end(), files.begin(), files.end());
  return run_to_first_paint(std::move(argv), {"XDG_RUNTIME_DIR=" + profile.run.string(), "QT_QPA_PLATFORM=xcb"},
                            files.size() > 1 ? fs::path(files.back()).filename().string() : std::string());
}

// SciTE on the files, at the size of our window, reading them as UTF-8.
inline Run scite(const std::vector<std::string>& files, const fs::path& scratch) {
  Profile profile(scratch);
  std::vector<std::string> argv = {kSciTE, "-position.left=0", "-position.top=0", "-position.width=1166",
                                   "-position.height=756", "-code.page=65001", "-save.session=0",
                                   "-check.if.already.open=0"};
  argv.insert(argv.end(), files.begin(), files.end());
  return run_to_first_paint(std::move(argv),
                            {"HOME=" + profile.folder.string(), "SciTE_HOME=" + profile.folder.string()});
}

}  // namespace pellucor::bench::first_paint
