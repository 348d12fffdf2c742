// Sorting five million lines: the line sorter alone, the whole Sort Lines
// command (cutting the document into lines, sorting, building the new block),
// and GNU sort (LC_ALL=C) on the same text in a file on tmpfs, in one run.
//
//   cmake -DPELLUCOR_BENCH=ON ... && ./bench_transforms_sort
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "src/sort_lines.h"
#include "src/transforms.h"

extern char** environ;

namespace {

constexpr std::size_t kLines = 5'000'000;

// Lines of words and numbers, some starting with a number, a few with
// accented letters, deterministic.
const std::string& document() {
  static const std::string text = [] {
    std::mt19937_64 random(12345);
    const char* accented[] = {"é", "ü", "ß", "Å", "ñ"};
    std::string out;
    out.reserve(kLines * 34);
    for (std::size_t i = 0; i < kLines; ++i) {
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
  }();
  return text;
}

std::vector<std::string_view> keys_of(const std::string& text) {
  std::vector<std::string_view> keys;
  keys.reserve(kLines);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') keys.emplace_back(text.data() + start, i - start), start = i + 1;
  return keys;
}

void report_memory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["lines"] = static_cast<double>(kLines);
}

void SortOrder(benchmark::State& state, const char* mode) {
  const std::string& text = document();
  const auto keys = keys_of(text);
  for (auto _ : state) {
    auto order = pellucor::sort_line_order(mode, keys);
    benchmark::DoNotOptimize(order);
  }
  report_memory(state);
}

void SortCommand(benchmark::State& state, const char* mode) {
  const std::string& text = document();
  for (auto _ : state) {
    auto edit = pellucor::sort_lines_command(text, pellucor::ViewSelection::single(0, 0), mode);
    benchmark::DoNotOptimize(edit);
  }
  report_memory(state);
}

void GnuSort(benchmark::State& state) {
  const std::string& text = document();
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path = folder + "/pellucor-bench-sort-" + std::to_string(getpid()) + ".txt";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::vector<std::string> env_texts = {"LC_ALL=C"};
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 7) != "LC_ALL=") env.push_back(*e);
  env.push_back(env_texts[0].data());
  env.push_back(nullptr);
  std::string a0 = "sort", a1 = "-o", a2 = "/dev/null";
  std::string a3 = path;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sort", nullptr, nullptr, argv, env.data()) != 0) {
      state.SkipWithError("sort could not be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("sort failed");
      break;
    }
  }
  std::remove(path.c_str());
  state.counters["lines"] = static_cast<double>(kLines);
}

}  // namespace

BENCHMARK_CAPTURE(SortOrder, lexicographic, "LEXICOGRAPHIC_ASCENDING")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SortOrder, lexico_case_insensitive, "LEXICO_CASE_INSENS_ASCENDING")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SortOrder, integer_natural, "INTEGER_ASCENDING")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SortOrder, locale, "LOCALE_ASCENDING")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SortOrder, length, "LENGTH_ASCENDING")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SortOrder, random, "RANDOMLY")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SortCommand, lexicographic, "LEXICOGRAPHIC_ASCENDING")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SortCommand, integer_natural, "INTEGER_ASCENDING")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GnuSort)->Unit(benchmark::kMillisecond)->UseRealTime();
