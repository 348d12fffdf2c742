// Large inputs and the memory they cost: a text file of one line repeated up
// to a size, and the process's resident memory with its high-water mark,
// which a benchmark resets before the step it measures.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace pellucor::bench {

// `name` in the temporary folder: `line` repeated until it holds `bytes`.
inline std::filesystem::path write_big_text_file(const std::string& name, const std::string& line, size_t bytes) {
  std::filesystem::path p = std::filesystem::temp_directory_path() / name;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  for (size_t written = 0; written < bytes; written += line.size()) out << line;
  return p;
}

// Resident memory in bytes: "VmRSS:" now, "VmHWM:" the most since the last reset.
inline int64_t resident_bytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::string(field).size()) * 1024;
  return 0;
}

// Starts the high-water mark again from what is resident now.
inline void reset_peak_resident() {
  int fd = ::open("/proc/self/clear_refs", O_WRONLY);
  if (fd >= 0) {
    (void)!::write(fd, "5", 1);
    ::close(fd);
  }
}

}  // namespace pellucor::bench
