// The Sort Lines command in the real window: one and five million
// identifier-like lines open in a tab, sorted through the command (the text
// read out of the editor, sorted, written back as one undo step), undone
// between runs (not timed), and GNU sort (LC_ALL=C) on the same file in the
// same run, with the ratio of our time to sort's printed at the end.
//
// Links like the window tests (engine, window layer, Qt) and makes its own
// QApplication on the offscreen platform.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/peer_ratio.h"
#include "bench/support/sort_texts.h"
#include "bench/support/window.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/run_command.h"
#include "src/desktop/state_cell.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSciGetLength = 2006, kSciUndo = 2176, kSciEmptyUndoBuffer = 2175, kSciDocumentStart = 2316;

// The identifier lines of bench/transforms_sort.cpp in a file.
fs::path identifier_file(std::size_t lines) {
  const fs::path path = fs::temp_directory_path() / ("pellucor-bench-sort-view-" + std::to_string(lines) + ".txt");
  if (fs::exists(path)) return path;
  const std::string text = pellucor::bench::identifier_document(lines);
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return pellucor::host::send_view_message(0, message, wparam, lparam);
}

// The window with the file of `lines` lines open alone in pane 0.
pellucor::AppState& open_window(std::size_t lines) {
  static std::size_t opened = 0;
  if (opened != lines) {
    auto state = std::make_unique<pellucor::AppState>();
    state->instance.folder = (fs::temp_directory_path() / "pellucor-bench-profile").string();
    fs::create_directories(state->instance.folder);
    state->settings_lookup = pellucor::build_settings_lookup(pellucor::Profile::Windows, {});
    if (!pellucor::open_paths(*state, identifier_file(lines).string())) std::abort();
    pellucor::install_app_state(std::move(state));
    pellucor::host::host_state().main->show();
    QApplication::processEvents();
    opened = lines;
  }
  return *pellucor::state_cell_access()->state;
}

void SortLinesCommand(benchmark::State& bench) {
  const auto lines = static_cast<std::size_t>(bench.range(0));
  pellucor::AppState& state = open_window(lines);
  const intptr_t length = send(kSciGetLength);
  for (auto _ : bench) {
    pellucor::run_command(state, "IDM_EDIT_SORTLINES_LEXICOGRAPHIC_ASCENDING");
    QApplication::processEvents();
    bench.PauseTiming();
    send(kSciUndo);
    send(kSciEmptyUndoBuffer);
    send(kSciDocumentStart);
    QApplication::processEvents();
    bench.ResumeTiming();
  }
  if (send(kSciGetLength) != length) bench.SkipWithError("the text changed length");
  bench.counters["lines"] = static_cast<double>(lines);
}

void GnuSort(benchmark::State& bench) {
  const std::string path = identifier_file(static_cast<std::size_t>(bench.range(0))).string();
  for (auto _ : bench) {
    if (!pellucor::bench::run_c_sort(path)) {
      bench.SkipWithError("sort could not be run");
      break;
    }
  }
}

BENCHMARK(SortLinesCommand)->Arg(1'000'000)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GnuSort)->Arg(1'000'000)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  pellucor::bench::use_offscreen_platform();
  QApplication qt(argc, argv);
  if (!pellucor::bench::start_window()) return 1;
  const int code = pellucor::bench::run_with_ratios(
      argc, argv,
      {{"SortLinesCommand/1000000/real_time", "GnuSort/1000000/real_time"},
       {"SortLinesCommand/5000000/real_time", "GnuSort/5000000/real_time"}});
  pellucor::take_app_state().reset();
  for (std::size_t lines : {1'000'000u, 5'000'000u}) fs::remove(identifier_file(lines));
  return code;
}
