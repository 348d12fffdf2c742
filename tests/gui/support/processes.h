// Starting and waiting for a program started by a window test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pellucor::testing {

// The environment for a child: this process's, less the names in `removed`,
// with `set` on top.
inline std::vector<std::string> environment_with(const std::vector<std::string>& removed,
                                                 const std::map<std::string, std::string>& set) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool drop = set.count(name) > 0;
    for (const std::string& r : removed) drop = drop || name == r;
    if (!drop) out.push_back(entry);
  }
  for (const auto& [name, value] : set) out.push_back(name + "=" + value);
  return out;
}

// Starts `exe` with `args` and the environment `env`; its standard output
// goes nowhere, its standard error to the end of `err`. -1 when it cannot be
// started.
inline pid_t spawn_quietly(const std::string& exe, std::vector<std::string> args, std::vector<std::string> env,
                           const std::filesystem::path& err) {
  args.insert(args.begin(), exe);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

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

// The same; a process still running after `limit` is killed (SIGKILL) and
// reaped, and none is returned.
inline std::optional<int> wait_exit_or_kill(pid_t pid, std::chrono::milliseconds limit) {
  auto status = wait_exit(pid, limit);
  if (!status) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return status;
}

// A process of this test's own (a private bus, an X server), ended when the
// case ends.
struct Helper {
  pid_t pid = -1;
  ~Helper() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!wait_exit(pid, std::chrono::seconds(5))) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// Starts `program` with `args` and reads the first line it writes on its
// standard output (the address of a bus, the number of a display).
inline std::optional<std::string> start_helper(Helper& helper, const std::string& program, std::vector<std::string> args) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&helper.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    helper.pid = -1;
    ::close(fds[0]);
    return std::nullopt;
  }
  std::string line;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(fds[0]);
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace pellucor::testing
