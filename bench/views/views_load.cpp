// Loads a 200 MB text into a view and reads it back in place, reporting the
// time and the peak memory above what the input text itself takes.
//
// Needs the editor views and the window layer, so it links like the window
// tests (engine, host and Qt) and makes its own QApplication. The peak is the
// process's, so run one benchmark per process (--benchmark_filter).
#include <sys/resource.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/src/editing.h"
#include "engine/src/lib.h"

namespace {

pellucor::ViewId bench_view() {
  static pellucor::ViewRegistry registry = [] {
    auto started = pellucor::start_views();
    if (!started) std::abort();
    return std::move(started).value();
  }();
  return pellucor::check_view_index(registry, 3);
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string make_text(size_t bytes) {
  const std::string line = "The quick brown fox jumps over the lazy dog; 0123456789 abcdefghijklmnopqrstuvw\n";
  std::string text;
  text.reserve(bytes);
  while (text.size() + line.size() <= bytes) text += line;
  text.append(bytes - text.size(), 'x');
  return text;
}

void load_and_read(benchmark::State& state, bool without_styles) {
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  const pellucor::ViewId view = bench_view();
  const std::string text = make_text(size);
  const double before = peak_rss_mb();
  for (auto _ : state) {
    pellucor::DocumentHandle doc = pellucor::create_document(view, without_styles);
    pellucor::attach_document(view, doc);
    pellucor::load_text(view, text);
    const std::string_view back = pellucor::view_text(view);
    if (back.size() != text.size() || back.back() != text.back()) state.SkipWithError("text read back differs");
    benchmark::DoNotOptimize(back.data());
    pellucor::DocumentHandle empty = pellucor::create_document(view, false);
    pellucor::attach_document(view, empty);
  }
  const double text_mb = static_cast<double>(size) / (1 << 20);
  state.counters["text_MB"] = text_mb;
  state.counters["peak_extra_MB"] = peak_rss_mb() - before;
  state.counters["extra_copies"] = (peak_rss_mb() - before) / text_mb;
}

void BM_LoadUnstyled(benchmark::State& state) { load_and_read(state, true); }
void BM_LoadStyled(benchmark::State& state) { load_and_read(state, false); }

BENCHMARK(BM_LoadUnstyled)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStyled)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
