#include "src/settings.h"

#include <algorithm>

#include "src/file_io.h"
#include "src/settings_json.h"
#include "src/workspace.h"

namespace pellucor {

namespace {

// The components of a path one by one: first whether it begins with a
// separator, then each name between separators.
class PathComponents {
 public:
  explicit PathComponents(std::string_view text) : text_(text) {}
  bool rooted() const { return !text_.empty() && separator(text_[0]); }
  // The next name, or false after the last.
  bool next(std::string_view& name) {
    for (;;) {
      while (at_ < text_.size() && separator(text_[at_])) ++at_;
      if (at_ == text_.size()) return false;
      const size_t start = at_;
      while (at_ < text_.size() && !separator(text_[at_])) ++at_;
      name = text_.substr(start, at_ - start);
      if (name != ".") return true;
    }
  }

 private:
  static bool separator(char c) { return c == '/' || c == '\\'; }
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

bool SamePathOrder::operator()(const SettingsPath& a, const SettingsPath& b) const {
  PathComponents x(a.native()), y(b.native());
  if (x.rooted() != y.rooted()) return x.rooted();
  for (;;) {
    std::string_view p, q;
    const bool more_x = x.next(p), more_y = y.next(q);
    if (!more_x || !more_y) return more_y && !more_x;
    if (p != q) return p < q;
  }
}

const std::array<std::string_view, 66> kSharedSettingsKeys{
    "view",          "edit",           "bars",        "spanish",        "dialog_font",    "dialog_size",
    "overrides",     "excluded",       "dark",        "font",           "size",           "tab",
    "spaces",        "wrap",           "indent",      "white",          "eol",            "symbols",
    "npc",           "controls",       "npc_hex",     "include_controls", "numbers",      "history",
    "bookmarks",     "folds",          "highlight",   "zoom_sync",      "foreground",     "background",
    "menu",          "fluent",         "toolbar",     "tabs",           "status",         "task_list",
    "mru",           "new_language",   "title_content", "technology",   "mute",           "tab_peek",
    "map_peek",      "save_all_types", "new_encoding", "detect_encoding", "open_ansi_as_utf8", "new_eol",
    "auto_indent",   "indents",        "sort_functions", "completion",  "completion_min", "call_tip",
    "highlight_words", "search",       "search_wrap", "find",           "finder",         "palette",
    "styles",        "themes",         "active_theme", "timestamp",     "legacy_timestamp", "reverse_date"};

bool is_shared_settings_key(std::string_view key) {
  return std::find(kSharedSettingsKeys.begin(), kSharedSettingsKeys.end(), key) != kSharedSettingsKeys.end();
}

bool is_large_document(const EditingPreferences& edit, uint64_t length) {
  if (!edit.large) return false;
  const uint64_t mb = std::max<uint64_t>(edit.large_mb, 1);
  return mb <= (UINT64_MAX >> 20) && length >= (mb << 20);
}

Settings default_settings() {
  Settings s;
  s.indents = default_indents();
  return s;
}

namespace {

// The longest prefix of UTF-8 text that holds at most `units` UTF-16 units,
// cut on a character boundary.
std::string cut_utf16_units(const std::string& text, size_t units) {
  size_t used = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    size_t need = len == 4 ? 2 : 1;
    if (used + need > units) break;
    used += need;
    i = std::min(text.size(), i + len);
  }
  return text.substr(0, i);
}

template <class T>
T clamp_value(T v, T lo, T hi) {
  return std::min(std::max(v, lo), hi);
}

}  // namespace

void normalize_settings(Settings& s) {
  s.search_engine.custom = cut_utf16_units(s.search_engine.custom, 259);
  if (s.search_engine.custom.empty() && s.search_engine.provider == Provider::Custom)
    s.search_engine.provider = Provider::Google;
  s.tab = clamp_value<uint64_t>(s.tab, 1, 99);
  for (auto& [key, indent] : s.indents) indent.size = clamp_value<uint64_t>(indent.size, 1, 127);
  s.size = clamp_value<uint64_t>(s.size, 6, 72);
  s.interval = clamp_value<uint32_t>(s.interval, 1, 3600);
  s.recent_limit = std::min<uint64_t>(s.recent_limit, 30);
  s.recent_length = clamp_value<int32_t>(s.recent_length, -1, 259);
  if (s.recent.size() > s.recent_limit) s.recent.resize(s.recent_limit);
  // `verify_recent` is left to the window's worker (start_recent_files_check):
  // a path on a mount that does not answer must not hold the start.
  s.dialog_size = clamp_value<uint64_t>(s.dialog_size, 8, 24);
  if (s.instances > 2) s.instances = 0;
  if (s.tray > 3) s.tray = 3;
}

std::vector<SettingsPath> read_recent_files(std::vector<SettingsPath> stored) {
  constexpr size_t kLimit = 30;
  if (stored.size() > kLimit) stored.resize(kLimit);
  std::vector<SettingsPath> out;
  out.reserve(stored.size());
  for (auto& p : stored) {
    if (p.empty() || std::find(out.begin(), out.end(), p) != out.end()) continue;
    out.push_back(std::move(p));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Docks

std::optional<int> panel_dock(uint32_t panel) {
  switch (panel) {
    case kPanelDocumentList:
    case kPanelProject1:
    case kPanelProject2:
    case kPanelProject3:
    case kPanelFolderWorkspace:
      return 0;
    case kPanelCharacters:
    case kPanelClipboard:
    case kPanelDocumentMap:
    case kPanelFunctionList:
      return 1;
    default:
      return std::nullopt;
  }
}

int32_t clamp_dock_width(int64_t width) { return width >= 80 && width <= 16384 ? static_cast<int32_t>(width) : 200; }

DockState normalize_dock_state(const SavedDocks& saved) {
  DockState out;
  for (int d = 0; d < 2; ++d) {
    DockSide& side = out.docks[d];
    side.width = clamp_dock_width(saved.widths[d]);
    for (uint32_t panel : saved.tabs[d]) {
      if (panel_dock(panel) != d) continue;
      if (std::find(side.panels.begin(), side.panels.end(), panel) != side.panels.end()) continue;
      side.panels.push_back(panel);
      side.front = panel;
    }
    uint32_t selected = saved.selected[d];
    if (std::find(side.panels.begin(), side.panels.end(), selected) != side.panels.end()) side.front = selected;
  }
  return out;
}

SavedDocks saved_docks(const DockState& state) {
  SavedDocks out;
  for (int d = 0; d < 2; ++d) {
    out.tabs[d] = state.docks[d].panels;
    out.selected[d] = state.docks[d].front.value_or(kNoDockPanel);
    out.widths[d] = state.docks[d].width;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Project trees

std::vector<Item> items_from_paths(const std::vector<SettingsPath>& paths) {
  std::vector<Item> items;
  items.reserve(paths.size());
  for (const SettingsPath& p : paths) items.push_back(file_item_from_path(p.string()));
  return items;
}

using ItemList = Codec<std::vector<Item>>;
std::string ItemListKind::expected() { return ItemList::expected(); }
bool ItemListKind::read(JsonTextReader& r, value_type& out) { return ItemList::read(r, out); }
bool ItemListKind::from_value(JsonValue&& v, value_type& out, std::string& err) {
  return ItemList::from_value(std::move(v), out, err);
}
void ItemListKind::write(JsonWriter& w, const value_type& v) { ItemList::write(w, v); }
JsonValue ItemListKind::to_value(const value_type& v, std::string& err) { return ItemList::to_value(v, err); }

bool StoredChoice::try_read(const JsonValue& v, WorkspaceState& out) {
  if (v.is_object()) {
    WorkspaceState state;
    std::string err;
    if (!RecordCodec<WorkspaceState>::from_value(JsonValue(v), state, err)) return false;
    out = std::move(state);
    return true;
  }
  if (!v.is_array()) return false;
  std::vector<SettingsPath> paths;
  for (const JsonValue& e : v.as_array()) {
    if (!e.is_string()) return false;
    paths.emplace_back(e.as_string());
  }
  out = WorkspaceState{};
  if (!paths.empty()) {
    Item project;
    project.name = "Project";
    project.children = items_from_paths(paths);
    out.items.push_back(std::move(project));
  }
  return true;
}

bool Codec<WorkspaceState>::read(JsonTextReader& r, WorkspaceState& out) {
  if (r.peek_ws() < 0) return r.fail_peek("EOF while parsing a value");
  const size_t start = r.index();
  JsonValue value;
  if (!r.parse_value(value)) return false;  // a syntax error is reported as it is
  if (value.is_object()) {
    const std::string_view text = r.text().substr(start, r.index() - start);
    JsonRead<WorkspaceState> current = read_json_text<WorkspaceState, RecordCodec<WorkspaceState>>(text);
    if (!current.ok()) return r.fail_unplaced(no_match());
    out = std::move(current.value());
    return true;
  }
  if (!StoredChoice::try_read(value, out)) return r.fail_unplaced(no_match());
  return true;
}

// ---------------------------------------------------------------------------
// Themes and palette

std::string current_theme_key(const Settings& s) {
  if (s.active_theme) {
    for (const Theme& t : s.themes)
      if (t.name == *s.active_theme && t.dark == s.dark) return t.name;
  }
  return std::string(s.dark ? kDarkThemeKey : kLightThemeKey);
}

std::array<uint32_t, 12> tone_colours(uint8_t tone) {
  static constexpr std::array<uint32_t, 7> tints{0, 0x100000, 0x001000, 0x000020, 0x100020, 0x001020, 0x101000};
  std::array<uint32_t, 12> colours = kBlackToneColours;
  if (tone < 1 || tone > 6) return colours;
  colours[9] = 0x808080;
  for (size_t slot : {0, 1, 2, 3, 9, 10, 11}) colours[slot] += tints[tone];
  return colours;
}

std::array<uint32_t, 12> interface_colours(const Palette& palette) {
  if (palette.tone != kCustomTone) return tone_colours(palette.tone);
  std::array<uint32_t, 12> colours = palette.custom;
  for (uint32_t& c : colours) c &= 0xFFFFFF;
  return colours;
}

// ---------------------------------------------------------------------------
// Text and tree forms

JsonRead<Settings> read_settings_text(std::string_view text) { return read_json_text<Settings>(text); }

JsonRead<Settings> read_settings_value(JsonValue value) { return read_json_value<Settings>(std::move(value)); }

Result<std::string> write_settings_text(const Settings& settings) { return write_json_text(settings, /*pretty=*/true); }

Result<JsonValue> write_settings(const Settings& settings) { return to_json_value(settings); }

size_t match_settings_field(std::string_view key) { return record_field_index<Settings>(key); }

}  // namespace pellucor
