// The time from starting the program to its window showing the text of a
// file, beside SciTE (a small Scintilla editor) opening the same file in the
// same run, for 20 MB and 200 MB; and the same for restoring a session that
// keeps a 200 MB unsaved text. Each program runs as its own process on a
// private X server (Xvfb); "painted" is the first screen grab whose text
// area holds the dark pixels of lines of text. The peak memory is the
// process's high-water mark (VmHWM) once it has painted and settled.
//
// Prints our time, SciTE's and their ratio per size, then each peak over the
// file (or text) size. Without SciTE installed (`scite`), its runs are
// skipped with a line saying so.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/big_files.h"
#include "bench/support/peer_ratio.h"
#include "bench/support/programs.h"
#include "src/session_records.h"

// Last: the X headers define macros (Bool, Status) that clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 900;
constexpr int kRuns = 5;  // measured runs of each program; the median is compared
const char* const kLine = "The quick brown fox jumps over the lazy dog; 0123456789 äöü ñ € and more words\n";
const char* const kSciTE = "/usr/bin/scite";

struct Xvfb {
  pid_t pid = 0;
  std::string display;
  Display* x = nullptr;
};

Xvfb& server() {
  static Xvfb s;
  return s;
}

bool start_server() {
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

void stop_server() {
  if (server().x) XCloseDisplay(server().x);
  if (server().pid) {
    ::kill(server().pid, SIGTERM);
    ::waitpid(server().pid, nullptr, 0);
  }
}

// Dark pixels in the middle of the screen, where both editors show text and
// neither has menus, bars or margins.
long dark_pixels() {
  Display* x = server().x;
  const int left = 150, top = 250, width = 550, height = 400;
  XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, width, height, AllPlanes, ZPixmap);
  if (!image) return 0;
  long dark = 0;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      unsigned long p = XGetPixel(image, col, row);
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r * 3 + g * 6 + b < 110 * 10) ++dark;
    }
  XDestroyImage(image);
  return dark;
}

