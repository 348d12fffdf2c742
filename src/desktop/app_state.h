// The one application state record of the window.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/desktop/lookups.h"
#include "src/instance.h"
#include "src/macros.h"
#include "src/settings.h"

namespace pellucor {

struct Dock {
  std::vector<uint32_t> panels;
  uint32_t selected = 42050;  // no panel
  uint32_t width = 200;
};

// An open document; its text lives in the editor component.
struct Document {
  uint64_t id = 0;
  std::string path;  // empty for a new document
  bool modified = false;      // the view's modified state when last captured
  bool format_dirty = false;  // counts as unsaved whatever the view says
  bool monitoring = false;    // monitoring mode (read-only)
};

struct Tab {
  uint64_t document = 0;
  bool pinned = false;
  bool rtl = false;
};

struct Pane {
  std::vector<Tab> tabs;
  size_t active = 0;  // at or beyond tabs.size(): no active tab
};

struct PluginSlot {
  std::string name;
  bool loaded = false;
};

// The document switcher while its popup is open: the offered tabs (pane,
// index) and the selected row.
// The Document List's sort column, reset when its column is hidden.
struct DocumentListSort {
  uint32_t column = 0;
  bool active = false;
};

struct SwitcherState {
  std::vector<std::pair<uint32_t, size_t>> offered;
  int32_t selected = -1;
};

struct AppState {
  using Clock = std::chrono::steady_clock;

  // Profile and settings.
  ProfileInstance instance;
  Settings settings;

  // Documents and panes.
  std::map<uint64_t, Document> documents;
  uint64_t next_document_id = 1;
  std::array<Pane, 2> panes;
  uint32_t active_pane = 0;

  // Docks (left and right).
  std::array<Dock, 2> docks;

  // Command-line overrides for this run.
  std::string title_add;
  std::optional<Clock::time_point> loading_start;
  bool monitoring_mode = false;
  bool quick_print_run = false;
  bool help_requested = false;
  uint8_t full_read_only = 0;
  uint8_t top_before_override = 2;
  uint8_t spanish_before_override = 2;
  bool no_tabbar = false;
  bool no_session = false;
  bool no_plugin = false;

  // Plug-ins.
  std::array<PluginSlot, 3> plugins{PluginSlot{"mimeTools"}, PluginSlot{"ZidConverter"}, PluginSlot{"ZidExport"}};
  std::array<std::optional<std::string>, 3> plugin_errors;

  // Updates and quitting.
  bool update_state_loaded = false;  // the update state of the profile was read
  bool quit_confirmed = false;       // the tick re-runs a quit after an update check
  bool quit_pending = false;         // an update check started by the quit runs
  bool download_running = false;     // a download worker exists
  bool downloading = false;
  bool update_offer = false;
  std::string default_profile_folder;

  // Commands: the shortcut tables and the macro recorder.
  SettingsLookup settings_lookup;
  MacroRecording macro;

  // Event dispatch: the files of a drop being collected, the tab preview
  // marker, the document switcher.
  std::vector<std::string> pending_drop;
  bool preview_shown = false;
  uint64_t preview_document = 0;
  std::optional<SwitcherState> switcher;
  DocumentListSort document_list_sort;

  std::string digest_algorithm = "MD5";
  Clock::time_point created_at{};  // then the time of the last session snapshot
  bool session_changed = false;
  Clock::time_point started_at{};
};

// The largest and smallest interface font sizes, in points.
int clamp_dialog_font_size(uint64_t size);

}  // namespace pellucor
