// Waiting for a program started by a window test.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace pellucor::testing {

// The exit status (128 + the signal for a killed process), or none when the
// process still runs after `limit`.
inline std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// Starts this test executable again to run the tests `filter` names, with
// this process's environment less the variables that begin with one of
// `dropped`, and `added` ("NAME=value"); its output goes nowhere and its
// errors to the file `errors` (made anew, or added to). The child's pid, or
// -1.
inline pid_t spawn_this_test(const std::string& filter, const std::vector<std::string>& dropped,
                             const std::vector<std::string>& added, const std::string& errors, bool append_errors) {
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return -1;
  exe[n] = '\0';
  std::string filter_argument = "--gtest_filter=" + filter;
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    bool drop = false;
    for (const std::string& d : dropped) drop = drop || entry.rfind(d, 0) == 0;
    if (!drop) envs.emplace_back(entry);
  }
  envs.insert(envs.end(), added.begin(), added.end());
  std::vector<char*> envp, argv = {exe, filter_argument.data(), nullptr};
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(),
                                   O_WRONLY | O_CREAT | (append_errors ? O_APPEND : O_TRUNC), 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, exe, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace pellucor::testing
