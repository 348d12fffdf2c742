// The text tools in the real window, as a person runs them: ASCII to HEX,
// HEX to ASCII, Base64 encode and decode and the digest dialog's SHA-256 of
// the whole text selected, the digest dialog's SHA-256 of five files (Choose
// Files), and Export to HTML and to RTF of a C file (each file dialog
// answered at once), each at three sizes (1×, 10×, 100×). Per run: the time from the command to its result in the
// document or the file, the longest the window went without serving its
// timers (a 5 ms beat), and the process's memory beyond what was resident
// before the command, as a multiple of the input; the growth over the sizes
// is printed at the end. The conversion is undone between runs (not timed).
//
// Links like the window tests and makes its own QApplication on the
// offscreen platform. The files live in a temporary folder removed at the end.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/big_files.h"
#include "bench/support/growth.h"
#include "bench/support/tool_inputs.h"
#include "bench/support/window.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/conversions.h"
#include "src/converter.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/run_command.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/dialog_widgets.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kMiB = 1u << 20;
constexpr uint32_t kSciGetLength = 2006, kSciSetText = 2181, kSciSelectAll = 2013, kSciUndo = 2176,
                   kSciEmptyUndoBuffer = 2175;

intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return pellucor::host::send_view_message(0, message, wparam, lparam);
}

// The window with a new document, or with `path` open, alone in pane 0.
pellucor::AppState& open_window(const std::string& path) {
  auto state = std::make_unique<pellucor::AppState>();
  state->settings.spanish = false;
  state->settings.snapshot = false;  // the recovery snapshot of a large unsaved text is measured elsewhere
  state->instance.folder = (pellucor::bench::tool_folder() / "profile").string();
  fs::create_directories(state->instance.folder);
  state->settings_lookup = pellucor::build_settings_lookup(pellucor::Profile::Windows, {});
  if (path.empty()) pellucor::new_document(*state);
  else if (!pellucor::open_paths(*state, path)) std::abort();
  pellucor::install_app_state(std::move(state));
  pellucor::host::host_state().main->show();
  QApplication::processEvents();
  return *pellucor::state_cell_access()->state;
}

// Runs what a person does (a command, a click) with the window's timers
// watched and the memory's high-water mark reset before it; reports time,
// the longest pause and the memory beyond the input.
struct Watched {
  std::chrono::duration<double> longest_pause{};
  int64_t extra = 0;
};
Watched run_watched(const std::function<void()>& act) {
  Watched seen;
  Clock::time_point last = Clock::now();
  QTimer beat;
  beat.setInterval(5);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    seen.longest_pause = std::max<std::chrono::duration<double>>(seen.longest_pause, now - last);
    last = now;
  });
  pellucor::bench::reset_peak_resident();
  const int64_t before = pellucor::bench::resident_bytes("VmRSS:");
  beat.start();
  last = Clock::now();
  act();
  QApplication::processEvents();
  seen.longest_pause = std::max<std::chrono::duration<double>>(seen.longest_pause, Clock::now() - last);
  seen.extra = pellucor::bench::resident_bytes("VmHWM:") - before;
  return seen;
}

Watched run_watched(pellucor::AppState& state, const char* command) {
  return run_watched([&] { pellucor::run_command(state, command); });
}

void keep_worst(Watched& worst, const Watched& seen) {
  worst.longest_pause = std::max(worst.longest_pause, seen.longest_pause);
  worst.extra = std::max(worst.extra, seen.extra);
}

void report(benchmark::State& bench, size_t input, const Watched& worst) {
  bench.counters["input_MiB"] = static_cast<double>(input) / kMiB;
  bench.counters["extra_per_input"] = static_cast<double>(worst.extra) / static_cast<double>(input);
  bench.counters["longest_pause_ms"] = worst.longest_pause.count() * 1000;
}

// The conversion `command` of the whole text, which `make` builds from the
// size; undone between runs.
template <class Make>
void Conversion(benchmark::State& bench, const char* command, Make make) {
  const std::string text = make(static_cast<size_t>(bench.range(0)) * kMiB);
  pellucor::AppState& state = open_window("");
  send(kSciSetText, 0, reinterpret_cast<intptr_t>(text.c_str()));
  send(kSciEmptyUndoBuffer);
  Watched worst;
  for (auto _ : bench) {
    send(kSciSelectAll);
    keep_worst(worst, run_watched(state, command));
    bench.PauseTiming();
    if (static_cast<size_t>(send(kSciGetLength)) == text.size()) bench.SkipWithError("nothing was converted");
    send(kSciUndo);
    send(kSciEmptyUndoBuffer);
    QApplication::processEvents();
    bench.ResumeTiming();
  }
  report(bench, text.size(), worst);
  pellucor::take_app_state().reset();
}

void AsciiToHexView(benchmark::State& bench) { Conversion(bench, "PLUGIN_CMD_HEX", pellucor::bench::c_source); }
void HexToAsciiView(benchmark::State& bench) {
  Conversion(bench, "PLUGIN_CMD_UNHEX", [](size_t bytes) {
    return pellucor::ascii_to_hex({16, true, true}, pellucor::bench::c_source(bytes / 3), "\r\n");
  });
}
void Base64EncodeView(benchmark::State& bench) { Conversion(bench, "PLUGIN_CMD_B64", pellucor::bench::c_source); }
void Base64DecodeView(benchmark::State& bench) {
  Conversion(bench, "PLUGIN_CMD_B64_DECODE",
             [](size_t bytes) { return *pellucor::convert_text("b64_unix", pellucor::bench::c_source(bytes / 4 * 3)); });
}

