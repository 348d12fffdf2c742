// Reading and writing a session-like document of about 100 MB: documents with
// long texts, half of them plain and half full of characters that need
// escapes, and panes with many tabs. Reports MB/s in both directions.
#include <benchmark/benchmark.h>

#include <string>

#include "src/session_records.h"

using namespace pellucor;

namespace {

session::Snapshot make_snapshot() {
  session::Snapshot s;
  std::string plain;
  while (plain.size() < (1u << 20)) plain += "The quick brown fox jumps over the lazy dog; \xc3\xa9t\xc3\xa9 \xe2\x82\xac. ";
  std::string escaped;
  while (escaped.size() < (1u << 20)) escaped += "line \"one\"\r\n\ttab\\slash\x01 ";
  for (uint32_t id = 0; id < 100; ++id) {
    session::Saved doc;
    doc.meta.name = "document " + std::to_string(id) + ".txt";
    doc.meta.lang = "normal";
    doc.contents = id % 2 ? escaped : plain;
    doc.bookmarks = {1, 2, 3, id};
    s.documents[id] = std::move(doc);
    session::Tab tab;
    tab.id = id;
    tab.selections = {{id, id + 10}};
    tab.folds = {4, 8, 15, 16, 23, 42};
    s.panes[id % 2].tabs.push_back(tab);
  }
  return s;
}

const session::Snapshot& snapshot() {
  static const session::Snapshot s = make_snapshot();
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
