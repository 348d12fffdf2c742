// A fresh document on view 0 of the shared view registry, for the tests of the
// editor-views layer.
#pragma once

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "engine/src/lib.h"
#include "tests/gui/support/view_registry.h"

namespace pellucor::testing {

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
