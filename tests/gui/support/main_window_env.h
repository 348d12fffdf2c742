// The main window of a window-test executable: the editor views started and
// the window made once, before the first test.
#pragma once

#include <gtest/gtest.h>

#include "host/host.h"

namespace pellucor::testing {

class MainWindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(host::start_editor_views(), nullptr);
    ASSERT_TRUE(host::create_main_window());
  }
};

}  // namespace pellucor::testing
