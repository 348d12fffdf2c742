// Other programs started by a benchmark: a peer measured beside us, or a
// tool that prepares an input, with their output thrown away.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
// not be started or did not exit normally. With `cpu_seconds`, the processor
// time it took (user and system, its threads' and children's).
inline int run_program(std::vector<std::string> argv, double* cpu_seconds = nullptr) {
  const pid_t pid = start_quietly(std::move(argv));
  if (pid < 0) return -1;
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (cpu_seconds)
    *cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The wall time of one whole run of `argv` (run as run_program runs it),
// or a negative time when it could not be started or did not exit normally.
inline double run_timed(std::vector<std::string> argv, int* exit_status = nullptr, double* cpu_seconds = nullptr) {
  const auto t0 = std::chrono::steady_clock::now();
  const int status = run_program(std::move(argv), cpu_seconds);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (exit_status) *exit_status = status;
  return status < 0 ? -1.0 : seconds;
}

// What `argv` writes on its standard output (its errors thrown away).
inline std::string output_of(std::vector<std::string> argv) {
  char path[] = "/tmp/pellucor-bench-out-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  std::string out;
  if (FILE* f = std::fopen(path, "rb")) {
    char block[65536];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) out.append(block, n);
    std::fclose(f);
  }
  unlink(path);
  return out;
}

// The peak resident memory of one run of `argv`, in MB, as GNU time reports
// it (0 when it cannot be measured). The program is started by the small
// time process: a process started straight from this one would count this
// one's memory as its own until its exec.
inline double peak_memory_mb(std::vector<std::string> argv) {
  char path[] = "/tmp/pellucor-bench-peak-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  close(fd);
  std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", path};
  timed.insert(timed.end(), argv.begin(), argv.end());
  run_program(std::move(timed));
  double kb = 0;
  if (FILE* f = std::fopen(path, "r")) {
    char line[64];
    // GNU time writes a "Command exited with non-zero status" line first
    // for a program that ended with a status other than 0.
    while (std::fgets(line, sizeof line, f))
      if (line[0] >= '0' && line[0] <= '9') kb = std::atof(line);
    std::fclose(f);
  }
  unlink(path);
  return kb / 1024.0;
}

}  // namespace pellucor::bench