// Answers the next file dialog with `path`.
void answer_file_dialog(const std::string& path) {
  auto* timer = new QTimer();
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, [timer, path] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files || !files->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    static_cast<QDialog*>(files)->accept();
  });
  timer->start();
}

// The export `command` of a C file to a file of the extension.
void Export(benchmark::State& bench, const char* command, const char* extension) {
  const size_t bytes = static_cast<size_t>(bench.range(0)) * kMiB / 2;
  const fs::path source = pellucor::bench::tool_folder() / ("export-" + std::to_string(bytes) + ".c"),
                 target = pellucor::bench::tool_folder() / (std::string("export.") + extension);
  {
    const std::string text = pellucor::bench::c_source(bytes);
    std::ofstream(source, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  pellucor::AppState& state = open_window(source.string());
  Watched worst;
  for (auto _ : bench) {
    answer_file_dialog(target.string());
    keep_worst(worst, run_watched(state, command));
    bench.PauseTiming();
    if (!fs::exists(target)) bench.SkipWithError("no file was written");
    fs::remove(target);
    bench.ResumeTiming();
  }
  report(bench, bytes, worst);
  pellucor::take_app_state().reset();
  fs::remove(source);
}

void ExportToHtmlView(benchmark::State& bench) { Export(bench, "PLUGIN_CMD_HTML", "html"); }
void ExportToRtfView(benchmark::State& bench) { Export(bench, "PLUGIN_CMD_RTF", "rtf"); }

constexpr int32_t kDigestDialog = 8, kDigestResult = 3, kChooseFiles = 12;

std::string digest_result() {
  auto* result = pellucor::testing_support::control_of<QWidget>(kDigestDialog, kDigestResult);
  return result ? result->property("plainText").toString().toStdString() : std::string();
}

// SHA-256 of the whole text from the digest dialog in text mode: the command
// opens it with the selection and computes the digest at once.
void DigestOfTextView(benchmark::State& bench) {
  const std::string text = pellucor::bench::c_source(static_cast<size_t>(bench.range(0)) * kMiB);
  pellucor::AppState& state = open_window("");
  send(kSciSetText, 0, reinterpret_cast<intptr_t>(text.c_str()));
  send(kSciEmptyUndoBuffer);
  send(kSciSelectAll);
  Watched worst;
  for (auto _ : bench) {
    keep_worst(worst, run_watched(state, "IDM_TOOL_SHA256_GENERATE"));
    bench.PauseTiming();
    if (digest_result().size() != 64) bench.SkipWithError("no digest was shown");
    pellucor::host::close_dialog(kDigestDialog);
    QApplication::processEvents();
    bench.ResumeTiming();
  }
  report(bench, text.size(), worst);
  pellucor::take_app_state().reset();
}

// SHA-256 of five files of the size from the digest dialog's Choose Files.
void DigestOfFilesView(benchmark::State& bench) {
  const size_t each = static_cast<size_t>(bench.range(0)) * kMiB;
  const std::string line = pellucor::bench::c_source(kMiB);
  std::vector<fs::path> files;
  std::string chosen;
  for (int i = 0; i < 5; ++i) {
    files.push_back(pellucor::bench::tool_folder() / ("digest-" + std::to_string(i) + ".txt"));
    {
      std::ofstream out(files.back(), std::ios::binary);
      for (size_t written = 0; written < each; written += line.size()) out << line;
    }
    chosen += "\"" + files.back().string() + "\" ";
  }
  pellucor::AppState& state = open_window("");
  pellucor::run_command(state, "IDM_TOOL_SHA256_GENERATEFROMFILE");
  QApplication::processEvents();
  auto* choose = pellucor::testing_support::control_of<QPushButton>(kDigestDialog, kChooseFiles);
  if (!choose) std::abort();
  Watched worst;
  for (auto _ : bench) {
    answer_file_dialog(chosen);
    keep_worst(worst, run_watched([&] { choose->click(); }));
    bench.PauseTiming();
    if (digest_result().empty()) bench.SkipWithError("no digest was shown");
    bench.ResumeTiming();
  }
  report(bench, 5 * each, worst);
  pellucor::host::close_dialog(kDigestDialog);
  pellucor::take_app_state().reset();
  for (const fs::path& file : files) fs::remove(file);
}

BENCHMARK(AsciiToHexView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(HexToAsciiView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Base64EncodeView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Base64DecodeView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(DigestOfTextView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(DigestOfFilesView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(ExportToHtmlView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(ExportToRtfView)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  pellucor::bench::use_offscreen_platform();
  QApplication qt(argc, argv);
  if (!pellucor::bench::start_window()) return 1;
  const int code = pellucor::bench::run_with_growth(argc, argv);
  fs::remove_all(pellucor::bench::tool_folder());
  return code;
}
