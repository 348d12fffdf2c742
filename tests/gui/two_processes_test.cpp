// Two real processes on one profile: the second hands its file to the first.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "src/session_records.h"
#include "tests/gui/support/processes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string exe = std::string(PELLUCOR_BUILD_DIR) + "/pellucor";
  argv.push_back(exe.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

using pellucor::testing::wait_exit;

TEST(TwoProcesses, TheSecondHandsItsFileToTheRunningWindowAndEnds) {
  char tmpl[] = "/tmp/pellucor-two-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  fs::create_directories(root / "run");
  ::chmod((root / "run").c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::path profile = root / "profile";
  std::ofstream(root / "a.txt") << "a";
  const fs::path odd = root / "b\xff.txt";  // not UTF-8: handed over as its bytes
  std::ofstream(odd) << "b";

  pid_t first = spawn({"--profile", profile.string()});
  ASSERT_GT(first, 0);
  for (int i = 0; i < 500 && !fs::exists(profile / ".pellucor-instance"); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(profile / ".pellucor-instance"));

  pid_t second = spawn({"--profile", profile.string(), (root / "a.txt").string(), odd.string()});
  ASSERT_GT(second, 0);
  auto status = wait_exit(second, 10s);
  ASSERT_TRUE(status.has_value()) << "the second process did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(wait_exit(first, 0ms).has_value()) << "the first window must still run";

  // SIGTERM ends the window as closing it would: it gives its instance back.
  kill(first, SIGTERM);
  auto ended = wait_exit(first, 10s);
  ASSERT_TRUE(ended.has_value()) << "the first window did not end on SIGTERM";
  EXPECT_EQ(*ended, 0);
  EXPECT_FALSE(fs::exists(profile / ".pellucor-instance"));
  // It kept both files in its session: the second opened in the window as itself.
  std::ifstream in(profile / "session.json", std::ios::binary);
  auto read = pellucor::session::read_session(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(read) << read.error().display();
  std::vector<fs::path> files;
  for (const auto& [id, saved] : read.value().documents)
    if (saved.meta.file) files.push_back(saved.meta.file->path);
  EXPECT_EQ(files, (std::vector<fs::path>{fs::canonical(root / "a.txt"), fs::canonical(odd)}));
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

TEST(Program, WithoutADisplayEndsWithItsMessageAndStatus) {
  char tmpl[] = "/tmp/pellucor-nodisplay-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  fs::create_directories(root / "run");
  ::chmod((root / "run").c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  // Saved and cleared for the child only.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  pid_t pid = spawn({"--profile", (root / "profile").string()});
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  ASSERT_GT(pid, 0);
  auto status = wait_exit(pid, 10s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 101);
  // The instance it claimed is given back.
  EXPECT_FALSE(fs::exists(root / "profile" / ".pellucor-instance"));
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

}  // namespace

