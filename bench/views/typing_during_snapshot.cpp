// Keys typed into the real window while the session snapshots of a large
// unsaved text run: how long each key waits. A new document holds the text
// (10, 100, 200 and 1024 MiB, or the sizes of PELLUCOR_BENCH_SNAPSHOT_MIB,
// comma-separated); the snapshot is due every second, as soon as the last
// one is written. A thread posts a key to the view every 10 ms through the
// window's event queue and, right behind it, a probe; the probe is served
// once the key has been handled, so the time from posting to the probe is
// the time the key waited plus its handling. Reported per size: the worst and
// the 99th-percentile delay, the median, the keys typed, the snapshots
// written meanwhile, and the most memory the process held beyond what it held
// when the typing began (the text itself, its views, the program).
//
// The window's three timers run as the message loop runs them (the fast
// refresh, the one-second tick and the snapshot timer).
//
// Links like the window tests (engine, window layer, Qt) and makes its own
// QApplication on the offscreen platform.
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDevice>
#include <QKeyEvent>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/big_files.h"
#include "bench/support/window_main.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/state_cell.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kTypingTime = std::chrono::seconds(12);
constexpr auto kKeyEvery = std::chrono::milliseconds(10);
constexpr int kSnapshotsWanted = 3;  // the typing goes on (up to a minute) until this many were written

const fs::path& profile() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / "pellucor-bench-typing-snapshot-profile";
    fs::create_directories(p);
    return p;
  }();
  return folder;
}

intptr_t send(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return pellucor::host::send_view_message(0, message, wparam, lparam);
}

// The window with one new document of `mib` MiB of text, never saved, and
// snapshots due every second.
void open_window(size_t mib) {
  pellucor::take_app_state().reset();
  fs::remove(profile() / "session.json");
  auto state = std::make_unique<pellucor::AppState>();
  state->instance.folder = profile().string();
  state->settings_lookup = pellucor::build_settings_lookup(pellucor::Profile::Windows, {});
  state->settings.session = true;
  state->settings.snapshot = true;
  state->settings.interval = 1;
  pellucor::new_document(*state);
  std::string block;
  while (block.size() < (8u << 20)) block += "The quick \"brown\" fox\tjumps over the lazy dog; 0123456789 äöü ñ €\n";
  for (size_t added = 0; added < (mib << 20); added += block.size()) {
    const size_t n = std::min(block.size(), (mib << 20) - added);
    send(2282 /* SCI_APPENDTEXT */, n, reinterpret_cast<intptr_t>(block.data()));
  }
  send(2175 /* SCI_EMPTYUNDOBUFFER */);
  send(2025 /* SCI_GOTOPOS */, static_cast<uintptr_t>(send(2006 /* SCI_GETLENGTH */) / 2));
  state->session_changed = true;
  pellucor::install_app_state(std::move(state));
  pellucor::host::host_state().main->show();
  QApplication::processEvents();
}

// Served once the key posted before it has been handled.
class Probe : public QObject {
 public:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 431);
  struct Posted : QEvent {
    explicit Posted(Clock::time_point at) : QEvent(kType), posted(at) {}
    Clock::time_point posted;
  };
  std::vector<double> delays_ms;
  bool event(QEvent* e) override {
    if (e->type() != kType) return QObject::event(e);
    delays_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - static_cast<Posted*>(e)->posted).count());
    return true;
  }
};

// The window's timers, as its message loop runs them (host/main_window.cpp).
struct WindowTimers {
  QTimer fast, tick, snapshot;
  WindowTimers() {
    fast.setInterval(55);
    QObject::connect(&fast, &QTimer::timeout, [] {
      pellucor::host::HostState& hs = pellucor::host::host_state();
      if (hs.ui_dirty) {
        hs.ui_dirty = false;
        pellucor::event(6, 0, 0, nullptr);
      }
    });
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, [] { pellucor::event(13, 0, 0, nullptr); });
    snapshot.setInterval(250);
    QObject::connect(&snapshot, &QTimer::timeout, [] { pellucor::on_snapshot_timer(); });
    fast.start();
    tick.start();
    snapshot.start();
  }
};

