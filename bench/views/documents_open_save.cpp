// Opening a 200 MB UTF-8 file into a tab until its view has painted, and
// saving it after an edit, reported beside reading the same file whole (what
// `cat file > /dev/null` does) in the same run.
//
// Links like the window tests (engine, window layer, Qt) and makes its own
// QApplication on the offscreen platform.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/big_files.h"
#include "bench/support/window_main.h"
#include "engine/src/editing.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"

namespace {

namespace fs = std::filesystem;

const fs::path& big_file() {
  static const fs::path path = pellucor::bench::write_big_text_file(
      "pellucor-bench-open.txt", "The quick brown fox jumps over the lazy dog; 0123456789 äöü ñ €\n", 200u << 20);
  return path;
}

std::unique_ptr<pellucor::AppState> fresh_state() {
  auto state = std::make_unique<pellucor::AppState>();
  state->instance.folder = (fs::temp_directory_path() / "pellucor-bench-profile").string();
  fs::create_directories(state->instance.folder);
  return state;
}

void paint() {
  if (QWidget* view = pellucor::host::view_widget(0)) view->repaint();
  QApplication::processEvents();
}

void BM_ReadWhole(benchmark::State& state) {
  std::string buffer(1 << 20, '\0');
  for (auto _ : state) {
    int fd = ::open(big_file().c_str(), O_RDONLY);
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) benchmark::DoNotOptimize(buffer.data());
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(big_file())));
}

// `peak_over_file`: the most the process held while opening, from what it
// held before, over the file size.
void BM_OpenToFirstPaint(benchmark::State& state) {
  int64_t worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t before = pellucor::bench::resident_bytes("VmRSS:");
    pellucor::bench::reset_peak_resident();
    state.ResumeTiming();
    auto app = fresh_state();
    if (!pellucor::open_paths(*app, big_file().string())) state.SkipWithError("open failed");
    paint();
    state.PauseTiming();
    worst = std::max(worst, pellucor::bench::resident_bytes("VmHWM:") - before);
    app.reset();
    state.ResumeTiming();
  }
  state.counters["peak_over_file"] = static_cast<double>(worst) / static_cast<double>(fs::file_size(big_file()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(big_file())));
}

void BM_EditAndSave(benchmark::State& state) {
  auto app = fresh_state();
  if (!pellucor::open_paths(*app, big_file().string())) state.SkipWithError("open failed");
  paint();
  for (auto _ : state) {
    state.PauseTiming();
    pellucor::insert_text(pellucor::pane_view(app->active_pane), "x");
    state.ResumeTiming();
    if (!pellucor::save_document(*app, false, false)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(big_file())));
}

BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return pellucor::bench::run_window_benchmarks(argc, argv, [] { fs::remove(big_file()); });
}
