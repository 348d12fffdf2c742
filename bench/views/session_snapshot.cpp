// The snapshot of a session holding a changed 200 MB document: the time of
// one save_session (what the timer runs at a pause) and the memory it needs
// on top of what the open document already takes, beside the file size.
//
// The peak is the process's resident high-water mark, reset before each
// snapshot (/proc/self/clear_refs), so `peak_over_file` is the most memory
// the snapshot made the process hold at once, over the file size, and
// `extra_over_file` what it added to the document already open.
//
// Links like the window tests (engine, window layer, Qt) and makes its own
// QApplication on the offscreen platform.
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
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/session.h"

namespace {

namespace fs = std::filesystem;

const fs::path& big_file() {
  static const fs::path path = pellucor::bench::write_big_text_file(
      "pellucor-bench-snapshot.txt", "The quick \"brown\" fox\tjumps over the lazy dog; 0123456789 äöü ñ €\n", 200u << 20);
  return path;
}

const fs::path& profile() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / "pellucor-bench-snapshot-profile";
    fs::create_directories(p);
    return p;
  }();
  return folder;
}

void BM_SnapshotOfAChangedDocument(benchmark::State& bench) {
  auto app = std::make_unique<pellucor::AppState>();
  app->instance.folder = profile().string();
  if (!pellucor::open_paths(*app, big_file().string())) bench.SkipWithError("open failed");
  pellucor::insert_text(pellucor::pane_view(app->active_pane), "x");
  const std::string session = (profile() / "session.json").string();
  const double file = static_cast<double>(fs::file_size(big_file()));
  int64_t worst = 0, before = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    before = pellucor::bench::resident_bytes("VmRSS:");
    pellucor::bench::reset_peak_resident();
    app->session_changed = true;
    bench.ResumeTiming();
    if (!pellucor::save_session(*app, session)) bench.SkipWithError("snapshot failed");
    bench.PauseTiming();
    worst = std::max(worst, pellucor::bench::resident_bytes("VmHWM:") - before);
    bench.ResumeTiming();
  }
  bench.counters["peak_over_file"] = static_cast<double>(before + worst) / file;
  bench.counters["extra_over_file"] = static_cast<double>(worst) / file;
  bench.counters["session_MiB"] = static_cast<double>(fs::file_size(session)) / (1 << 20);
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(file));
}

BENCHMARK(BM_SnapshotOfAChangedDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return pellucor::bench::run_window_benchmarks(argc, argv, [] {
    fs::remove(big_file());
    fs::remove_all(profile());
  });
}