int64_t peak_of(pid_t pid) {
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

// Starts the program, waits for the text to show, lets it settle, notes its
// peak and ends it.
Run run_to_first_paint(std::vector<std::string> argv, std::vector<std::string> extra_env) {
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
  const pid_t pid = pellucor::bench::start_quietly(std::move(argv), envp.data());
  if (pid < 0) return run;
  while (Clock::now() - start < std::chrono::seconds(120)) {
    if (dark_pixels() > 3000) {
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

const fs::path& scratch() {
  static const fs::path path = fs::temp_directory_path() / ("pellucor-bench-first-paint-" + std::to_string(::getpid()));
  return path;
}

fs::path text_file(size_t mb) {
  fs::path p = scratch() / ("text-" + std::to_string(mb) + "mb.txt");
  if (!fs::exists(p)) {
    fs::create_directories(scratch());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    const std::string line = kLine;
    for (size_t written = 0; written < (mb << 20); written += line.size()) out << line;
  }
  return p;
}

// A session.json whose one tab is an unsaved text of `mb` MiB.
fs::path session_file(size_t mb) {
  fs::path p = scratch() / ("session-" + std::to_string(mb) + "mb.json");
  if (!fs::exists(p)) {
    pellucor::session::Snapshot snapshot;
    pellucor::session::Saved saved;
    saved.meta.name = "new 1";
    saved.meta.lang = "normal";
    saved.eol = 2;
    std::string text;
    const std::string line = kLine;
    text.reserve((mb << 20) + line.size());
    while (text.size() < (mb << 20)) text += line;
    saved.contents = std::move(text);
    snapshot.documents[1] = std::move(saved);
    pellucor::session::Tab tab;
    tab.id = 1;
    snapshot.panes[0].tabs.push_back(tab);
    auto written = pellucor::session::write_session(snapshot);
    if (!written) return {};
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << *written;
  }
  return p;
}

uint64_t session_text_size(size_t mb) {
  const size_t line = std::string(kLine).size();
  return ((mb << 20) + line - 1) / line * line;
}

// A fresh profile and runtime folder per run, so that no run sees another's
// instance or snapshot.
struct Profile {
  fs::path folder = scratch() / "profile";
  fs::path run = scratch() / "run";
  Profile() {
    fs::remove_all(folder);
    fs::remove_all(run);
    fs::create_directories(folder);
    fs::create_directories(run);
    ::chmod(run.c_str(), 0700);
  }
};

std::map<std::string, std::pair<double, double>> peaks;  // name: worst peak, size
std::map<std::string, double> medians;                   // name: median seconds

void measure(benchmark::State& state, const std::string& name, uint64_t size,
             const std::function<Run()>& one) {
  // A first run, not counted, brings the program, its libraries and the file
  // into the page cache.
  one();
  int64_t worst = 0;
  std::vector<double> times;
  for (auto _ : state) {
    Run run = one();
    if (!run.painted) {
      state.SkipWithError("the text never showed");
      return;
    }
    state.SetIterationTime(run.seconds);
    times.push_back(run.seconds);
    worst = std::max(worst, run.peak);
  }
  std::sort(times.begin(), times.end());
  medians[name] = times[times.size() / 2];
  state.counters["peak_over_size"] = static_cast<double>(worst) / static_cast<double>(size);
  peaks[name] = {static_cast<double>(worst), static_cast<double>(size)};
}

void ours(benchmark::State& state, size_t mb) {
  const fs::path file = text_file(mb);
  measure(state, "pellucor " + std::to_string(mb) + " MB", fs::file_size(file), [&] {
    Profile profile;
    return run_to_first_paint({PELLUCOR_EXECUTABLE, "--profile", profile.folder.string(), file.string()},
                              {"XDG_RUNTIME_DIR=" + profile.run.string(), "QT_QPA_PLATFORM=xcb"});
  });
}

void scite(benchmark::State& state, size_t mb) {
  if (!fs::exists(kSciTE)) {
    state.SkipWithError("SciTE is not installed (apt-get install scite): no peer to compare with");
    return;
  }
  const fs::path file = text_file(mb);
  measure(state, "SciTE " + std::to_string(mb) + " MB", fs::file_size(file), [&] {
    Profile profile;
    return run_to_first_paint({kSciTE, "-position.left=0", "-position.top=0", "-position.width=1166",
                               "-position.height=756", "-code.page=65001", "-save.session=0", "-check.if.already.open=0", file.string()},
                              {"HOME=" + profile.folder.string(), "SciTE_HOME=" + profile.folder.string()});
  });
}

void restore(benchmark::State& state, size_t mb) {
  const fs::path session = session_file(mb);
  if (session.empty()) {
    state.SkipWithError("the session could not be written");
    return;
  }
  measure(state, "pellucor restoring " + std::to_string(mb) + " MB", session_text_size(mb), [&] {
    Profile profile;
    fs::copy_file(session, profile.folder / "session.json");
    return run_to_first_paint({PELLUCOR_EXECUTABLE, "--profile", profile.folder.string()},
                              {"XDG_RUNTIME_DIR=" + profile.run.string(), "QT_QPA_PLATFORM=xcb"});
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (!start_server()) {
    std::fprintf(stderr, "no X server (Xvfb) could be started\n");
    return 1;
  }
  if (!fs::exists(kSciTE)) std::printf("SciTE is not installed (apt-get install scite): its runs are skipped\n");
  for (size_t mb : {20, 200}) {
    benchmark::RegisterBenchmark(("BM_FirstPaint/pellucor/" + std::to_string(mb)).c_str(), ours, mb)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
    benchmark::RegisterBenchmark(("BM_FirstPaint/scite/" + std::to_string(mb)).c_str(), scite, mb)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
  }
  benchmark::RegisterBenchmark("BM_RestoreToFirstPaint/pellucor/200", restore, 200)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRuns);
  auto full = [](const std::string& name) { return name + "/iterations:" + std::to_string(kRuns) + "/manual_time"; };
  int code = pellucor::bench::run_with_ratios(
      argc, argv,
      {{full("BM_FirstPaint/pellucor/20"), full("BM_FirstPaint/scite/20")},
       {full("BM_FirstPaint/pellucor/200"), full("BM_FirstPaint/scite/200")}});
  for (size_t mb : {20, 200}) {
    auto ours = medians.find("pellucor " + std::to_string(mb) + " MB");
    auto theirs = medians.find("SciTE " + std::to_string(mb) + " MB");
    if (ours == medians.end() || theirs == medians.end()) continue;
    std::printf("median to first paint, %zu MB: pellucor %.0f ms, SciTE %.0f ms, ratio %.2f\n", mb,
                ours->second * 1000, theirs->second * 1000, ours->second / theirs->second);
  }
  for (const auto& [name, seconds] : medians)
    if (name.find("restoring") != std::string::npos)
      std::printf("median to first paint, %s: %.0f ms\n", name.c_str(), seconds * 1000);
  for (const auto& [name, peak] : peaks)
    std::printf("peak %s: %.0f MiB, %.2f x the size\n", name.c_str(), peak.first / (1 << 20), peak.first / peak.second);
  stop_server();
  fs::remove_all(scratch());
  return code;
}
