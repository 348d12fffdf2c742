// A macro of a regular-expression Find (`ne+dle`, Find Next) and a typed "Q"
// played in the real window on texts of 10,000, 100,000 and 1,000,000 lines,
// each line holding one match: 2,000 runs from the top (`Runs2000`), and
// runs until the end of the text (`ToTheEnd`). Each run finds the next line's
// match and replaces it, so what a run costs should not depend on how much
// text lies after the caret; the growth over the sizes is printed at the end
// (time per run in `us_per_run`). The macro is undone between iterations
// (not timed).
//
// Links like the window tests and makes its own QApplication on the
// offscreen platform.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/window.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/state_cell.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSciSetText = 2181, kSciUndo = 2176, kSciEmptyUndoBuffer = 2175, kSciGotoPos = 2025;

intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return pellucor::host::send_view_message(0, message, wparam, lparam);
}

std::string lines_of(size_t lines) {
  std::string text;
  text.reserve(lines * 24);
  for (size_t i = 0; i < lines; ++i) text += "value " + std::to_string(i) + " needle é\n";
  return text;
}

pellucor::AppState& open_window(const std::string& text) {
  auto state = std::make_unique<pellucor::AppState>();
  state->settings.snapshot = false;
  state->instance.folder = (fs::temp_directory_path() / "pellucor-bench-macro-profile").string();
  fs::create_directories(state->instance.folder);
  state->settings_lookup = pellucor::build_settings_lookup(pellucor::Profile::Windows, {});
  pellucor::new_document(*state);
  pellucor::install_app_state(std::move(state));
  pellucor::host::host_state().main->show();
  QApplication::processEvents();
  send(kSciSetText, 0, reinterpret_cast<intptr_t>(text.c_str()));
  send(kSciEmptyUndoBuffer);
  return *pellucor::state_cell_access()->state;
}

std::vector<pellucor::Step> find_and_type() {
  pellucor::Plan plan;
  plan.find = "ne+dle";
  plan.options.mode = pellucor::SearchMode::Regex;
  plan.action = pellucor::kFindActionNext;
  return {pellucor::Step::find(plan), pellucor::Step::typed("Q")};
}

void Play(benchmark::State& bench, uint64_t runs, bool until_end) {
  const auto lines = static_cast<size_t>(bench.range(0));
  pellucor::AppState& state = open_window(lines_of(lines));
  std::chrono::duration<double> played{};
  for (auto _ : bench) {
    send(kSciGotoPos, 0);
    const auto start = std::chrono::steady_clock::now();
    pellucor::play_on_active_view(state, find_and_type(), runs, until_end);
    QApplication::processEvents();
    played += std::chrono::steady_clock::now() - start;
    bench.PauseTiming();
    send(kSciUndo);
    send(kSciEmptyUndoBuffer);
    QApplication::processEvents();
    bench.ResumeTiming();
  }
  const double each = until_end ? static_cast<double>(lines) : static_cast<double>(runs);
  bench.counters["us_per_run"] = played.count() * 1e6 / (each * static_cast<double>(bench.iterations()));
  pellucor::take_app_state().reset();
}

void Runs2000(benchmark::State& bench) { Play(bench, 2000, false); }
void ToTheEnd(benchmark::State& bench) { Play(bench, 0, true); }

BENCHMARK(Runs2000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ToTheEnd)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  pellucor::bench::use_offscreen_platform();
  QApplication qt(argc, argv);
  if (!pellucor::bench::start_window()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
