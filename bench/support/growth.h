// A report for benchmarks run at three sizes (1×, 10×, 100×): the usual
// console report, then one line per benchmark with how its time grows over
// the sizes (10 and 100 are linear) and its counters "extra_per_input" (the
// memory it took beyond its input, as a multiple of the input) and, when
// given, "longest_pause_ms" (the longest the window went without serving its
// timers). A run names its size in the counter "input_MiB".
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pellucor::bench {

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const auto input = run.counters.find("input_MiB");
      if (input == run.counters.end()) continue;
      const auto counter = [&run](const char* name) {
        const auto found = run.counters.find(name);
        return found == run.counters.end() ? -1.0 : found->second.value;
      };
      const std::string name = run.benchmark_name();
      points_[name.substr(0, name.find('/'))].push_back(
          {run.GetAdjustedRealTime(), input->second.value, counter("extra_per_input"), counter("longest_pause_ms")});
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, p] : points_) {
      if (p.size() != 3 || p[0].time <= 0) continue;
      std::printf("growth %s: %.1f, %.1f, %.1f MiB -> time x1, x%.1f, x%.1f; memory beyond the input %.2f, %.2f, %.2f x",
                  name.c_str(), p[0].mib, p[1].mib, p[2].mib, p[1].time / p[0].time, p[2].time / p[0].time,
                  p[0].extra, p[1].extra, p[2].extra);
      if (p[0].pause >= 0) std::printf("; longest pause %.0f, %.0f, %.0f ms", p[0].pause, p[1].pause, p[2].pause);
      std::printf("\n");
    }
  }

 private:
  struct Point {
    double time, mib, extra, pause;
  };
  std::map<std::string, std::vector<Point>> points_;
};

// Runs the registered benchmarks with the growth report. Every large buffer
// gets its own mapping, given back when freed, so that the high-water mark
// sees what each step allocates even where an earlier step's freed memory
// would have served it.
inline int run_with_growth(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace pellucor::bench
