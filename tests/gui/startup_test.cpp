#include "src/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>

#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/file_io.h"
#include "src/profile.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

int run(std::vector<std::string> args) {
  args.insert(args.begin(), "pellucor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return run_program(static_cast<int>(argv.size()), argv.data());
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-startup-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(Startup, TestSwitchEndsWithStatusTwo) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"-n3", "--session-test", "--ui-test"}), 2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("--session-test", 0), 0u);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(Startup, AnOwnerThatNeverAnswersEndsWithStatusThreeAndNoBox) {
  // The profile is locked but no window publishes its marker: the hand-over
  // times out. The sender says so on standard error and waits on no box.
  std::string folder = (root / "busy").string();
  auto holder = open_locked_profile(folder);
  ASSERT_TRUE(holder.profile);
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, testing_support::press_escape);
  ::testing::internal::CaptureStderr();
  const std::string file = (root / "b\xff.txt").string();
  EXPECT_EQ(run({"--profile", folder, file}), 3);
  std::string err = ::testing::internal::GetCapturedStderr();
  // The first line is ours, naming the file; the offscreen platform may add notes of its own.
  const std::string text = "La ventana del perfil no respondió. Vuelva a intentarlo o utilice -multiInst.";
  EXPECT_EQ(err.substr(0, err.find('\n') + 1), "Pellucor \u00b7 " + text + " (" + display_path(file) + ")\n");
  EXPECT_TRUE(seen.text.empty());
}

TEST_F(Startup, NormalRunOwnsTheProfileUntilTheWindowCloses) {
  std::string folder = (root / "own").string();
  bool saw_window = false;
  // Waits for the window and its first one-second tick (a loaded machine may
  // take longer than a second to get there), for at most ten seconds.
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    host::HostState& hs = host::host_state();
    if (!hs.main) return;
    saw_window = hs.main->isVisible() && hs.slow_ticks >= 1;
    if (!saw_window && ++polls < 100) return;
    poll.stop();
    // -x and -y moved the window.
    EXPECT_EQ(hs.main->pos(), QPoint(120, 80));
    // While the window runs, the profile is taken.
    auto other = open_locked_profile(folder);
    EXPECT_EQ(other.error.kind, ProfileErrorKind::Busy);
    hs.main->close();
  });
  poll.start(100);
  EXPECT_EQ(run({"--profile", folder, "-titleAdd=x", "-x120", "-y80"}), 0);
  EXPECT_TRUE(saw_window);
  // Closing the state released the lock.
  EXPECT_TRUE(open_locked_profile(folder).profile);
}

}  // namespace
}  // namespace pellucor
