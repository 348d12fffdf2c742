// A main for the benchmarks that run in the real window: the QApplication on
// the offscreen platform (unless another is asked for), the editor views and
// the main window, shown at a fixed size, then the benchmarks, then `after`
// (which removes what they wrote).
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/support/window.h"

namespace pellucor::bench {

inline int run_window_benchmarks(int argc, char** argv, const std::function<void()>& after) {
  use_offscreen_platform();
  QApplication qt(argc, argv);
  if (!start_window()) return 1;
  host::host_state().main->show();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (after) after();
  return 0;
}

}  // namespace pellucor::bench
