// Entry of the tests without a window: the real editor views started on the
// offscreen platform, then GoogleTest, with each test's changes to the command
// registry and to the dialog event registry undone at its end, so that tests
// run in one process see the registries that start-up builds, whatever ran
// before them.
#include <gtest/gtest.h>

#include <memory>

#include "src/desktop/command_handlers.h"
#include "src/desktop/dialog_events.h"
#include "tests/support/views.h"

namespace {

class RegistryRestorer : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    commands_ = std::make_unique<pellucor::CommandRegistryScope>();
    dialogs_ = std::make_unique<pellucor::DialogEventRegistryScope>();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    dialogs_.reset();
    commands_.reset();
  }
  std::unique_ptr<pellucor::CommandRegistryScope> commands_;
  std::unique_ptr<pellucor::DialogEventRegistryScope> dialogs_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  pellucor::testing::start_test_views();
  ::testing::UnitTest::GetInstance()->listeners().Append(new RegistryRestorer);
  return RUN_ALL_TESTS();
}
