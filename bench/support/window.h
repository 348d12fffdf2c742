// The real window for the benchmarks that drive it: the offscreen platform
// (chosen before the QApplication exists, unless another is asked for), then
// the editor views and the main window at the size of the window tests.
#pragma once

#include <cstdlib>

#include "host/host.h"
#include "host/main_window.h"

namespace pellucor::bench {

inline void use_offscreen_platform() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

inline bool start_window() {
  if (host::start_editor_views() || !host::create_main_window()) return false;
  host::host_state().main->resize(1166, 756);
  return true;
}

}  // namespace pellucor::bench
