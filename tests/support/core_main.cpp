// Entry of the tests without a window: GoogleTest, with each test's changes to
// the command registry undone at its end, so that tests run in one process
// see the registry that start-up builds, whatever ran before them.
#include <gtest/gtest.h>

#include <memory>

#include "src/desktop/command_handlers.h"

namespace {

class RegistryRestorer : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { scope_ = std::make_unique<pellucor::CommandRegistryScope>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { scope_.reset(); }
  std::unique_ptr<pellucor::CommandRegistryScope> scope_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new RegistryRestorer);
  return RUN_ALL_TESTS();
}
