// The time from starting the program to its window showing the text of a
// file, beside SciTE (a small Scintilla editor) opening the same file in the
// same run, for 2 MB (ruled by the fixed cost of a start), 20 MB and 200 MB;
// 2,000 small files named on one command line (ours alone); and restoring a session that
// keeps a 200 MB unsaved text. Each program runs as its own process on a
// private X server (Xvfb); "painted" is the first screen grab whose text
// area holds the dark pixels of lines of text. The peak memory is the
// process's high-water mark (VmHWM) once it has painted and settled.
//
// The two programs run in pairs, each in turn first; printed per case are
// the median of our times, of SciTE's and of the pair ratios (ours / SciTE),
// then each peak over the size. PELLUCOR_BENCH_PAIRS sets the number of
// pairs (5). Without SciTE installed (`scite`), only our runs are timed.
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
constexpr int kRuns = 5;  // measured pairs of runs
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

// Whether a window on the screen has a title that holds `part`.
bool a_title_holds(const std::string& part) {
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

// Starts the program, waits for the text to show (and, when `title` is not
// empty, for a window title that holds it), lets it settle, notes its peak
// and ends it.
Run run_to_first_paint(std::vector<std::string> argv, std::vector<std::string> extra_env,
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
  const pid_t pid = pellucor::bench::start_quietly(std::move(argv), envp.data());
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

void note_peak(const std::string& name, int64_t peak, uint64_t size) {
  auto& p = peaks[name];
  p.first = std::max(p.first, static_cast<double>(peak));
  p.second = static_cast<double>(size);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// With many files the window shows early and counts the files it opens:
// the run ends when the title names the last file, the one shown at the end.
Run ours_run(const std::vector<std::string>& files) {
  Profile profile;
  std::vector<std::string> argv = {PELLUCOR_EXECUTABLE, "--profile", profile.folder.string()};
  argv.insert(argv.end(), files.begin(), files.end());
  return run_to_first_paint(std::move(argv), {"XDG_RUNTIME_DIR=" + profile.run.string(), "QT_QPA_PLATFORM=xcb"},
                            files.size() > 1 ? fs::path(files.back()).filename().string() : std::string());
}

Run scite_run(const std::vector<std::string>& files) {
  Profile profile;

  std::vector<std::string> argv = {kSciTE, "-position.left=0", "-position.top=0", "-position.width=1166",
                                   "-position.height=756", "-code.page=65001", "-save.session=0",
                                   "-check.if.already.open=0"};
  argv.insert(argv.end(), files.begin(), files.end());
  return run_to_first_paint(std::move(argv),
                            {"HOME=" + profile.folder.string(), "SciTE_HOME=" + profile.folder.string()});
}

struct Paired {
  double ours = 0, theirs = 0, ratio = 0;  // medians
};
std::map<std::string, Paired> paired;  // case name: medians

// Runs ours and SciTE one after the other, each in turn first, kRuns pairs
// after one warming run of each (the programs, their libraries and the files
// in the page cache); the case's time is the median of ours, and the median
// of the pair ratios is kept for the summary.
void measure_pairs(benchmark::State& state, const std::string& name, uint64_t size,
                   const std::vector<std::string>& files, bool with_peer = true) {
  const bool peer = with_peer && fs::exists(kSciTE);
  ours_run(files);
  if (peer) scite_run(files);
  std::vector<double> mine, theirs, ratios;
  int pair = 0;
  for (auto _ : state) {
    Run a, b;
    if (pair++ % 2 == 0 || !peer) {
      a = ours_run(files);
      if (peer) b = scite_run(files);
    } else {
      b = scite_run(files);
      a = ours_run(files);
    }
    if (!a.painted || (peer && !b.painted)) {
      state.SkipWithError("the text never showed");
      return;
    }
    state.SetIterationTime(a.seconds);
    mine.push_back(a.seconds);
    note_peak("pellucor " + name, a.peak, size);
    if (peer) {
      theirs.push_back(b.seconds);
      ratios.push_back(a.seconds / b.seconds);
      note_peak("SciTE " + name, b.peak, size);
    }
  }
  paired[name] = {median(mine), median(theirs), median(ratios)};
  if (peer) state.counters["ratio"] = median(ratios);
}

void open_one(benchmark::State& state, size_t mb) {
  const fs::path file = text_file(mb);
  measure_pairs(state, std::to_string(mb) + " MB", fs::file_size(file), {file.string()});
}

// Many small files named on one command line, until the window shows one.
// Timed alone: SciTE had not shown the last of 2,000 files after half a
// minute.
void open_many(benchmark::State& state, size_t count) {
  std::vector<std::string> files;
  uint64_t size = 0;
  fs::create_directories(scratch() / "many");
  std::string body;
  while (body.size() < 4000) body += kLine;
  for (size_t i = 0; i < count; ++i) {
    fs::path p = scratch() / "many" / ("notes-" + std::to_string(i) + ".txt");
    if (!fs::exists(p)) std::ofstream(p, std::ios::binary) << "file " << i << "\n" << body;
    files.push_back(p.string());
    size += fs::file_size(p);
  }
  measure_pairs(state, std::to_string(count) + " files", size, files, false);
}

void restore(benchmark::State& state, size_t mb) {
  const fs::path session = session_file(mb);
  if (session.empty()) {
    state.SkipWithError("the session could not be written");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    Profile profile;
    fs::copy_file(session, profile.folder / "session.json");
    Run run = run_to_first_paint({PELLUCOR_EXECUTABLE, "--profile", profile.folder.string()},
                                 {"XDG_RUNTIME_DIR=" + profile.run.string(), "QT_QPA_PLATFORM=xcb"});
    if (!run.painted) {
      state.SkipWithError("the text never showed");
      return;
    }
    state.SetIterationTime(run.seconds);
    times.push_back(run.seconds);
    note_peak("pellucor restoring " + std::to_string(mb) + " MB", run.peak, session_text_size(mb));
  }
  paired["restoring " + std::to_string(mb) + " MB"] = {median(times), 0, 0};
}

}  // namespace

int main(int argc, char** argv) {
  if (!start_server()) {
    std::fprintf(stderr, "no X server (Xvfb) could be started\n");
    return 1;
  }
  if (!fs::exists(kSciTE)) std::printf("SciTE is not installed (apt-get install scite): only our runs are timed\n");
  int runs = kRuns;
  if (const char* n = std::getenv("PELLUCOR_BENCH_PAIRS")) runs = std::max(1, std::atoi(n));
  for (size_t mb : {2, 20, 200})
    benchmark::RegisterBenchmark(("BM_FirstPaint/" + std::to_string(mb) + "MB").c_str(), open_one, mb)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::RegisterBenchmark("BM_FirstPaint/2000files", open_many, 2000)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::RegisterBenchmark("BM_RestoreToFirstPaint/200MB", restore, 200)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, m] : paired) {
    if (m.theirs > 0)
      std::printf("to first paint, %s: pellucor %.0f ms, SciTE %.0f ms (medians), median of the pair ratios %.2f\n",
                  name.c_str(), m.ours * 1000, m.theirs * 1000, m.ratio);
    else
      std::printf("to first paint, %s: pellucor %.0f ms (median)\n", name.c_str(), m.ours * 1000);
  }
  for (const auto& [name, peak] : peaks)
    std::printf("peak %s: %.0f MiB, %.2f x the size\n", name.c_str(), peak.first / (1 << 20), peak.first / peak.second);
  stop_server();
  fs::remove_all(scratch());
  return 0;
}
