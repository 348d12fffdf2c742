// The one view registry of a window-test executable. The views can be started
// only once per process, so every test of the editor-views layer shares it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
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

// A test on view 0 showing a fresh, writable document of its own.
class FreshView : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_.emplace(create_document(view, false));
    attach_document(view, *doc_);
  }
  void load(std::string_view text) { load_text(view, text); }

  ViewId view = test_view(0);
  std::optional<DocumentHandle> doc_;
};

}  // namespace pellucor::testing
