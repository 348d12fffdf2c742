// Reading and writing a session-like document of about 100 MB: documents with
// long texts, half of them plain and half full of characters that need
// escapes, and panes with many tabs. Reports MB/s in both directions.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/session_snapshot.h"
#include "src/session_records.h"

using namespace pellucor;

namespace {

const session::Snapshot& snapshot() {
  static const session::Snapshot s = bench::session_snapshot(1u << 20);
  return s;
}

const std::string& text() {
  static const std::string t = session::write_session(snapshot()).value();
  return t;
}

void BM_WriteSession(benchmark::State& state) {
  for (auto _ : state) {
    auto out = session::write_session(snapshot());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_WriteSession)->Unit(benchmark::kMillisecond);

void BM_ReadSession(benchmark::State& state) {
  const std::string& t = text();
  for (auto _ : state) {
    auto read = session::read_session(t);
    if (!read.ok()) state.SkipWithError(read.error().display().c_str());
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_ReadSession)->Unit(benchmark::kMillisecond);

// The same text parsed as a tree, for comparison with the record path.
void BM_ParseTree(benchmark::State& state) {
  const std::string& t = text();
  for (auto _ : state) {
    auto v = parse_json(t);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_ParseTree)->Unit(benchmark::kMillisecond);

}  // namespace
