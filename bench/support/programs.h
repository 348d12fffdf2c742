// Other programs started by a benchmark: a peer measured beside us, or a
// tool that prepares an input, with their output thrown away.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace pellucor::bench {

// Starts `argv` (looked up on PATH) with `envp` (none: this process's
// environment), its output and errors to /dev/null. The process id, or -1.
inline pid_t start_quietly(std::vector<std::string> argv, char** envp = nullptr) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp ? envp : environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Runs `argv` to its end the same way: its exit status, or -1 when it could
// not be started or did not exit normally.
inline int run_program(std::vector<std::string> argv) {
  const pid_t pid = start_quietly(std::move(argv));
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pellucor::bench
