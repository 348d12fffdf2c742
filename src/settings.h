// The settings record kept in config.json.
//
// Only the keys that start-up reads so far are here, with their stored names and
// defaults; the remaining keys and groups join this record with their readers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pellucor {

struct Panel {
  bool visible = false;
  bool docked = true;
};

struct Palette {
  bool follow = false;  // follow the system's light or dark choice
};

// When the automatic update check runs: 0 never, 1 at start, 2 at exit.
struct Schedule {
  uint8_t mode = 1;
  int32_t days = 15;
  uint32_t next = 20080426;  // year * 10000 + month * 100 + day
};

struct Settings {
  Schedule updates;
  Panel udl_panel;
  std::string dialog_font = "MS Shell Dlg";
  uint64_t dialog_size = 8;
  bool new_on_launch = false;
  bool spanish = true;
  bool dark = false;
  std::array<int64_t, 2> zoom{0, 0};
  bool zoom_sync = false;
  bool top = false;
  bool session = true;
  bool snapshot = true;
  uint32_t interval = 7;  // seconds between session snapshots
  bool watch = true;
  bool watch_all = false;
  bool silent_reload = false;
  bool goto_end = false;
  Palette palette;
  std::string session_ext;
  std::string workspace_ext;
  uint8_t instances = 0;
  std::array<bool, 8> keep_panel{};
  std::array<bool, 3> disabled_plugins{};
  std::array<bool, 3> native_plugins{};
};

inline Settings default_settings() { return Settings{}; }

}  // namespace pellucor
