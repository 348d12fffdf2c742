// Inputs of the text-tool benchmarks: C source of a given size and a private
// temporary folder for their files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellucor::bench {

// C source of exactly `bytes`: declarations, calls, strings and comments,
// lines ended by CR LF.
inline std::string c_source(size_t bytes) {
  std::string out;
  out.reserve(bytes + 128);
  for (size_t i = 0; out.size() < bytes; ++i)
    out += "static int value_" + std::to_string(i) + " = compute(\"text <" + std::to_string(i % 977) +
           ">\", &state, 0x1f);  // é note\r\n";
  out.resize(bytes);
  return out;
}

// A new folder of ours in the temporary folder, made on first use (the
// benchmark removes it at its end).
inline const std::filesystem::path& tool_folder() {
  static const std::filesystem::path path = [] {
    std::string name = (std::filesystem::temp_directory_path() / "pellucor-bench-tools-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(name.data()));
  }();
  return path;
}

}  // namespace pellucor::bench
