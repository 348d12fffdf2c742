// A file that is one very long line (minified JSON of 20 MB and 50 MB) in the
// real window: the time from opening it to the first paint of its view, the
// time of one key typed in the middle of the line with the refresh and the
// paint that follow it, and the processor time the window takes while it
// sits idle with the caret blinking in that line.
//
// Links like the window tests (engine, window layer, Qt) and makes its own
// QApplication on the offscreen platform.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/big_files.h"
#include "bench/support/window_main.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/state_cell.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSciGotoPos = 2025, kSciGetLength = 2006, kSciGetLineCount = 2154;

const std::string kRecord =
    R"({"id":1234,"name":"item_1234","url":"https://example.com/items/1234","tags":["a","b"],"value":12.5},)";

// The line, then the line break most such files end with (and the empty
// last line after it).
fs::path long_line_file(int mb) {
  const fs::path path = pellucor::bench::write_big_text_file("pellucor-bench-line-" + std::to_string(mb) + ".json",
                                                             kRecord, static_cast<size_t>(mb) << 20);
  std::ofstream(path, std::ios::binary | std::ios::app) << '\n';
  return path;
}

intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return pellucor::host::send_view_message(0, message, wparam, lparam);
}

// The refresh the window's fast timer runs after a change.
void refresh() {
  pellucor::host::HostState& hs = pellucor::host::host_state();
  if (hs.ui_dirty) {
    hs.ui_dirty = false;
    pellucor::event(6, 0, 0, nullptr);
  }
}

// Everything queued, then the view painted at once.
void settle_and_paint() {
  QApplication::processEvents();
  refresh();
  pellucor::host::view_widget(0)->repaint();
  QApplication::processEvents();
}

// A window state with `path` opened in pane 0 and shown.
void open_in_window(const fs::path& path) {
  auto state = std::make_unique<pellucor::AppState>();
  state->instance.folder = (fs::temp_directory_path() / "pellucor-bench-profile").string();
  fs::create_directories(state->instance.folder);
  state->settings_lookup = pellucor::build_settings_lookup(pellucor::Profile::Windows, {});
  if (!pellucor::open_paths(*state, path.string())) std::abort();
  pellucor::install_app_state(std::move(state));
  pellucor::host::host_state().main->show();
  pellucor::host::host_state().main->activateWindow();
  pellucor::host::view_widget(0)->setFocus();
}

void close_window_state() {
  pellucor::take_app_state().reset();
  QApplication::processEvents();
}

void BM_OpenToFirstPaint(benchmark::State& bench) {
  const fs::path path = long_line_file(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    open_in_window(path);
    settle_and_paint();
    bench.PauseTiming();
    if (send(kSciGetLineCount) != 2) bench.SkipWithError("the file is not one line");
    close_window_state();
    bench.ResumeTiming();
  }
  fs::remove(path);
}

void press(QWidget* view, char c) {
  QKeyEvent down(QEvent::KeyPress, c, Qt::NoModifier, QString(QChar(c)));
  QApplication::sendEvent(view, &down);
  QKeyEvent up(QEvent::KeyRelease, c, Qt::NoModifier, QString(QChar(c)));
  QApplication::sendEvent(view, &up);
}

void BM_KeyInTheMiddleOfTheLine(benchmark::State& bench) {
  const fs::path path = long_line_file(static_cast<int>(bench.range(0)));
  open_in_window(path);
  settle_and_paint();
  QWidget* view = pellucor::host::view_widget(0);
  send(kSciGotoPos, static_cast<uintptr_t>(send(kSciGetLength) / 2));
  settle_and_paint();
  const std::string typed = "value";
  size_t at = 0;
  for (auto _ : bench) {
    press(view, typed[at]);
    at = (at + 1) % typed.size();
    settle_and_paint();
  }
  bench.counters["line_MB"] = static_cast<double>(send(kSciGetLength)) / (1 << 20);
  close_window_state();
  fs::remove(path);
}

// One second of the event loop with nothing to do but blink the caret (and
// run the window's timers); the processor time is what counts.
void BM_IdleSecond(benchmark::State& bench) {
  const fs::path path = long_line_file(static_cast<int>(bench.range(0)));
  open_in_window(path);
  settle_and_paint();
  send(kSciGotoPos, static_cast<uintptr_t>(send(kSciGetLength) / 2));
  settle_and_paint();
  QTimer fast;  // as the window's fast timer
  QObject::connect(&fast, &QTimer::timeout, [] { refresh(); });
  fast.start(55);
  const auto run_for = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  run_for(500);  // what the moves above left to do
  for (auto _ : bench) run_for(1000);
  close_window_state();
  fs::remove(path);
}

BENCHMARK(BM_OpenToFirstPaint)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_KeyInTheMiddleOfTheLine)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_IdleSecond)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return pellucor::bench::run_window_benchmarks(argc, argv, [] {});
}
