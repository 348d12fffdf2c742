// Large inputs and the memory they cost: a text file of one line repeated up
// to a size, a file of real text (the system's C headers joined), and the
// process's resident memory with its high-water mark, which a benchmark
// resets before the step it measures.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pellucor::bench {

// `name` in the temporary folder: `line` repeated until it holds `bytes`.
inline std::filesystem::path write_big_text_file(const std::string& name, const std::string& line, size_t bytes) {
  std::filesystem::path p = std::filesystem::temp_directory_path() / name;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  for (size_t written = 0; written < bytes; written += line.size()) out << line;
  return p;
}

// `path`, made once: the regular files under $PELLUCOR_BENCH_REAL_TEXT (else
// /usr/include) joined in the order of a sorted walk, cut after the first
// line end at or past `bytes`. Real headers hold what generated text does
// not: lines of every length, tabs, long comments, and here and there a byte
// that is not UTF-8 (a Latin-1 copyright sign), which makes the editor
// decode the whole file from a code page.
inline bool write_real_text_file(const std::filesystem::path& path, size_t bytes) {
  namespace fs = std::filesystem;
  if (fs::exists(path) && fs::file_size(path) >= bytes) return true;
  const char* given = std::getenv("PELLUCOR_BENCH_REAL_TEXT");
  const fs::path root = given && *given ? given : "/usr/include";
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && !it->is_symlink(error)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  std::string text;
  text.reserve(bytes + (1 << 20));
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (text.size() > bytes) break;
  }
  if (text.size() < bytes) return false;
  const size_t cut = text.find('\n', bytes);
  text.resize(cut == std::string::npos ? text.size() : cut + 1);
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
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
