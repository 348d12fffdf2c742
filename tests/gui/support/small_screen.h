// A window test that needs a screen of another size than the offscreen
// platform's own (800 x 800) runs again in a child process of the test
// executable, whose offscreen screen has that size; the child's output joins
// the test's own.
//
//   if (!testing_support::screen_is(800, 600))
//     return testing_support::run_again_on_screen(800, 600);
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/gui/support/processes.h"

extern char** environ;

namespace pellucor::testing_support {

inline bool screen_is(int width, int height) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->geometry().size() == QSize(width, height);
}

inline void run_again_on_screen(int width, int height) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  ASSERT_NE(test, nullptr);
  const std::string config = "/tmp/pellucor-screen-" + std::to_string(::getpid()) + ".json";
  std::ofstream(config) << R"({"windowFrameMargins": false, "screens": [{"name": "small", "x": 0, "y": 0, )"
                        << R"("width": )" << width << R"(, "height": )" << height
                        << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
  env.push_back("QT_QPA_PLATFORM=offscreen:configfile=" + config);
  std::vector<std::string> args{"/proc/self/exe",
                                std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  const auto status = started == 0 ? testing::wait_exit(pid, std::chrono::minutes(4)) : std::nullopt;
  std::remove(config.c_str());
  ASSERT_EQ(started, 0);
  ASSERT_TRUE(status.has_value()) << "the run on the " << width << " x " << height << " screen did not end";
  EXPECT_EQ(*status, 0) << "the run on the " << width << " x " << height << " screen failed (its output above)";
}

}  // namespace pellucor::testing_support
