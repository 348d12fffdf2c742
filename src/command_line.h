// The command line: options record and parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellucor {

struct Args {
  std::optional<uint64_t> line;
  std::optional<uint64_t> column;
  std::optional<uint64_t> position;
  std::vector<std::string> paths;  // the arguments as given, unchanged
  std::string title_add;
  std::optional<std::string> profile_folder;
  std::optional<std::string> lang;
  std::optional<std::string> udl;
  std::optional<std::string> plugin_message;
  std::optional<int32_t> x;
  std::optional<int32_t> y;
  bool multi_inst = false;
  bool no_tabbar = false;
  bool no_plugin = false;
  bool no_session = false;
  bool read_only = false;
  bool open_session = false;
  bool monitor = false;
  bool monitoring_mode = false;
  bool open_folders_as_workspace = false;
  bool recursive = false;
  bool always_on_top = false;
  bool system_tray = false;
  bool loading_time = false;
  bool help = false;
  bool quick_print = false;
  bool export_function_list = false;
  uint8_t full_read_only = 0;  // 0 off, 1 read-only, 2 read-only with saving forbidden
  uint8_t language = 2;        // 0 English, 1 Spanish, 2 not given

  bool operator==(const Args&) const = default;
};

struct ParsedCommandLine {
  Args args;
  // Set when a test switch was met: the process writes `notice` to standard
  // error and ends with status 2.
  std::optional<std::string> test_switch;
  std::string notice;
};

// Parses the arguments after the program name.
ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments);

// The language of what the program says before it has settings: -L, else
// the locale's; Spanish (the settings' default) unless the locale names
// another language.
bool startup_spanish(const Args& args);

}  // namespace pellucor

#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

// The most paths one command line may open.
inline constexpr size_t kMaxOpenPaths = 100000;

// The files to open: wildcard names become the matching files of their folder
// (of its sub-folders too with -r); a folder becomes its files unless it is to
// be opened as a workspace or a session; anything else stays as written.
Result<std::vector<std::string>> expand_command_line_paths(const Args& args);

// 1 for the session extension, 2 for the workspace extension, 0 otherwise.
int classify_by_extension(const Settings& settings, std::string_view path);

}  // namespace pellucor
