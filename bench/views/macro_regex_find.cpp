// Macros played in the real window on texts of 10,000, 100,000 and 1,000,000
// lines, each line "value N needle é":
// - `HomeTypeDown`: Home, type "x", Down (editor commands and typed text),
//   until the end of the text;
// - `FindAndType`: a regular-expression Find (`ne+dle`, Find Next) and a
//   typed "Q", until the end of the text;
// - `FindRuns2000`: the same, 2,000 runs from the top;
// - `ReplaceStep`: a regular-expression Replace step (`ne+dle` by "pin"),
//   until the end of the text: each run replaces the match the previous one
//   selected and selects the next.
// Each run touches one line, so what a run costs should not depend on how
// much text there is or how many runs came before it. A playback stops at
// the player's limit of 1,000,000 steps (its message box is answered), so
// over 1,000,000 lines a macro of n steps plays 1,000,000 / n lines; the
// lines played are in `lines`, the time per line in `us_per_line`, and the
// growth over the three sizes is printed at the end (the time per line stays
// flat when the playback is linear) with a CRC-32 of each text after its
// playback, to compare builds. The playback is undone, one step, between
// iterations: not in the time, in `undo_ms`.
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
#include <utility>
#include <vector>

#include <zlib.h>

#include "bench/support/window.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/box_answers.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSciSetText = 2181, kSciUndo = 2176, kSciEmptyUndoBuffer = 2175, kSciGotoPos = 2025,
                   kSciGetCurrentPos = 2008, kSciLineFromPosition = 2166, kSciGetLength = 2006,
                   kSciGetCharacterPointer = 2520, kSciSetSel = 2160;

// Per benchmark, in size order: the lines played, the time per line and the
// CRC-32 of the text played.
struct Point {
  double lines, us_per_line;
  unsigned long crc;
};
std::map<std::string, std::vector<Point>> growth;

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

pellucor::Plan regex_plan(int32_t action) {
  pellucor::Plan plan;
  plan.find = "ne+dle";
  plan.replacement = "pin";
  plan.options.mode = pellucor::SearchMode::Regex;
  plan.action = action;
  return plan;
}

std::vector<pellucor::Step> home_type_down() {
  return {pellucor::Step::command("SCI_HOME"), pellucor::Step::typed("x"), pellucor::Step::command("SCI_LINEDOWN")};
}
std::vector<pellucor::Step> find_and_type() {
  return {pellucor::Step::find(regex_plan(pellucor::kFindActionNext)), pellucor::Step::typed("Q")};
}
std::vector<pellucor::Step> replace_step() { return {pellucor::Step::find(regex_plan(pellucor::kFindActionReplace))}; }

void Play(benchmark::State& bench, const char* name, const std::vector<pellucor::Step>& steps, uint64_t runs,
          bool until_end, std::pair<size_t, size_t> selection = {}) {
  const auto lines = static_cast<size_t>(bench.range(0));
  const std::string text = lines_of(lines);
  pellucor::AppState& state = open_window(text);
  std::chrono::duration<double> played{}, undone{};
  double lines_played = 0;
  unsigned long crc = 0;
  for (auto _ : bench) {
    if (selection.second) send(kSciSetSel, selection.first, static_cast<intptr_t>(selection.second));
    else send(kSciGotoPos, 0);
    pellucor::testing::BoxAnswers limit({});
    const auto start = std::chrono::steady_clock::now();
    pellucor::play_on_active_view(state, steps, runs, until_end);
    QApplication::processEvents();
    played += std::chrono::steady_clock::now() - start;
    bench.PauseTiming();
    lines_played = static_cast<double>(send(kSciLineFromPosition, static_cast<uintptr_t>(send(kSciGetCurrentPos))));
    const auto* bytes = reinterpret_cast<const Bytef*>(send(kSciGetCharacterPointer));
    crc = crc32(0, bytes, static_cast<uInt>(send(kSciGetLength)));
    const auto undo_start = std::chrono::steady_clock::now();
    send(kSciUndo);
    QApplication::processEvents();
    undone += std::chrono::steady_clock::now() - undo_start;
    send(kSciEmptyUndoBuffer);
    bench.ResumeTiming();
  }
  const double each = until_end ? lines_played : static_cast<double>(runs);
  const double per_line = played.count() * 1e6 / (each * static_cast<double>(bench.iterations()));
  bench.counters["lines"] = each;
  bench.counters["us_per_line"] = per_line;
  bench.counters["undo_ms"] = undone.count() * 1e3 / static_cast<double>(bench.iterations());
  growth[name].push_back({each, per_line, crc});
  pellucor::take_app_state().reset();
}

void HomeTypeDown(benchmark::State& bench) { Play(bench, "HomeTypeDown", home_type_down(), 0, true); }
void FindAndType(benchmark::State& bench) { Play(bench, "FindAndType", find_and_type(), 0, true); }
void FindRuns2000(benchmark::State& bench) { Play(bench, "FindRuns2000", find_and_type(), 2000, false); }
// From the first "needle" selected, which the first run replaces.
void ReplaceStep(benchmark::State& bench) { Play(bench, "ReplaceStep", replace_step(), 0, true, {8, 14}); }

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}
BENCHMARK(HomeTypeDown)->Apply(sizes);
BENCHMARK(FindAndType)->Apply(sizes);
BENCHMARK(FindRuns2000)->Apply(sizes);
BENCHMARK(ReplaceStep)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  pellucor::bench::use_offscreen_platform();
  QApplication qt(argc, argv);
  if (!pellucor::bench::start_window()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, points] : growth) {
    if (points.size() != 3) continue;
    const Point &a = points[0], &b = points[1], &c = points[2];
    std::printf("growth %s: %.0f, %.0f, %.0f lines played -> time per line %.1f, %.1f, %.1f us (x1, x%.2f, x%.2f); "
                "texts %08lx, %08lx, %08lx\n",
                name.c_str(), a.lines, b.lines, c.lines, a.us_per_line, b.us_per_line, c.us_per_line,
                b.us_per_line / a.us_per_line, c.us_per_line / a.us_per_line, a.crc, b.crc, c.crc);
  }
  return 0;
}
