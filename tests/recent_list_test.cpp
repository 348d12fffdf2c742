// The check of the recent files (`verify_recent`): it runs on a worker, so a
// path that does not answer never holds the window; the tick takes its answer
// and drops the files that are gone, and a list changed meanwhile is checked
// again.
#include "src/desktop/documents/recent_list.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "host/fake_host.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RecentCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    char tmpl[] = "/tmp/pellucor-recent-XXXXXX";
    root = mkdtemp(tmpl);
    file = (root / "here.txt").string();
    std::ofstream(file) << "x";
    state.settings.verify_recent = true;
    state.settings.recent = {file, (root / "gone.txt").string(), root.string()};
  }
  void TearDown() override { fs::remove_all(root); }
  // Collects on ticks until the check has ended, at most two seconds.
  void collect_until_done() {
    for (int i = 0; i < 200 && state.recent_check.running(); ++i) {
      collect_recent_files_check(state);
      std::this_thread::sleep_for(10ms);
    }
    collect_recent_files_check(state);
  }
  fs::path root;
  std::string file;
  AppState state;
};

// A check whose answers wait until the test lets them go, like a mount that
// does not answer.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::function<bool(const std::string&)> exists() {
    auto wait = opened;
    return [wait](const std::string& path) {
      wait.wait();
      return recent_file_exists(path);
    };
  }
};

TEST_F(RecentCheck, FilesThatAreGoneLeaveTheListWithoutHoldingTheWindow) {
  EXPECT_TRUE(recent_file_exists(file));
  EXPECT_FALSE(recent_file_exists((root / "gone.txt").string()));
  EXPECT_FALSE(recent_file_exists(root.string()));  // a folder is no recent file

  Gate gate;
  const auto before = std::chrono::steady_clock::now();
  start_recent_files_check(state, gate.exists());
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);  // started, not waited for
  EXPECT_TRUE(state.recent_check.running());
  collect_recent_files_check(state);  // a tick while the worker waits changes nothing
  EXPECT_EQ(state.settings.recent.size(), 3u);
  gate.open.set_value();
  collect_until_done();
  EXPECT_EQ(state.settings.recent, (std::vector<SettingsPath>{file}));
  EXPECT_EQ(recent_paths(recent_files(state)), (std::vector<std::string>{file}));
  // One check per run.
  start_recent_files_check(state);
  EXPECT_FALSE(state.recent_check.running());
}

TEST_F(RecentCheck, AListChangedWhileItWasCheckedIsCheckedAgain) {
  Gate gate;
  start_recent_files_check(state, gate.exists());
  // Meanwhile a file is closed: it enters the list at the front.
  const std::string closed = (root / "closed.txt").string();
  std::ofstream(closed) << "y";
  push_recent_file(recent_files(state), closed, 30);
  recent_files_changed(state);
  gate.open.set_value();
  collect_until_done();
  EXPECT_EQ(state.settings.recent, (std::vector<SettingsPath>{closed, file}));
}

TEST_F(RecentCheck, NothingIsCheckedUnlessTheSettingAsks) {
  state.settings.verify_recent = false;
  start_recent_files_check(state);
  EXPECT_FALSE(state.recent_check.running());
  collect_recent_files_check(state);
  EXPECT_EQ(state.settings.recent.size(), 3u);
}

}  // namespace
}  // namespace pellucor
