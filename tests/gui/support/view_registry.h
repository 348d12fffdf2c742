// The one view registry of a window-test executable. The views can be started
// only once per process, so every test of the editor-views layer shares it.
// Kept apart from the editing layer's header for tests that cannot include it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/src/lib.h"

namespace pellucor::testing {

inline const ViewRegistry& test_registry() {
  static ViewRegistry registry = [] {
    Result<ViewRegistry> started = start_views();
    if (!started) {
      std::fprintf(stderr, "views did not start: %s\n", started.text().es.c_str());
      std::abort();
    }
    return std::move(started).value();
  }();
  return registry;
}

inline ViewId test_view(uint32_t index) { return check_view_index(test_registry(), index); }

}  // namespace pellucor::testing
