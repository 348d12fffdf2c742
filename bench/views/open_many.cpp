// Opening many files at once: 2,000 files named on the command line until
// the window shows them, 500 handed to a window that is already open (what an
// open request of a second start does), and beside them the time `cat` takes
// to read the same files, the tool a user would compare with.
//
// Runs the start-up's own opening (open_from_arguments) on the real window and
// editor views, so it links like the window tests and makes its own
// QApplication. The files sit in the page cache after the first run, for
// `cat` as for the editor.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/program/open_arguments.h"
#include "src/desktop/documents/tabs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Files {
  fs::path root;
  std::vector<std::string> paths;
};

std::map<size_t, Files>& made_files() {
  static std::map<size_t, Files> made;
  return made;
}

// `n` text files of about 4 KiB each, made once per count.
const Files& files(size_t n) {
  auto& made = made_files();
  auto found = made.find(n);
  if (found != made.end()) return found->second;
  Files f;
  char tmpl[] = "/tmp/pellucor-bench-many-XXXXXX";
  f.root = mkdtemp(tmpl);
  std::string body;
  for (int line = 0; line < 60; ++line)
    body += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\n";
  for (size_t i = 0; i < n; ++i) {
    fs::path file = f.root / ("notes-" + std::to_string(i) + ".txt");
    std::ofstream(file) << "file " << i << "\n" << body;
    f.paths.push_back(file.string());
  }
  return made.emplace(n, std::move(f)).first->second;
}

void start_window() {
  static bool started = [] {
    if (pellucor::host::start_editor_views() || !pellucor::host::create_main_window()) std::abort();
    pellucor::host::host_state().main->resize(1166, 756);
    return true;
  }();
  (void)started;
}

std::unique_ptr<pellucor::AppState> fresh_state(const fs::path& profile) {
  auto state = std::make_unique<pellucor::AppState>();
  state->instance.folder = profile.string();
  return state;
}

// The command line of a start: the files open, then the window shows.
void BM_CommandLineUntilTheWindowShows(benchmark::State& bench) {
  const Files& f = files(static_cast<size_t>(bench.range(0)));
  start_window();
  pellucor::Args args;
  args.paths = f.paths;
  for (auto _ : bench) {
    bench.PauseTiming();
    pellucor::host::host_state().main->hide();
    QApplication::processEvents();
    auto state = fresh_state(f.root);
    bench.ResumeTiming();
    pellucor::open_from_arguments(*state, args);
    if (state->documents.empty()) pellucor::new_document(*state);
    // The start refreshes the status bar after its openings, as here.
    pellucor::refresh_status_bar(*state);
    pellucor::host::host_state().main->show();
    QApplication::processEvents();
    bench.PauseTiming();
    if (state->documents.size() != f.paths.size()) bench.SkipWithError("not every file opened");
    state.reset();
    bench.ResumeTiming();
  }
  bench.counters["files"] = static_cast<double>(f.paths.size());
}

// An open request of a second start reaching a window that shows one file.
void BM_HandedToARunningWindow(benchmark::State& bench) {
  const Files& f = files(static_cast<size_t>(bench.range(0)));
  start_window();
  pellucor::Args args;
  args.paths = f.paths;
  for (auto _ : bench) {
    bench.PauseTiming();
    auto state = fresh_state(f.root);
    pellucor::new_document(*state);
    pellucor::host::host_state().main->show();
    QApplication::processEvents();
    bench.ResumeTiming();
    pellucor::open_from_arguments(*state, args);
    // The tick refreshes the status bar after an open request, as here.
    pellucor::refresh_status_bar(*state);
    QApplication::processEvents();
    bench.PauseTiming();
    state.reset();
    bench.ResumeTiming();
  }
  bench.counters["files"] = static_cast<double>(f.paths.size());
}

// The window with the n files open in one pane, shown and painted.
std::unique_ptr<pellucor::AppState> window_with_files(const Files& f) {
  start_window();
  pellucor::Args args;
  args.paths = f.paths;
  auto state = fresh_state(f.root);
  pellucor::open_from_arguments(*state, args);
  pellucor::host::host_state().main->show();
  QApplication::processEvents();
  return state;
}

// One step per tab on the window with the n files open, the window repainted
// after each; `per_tab_us` is the wall time of a step, which stays flat when
// a change costs the same whatever the tab count.
template <class Step>
void step_through_tabs(benchmark::State& bench, Step step) {
  const Files& f = files(static_cast<size_t>(bench.range(0)));
  std::chrono::duration<double> spent{};
  for (auto _ : bench) {
    bench.PauseTiming();
    auto state = window_with_files(f);
    const size_t tabs = state->panes[0].tabs.size();
    bench.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < tabs; ++i) {
      step(*state, i);
      QApplication::processEvents();
    }
    spent += std::chrono::steady_clock::now() - start;
    bench.PauseTiming();
    state.reset();
    bench.ResumeTiming();
  }
  bench.counters["per_tab_us"] = spent.count() * 1e6 / static_cast<double>(f.paths.size() * bench.iterations());
}

// Every tab made active in turn.
void BM_SwitchToEveryTab(benchmark::State& bench) {
  step_through_tabs(bench, [](pellucor::AppState& state, size_t i) { pellucor::activate_pane(state, 0, i); });
}

// Every tab closed, the active one each time.
void BM_CloseEveryTab(benchmark::State& bench) {
  step_through_tabs(bench, [](pellucor::AppState& state, size_t) { pellucor::close_tab(state, true); });
}

// `cat` of the same files to /dev/null.
void BM_CatOfTheSameFiles(benchmark::State& bench) {
  const Files& f = files(static_cast<size_t>(bench.range(0)));
  std::vector<char*> argv;
  std::string cat = "cat";
  argv.push_back(cat.data());
  for (const std::string& p : f.paths) argv.push_back(const_cast<char*>(p.c_str()));
  argv.push_back(nullptr);
  for (auto _ : bench) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0) bench.SkipWithError("no cat");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  bench.counters["files"] = static_cast<double>(f.paths.size());
}

BENCHMARK(BM_CommandLineUntilTheWindowShows)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatOfTheSameFiles)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandedToARunningWindow)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatOfTheSameFiles)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchToEveryTab)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CloseEveryTab)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& [n, f] : made_files()) fs::remove_all(f.root);
  return 0;
}
