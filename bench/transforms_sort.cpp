// Sorting one and five million lines: the line sorter alone, the whole Sort
// Lines command (cutting the document into lines, sorting, building the new
// block), and GNU sort (LC_ALL=C) on the same text in a file on tmpfs, in one
// run, with the ratio of our time to sort's printed at the end. Two texts:
// identifier-like lines that share long prefixes (what a user sorts), and
// lines of mixed words and numbers for the other modes.
//
//   cmake -DPELLUCOR_BENCH=ON ... && ./bench_transforms_sort
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/peer_ratio.h"
#include "bench/support/sort_texts.h"
#include "src/sort_lines.h"
#include "src/transforms.h"

namespace {

constexpr std::size_t kMixedLines = 5'000'000;

// Lines of words and numbers, some starting with a number, a few with
// accented letters, deterministic.
std::string mixed_document(std::size_t lines) {
  std::mt19937_64 random(12345);
  const char* accented[] = {"é", "ü", "ß", "Å", "ñ"};
  std::string out;
  out.reserve(lines * 34);
  for (std::size_t i = 0; i < lines; ++i) {
    if (random() % 3 == 0) out += std::to_string(random() % 100000) + " ";
    const std::size_t words = 1 + random() % 5;
    for (std::size_t w = 0; w < words; ++w) {
      const std::size_t len = 2 + random() % 8;
      for (std::size_t k = 0; k < len; ++k) {
        const auto r = random() % 60;
        if (r < 52) out.push_back(static_cast<char>(r < 26 ? 'a' + r : 'A' + r - 26));
        else if (r < 58) out.push_back(static_cast<char>('0' + r - 52));
        else out += accented[random() % 5];
      }
      out.push_back(w + 1 < words ? ' ' : '\n');
    }
  }
  return out;
}

enum Kind { kIdentifiers, kMixed };

const std::string& document(Kind kind, std::size_t lines) {
  static std::map<std::pair<int, std::size_t>, std::string> texts;
  auto [it, added] = texts.try_emplace({kind, lines});
  if (added) it->second = kind == kIdentifiers ? pellucor::bench::identifier_document(lines) : mixed_document(lines);
  return it->second;
}

std::vector<std::string_view> keys_of(const std::string& text) {
  std::vector<std::string_view> keys;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') keys.emplace_back(text.data() + start, i - start), start = i + 1;
  return keys;
}

void report_memory(benchmark::State& state, std::size_t lines) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["lines"] = static_cast<double>(lines);
}

// The text of a run: identifiers with the run's line count as argument, the
// mixed text of five million lines without one.
const std::string& text_of(const benchmark::State& state) {
  return state.range(0) ? document(kIdentifiers, static_cast<std::size_t>(state.range(0)))
                        : document(kMixed, kMixedLines);
}
std::size_t lines_of(const benchmark::State& state) {
  return state.range(0) ? static_cast<std::size_t>(state.range(0)) : kMixedLines;
}

void SortOrder(benchmark::State& state, const char* mode) {
  const std::string& text = text_of(state);
  const auto keys = keys_of(text);
  for (auto _ : state) {
    auto order = pellucor::sort_line_order(mode, keys);
    benchmark::DoNotOptimize(order);
  }
  report_memory(state, lines_of(state));
}

void SortCommand(benchmark::State& state, const char* mode) {
  const std::string& text = text_of(state);
  for (auto _ : state) {
    auto edit = pellucor::sort_lines_command(text, pellucor::ViewSelection::single(0, 0), mode);
    benchmark::DoNotOptimize(edit);
  }
  report_memory(state, lines_of(state));
}

void GnuSort(benchmark::State& state) {
  const std::string& text = text_of(state);
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path = folder + "/pellucor-bench-sort-" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  for (auto _ : state) {
    if (!pellucor::bench::run_c_sort(path)) {
      state.SkipWithError("sort could not be run");
      break;
    }
  }
  std::remove(path.c_str());
  state.counters["lines"] = static_cast<double>(lines_of(state));
}

}  // namespace

// Argument: the line count of the identifier text; 0 for the mixed text.
#define PELLUCOR_SORT_RUNS(b) b->Arg(1'000'000)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()
#define PELLUCOR_MIXED_RUN(b) b->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()

PELLUCOR_SORT_RUNS(BENCHMARK_CAPTURE(SortOrder, lexicographic, "LEXICOGRAPHIC_ASCENDING"));
PELLUCOR_SORT_RUNS(BENCHMARK_CAPTURE(SortCommand, lexicographic, "LEXICOGRAPHIC_ASCENDING"));
PELLUCOR_SORT_RUNS(BENCHMARK(GnuSort));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortOrder, lexicographic, "LEXICOGRAPHIC_ASCENDING"));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortOrder, lexico_case_insensitive, "LEXICO_CASE_INSENS_ASCENDING"));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortOrder, integer_natural, "INTEGER_ASCENDING"));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortOrder, locale, "LOCALE_ASCENDING"));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortOrder, length, "LENGTH_ASCENDING"));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortOrder, random, "RANDOMLY"));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortCommand, lexicographic, "LEXICOGRAPHIC_ASCENDING"));
PELLUCOR_MIXED_RUN(BENCHMARK_CAPTURE(SortCommand, integer_natural, "INTEGER_ASCENDING"));
PELLUCOR_MIXED_RUN(BENCHMARK(GnuSort));

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const char* n : {"1000000", "5000000", "0"}) {
    pairs.emplace_back(std::string("SortOrder/lexicographic/") + n + "/real_time", std::string("GnuSort/") + n + "/real_time");
    pairs.emplace_back(std::string("SortCommand/lexicographic/") + n + "/real_time", std::string("GnuSort/") + n + "/real_time");
  }
  return pellucor::bench::run_with_ratios(argc, argv, pairs);
}