std::optional<int64_t> session_stamp() {
  struct stat st {};
  if (::stat((profile() / "session.json").c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_ino) * 1000000007 + st.st_mtim.tv_nsec;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_KeyDelayDuringSnapshots(benchmark::State& bench) {
  const size_t mib = static_cast<size_t>(bench.range(0));
  open_window(mib);
  QWidget* view = pellucor::host::view_widget(0);
  const double text = static_cast<double>(send(2006 /* SCI_GETLENGTH */));
  Probe probe;
  int written = 0;
  int64_t extra = 0;
  // The keyboard the key events name, made on this thread.
  (void)QInputDevice::primaryKeyboard();
  for (auto _ : bench) {
    WindowTimers timers;
    const int64_t before = pellucor::bench::resident_bytes("VmRSS:");
    pellucor::bench::reset_peak_resident();
    std::atomic<bool> typing{true};
    std::thread hand([&] {
      auto next = Clock::now();
      while (typing.load()) {
        std::this_thread::sleep_until(next += kKeyEvery);
        const auto at = Clock::now();
        QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        QApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x"));
        QApplication::postEvent(&probe, new Probe::Posted(at));
      }
    });
    std::optional<int64_t> seen = session_stamp();
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto stamp = session_stamp(); stamp && stamp != seen) {
        seen = stamp;
        ++written;
      }
      const auto elapsed = Clock::now() - start;
      if ((elapsed >= kTypingTime && written >= kSnapshotsWanted) || elapsed >= std::chrono::minutes(1)) loop.quit();
    });
    watch.start(20);
    loop.exec();
    typing = false;
    hand.join();
    QApplication::processEvents();
    extra = pellucor::bench::resident_bytes("VmHWM:") - before;
  }
  bench.counters["input_MiB"] = static_cast<double>(mib);
  bench.counters["keys"] = static_cast<double>(probe.delays_ms.size());
  bench.counters["snapshots"] = written;
  bench.counters["worst_key_ms"] = percentile(probe.delays_ms, 1.0);
  bench.counters["p99_key_ms"] = percentile(probe.delays_ms, 0.99);
  bench.counters["median_key_ms"] = percentile(probe.delays_ms, 0.5);
  bench.counters["extra_MiB"] = static_cast<double>(extra) / (1 << 20);
  bench.counters["extra_over_text"] = static_cast<double>(extra) / text;
  std::printf("typing during snapshots, %zu MiB unsaved: %zu keys, %d snapshots, worst %.1f ms, p99 %.1f ms, "
              "median %.2f ms; at most %.0f MiB (%.2f x the text) more than before the typing\n",
              mib, probe.delays_ms.size(), written, percentile(probe.delays_ms, 1.0),
              percentile(probe.delays_ms, 0.99), percentile(probe.delays_ms, 0.5),
              static_cast<double>(extra) / (1 << 20), static_cast<double>(extra) / text);
  std::fflush(stdout);
  pellucor::take_app_state().reset();
}

std::vector<int64_t> sizes() {
  std::vector<int64_t> out;
  if (const char* listed = std::getenv("PELLUCOR_BENCH_SNAPSHOT_MIB")) {
    std::stringstream in(listed);
    for (std::string item; std::getline(in, item, ',');)
      if (const long n = std::strtol(item.c_str(), nullptr, 10); n > 0) out.push_back(n);
  }
  if (out.empty()) out = {10, 100, 200, 1024};
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  auto* registered = benchmark::RegisterBenchmark("BM_KeyDelayDuringSnapshots", BM_KeyDelayDuringSnapshots);
  for (int64_t mib : sizes()) registered->Arg(mib);
  registered->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
  return pellucor::bench::run_window_benchmarks(argc, argv, [] { fs::remove_all(profile()); });
}
