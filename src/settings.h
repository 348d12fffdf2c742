// The settings record kept in config.json: 126 keys, most of them plain
// values, the rest groups of their own. The JSON forms of every record are
// declared in src/settings_json.h; loading and saving is src/settings_store.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/encodings.h"
#include "src/indentation.h"
#include "src/macros.h"
#include "src/persisted_enums.h"
#include "src/persisted_finder.h"
#include "src/persisted_placement.h"
#include "src/shortcuts.h"
#include "src/styles.h"

namespace pellucor {

using SettingsPath = std::filesystem::path;

// Paths in the order of their components, the slash and the backslash both
// separating them (the paths may come from a Windows installation): a
// repeated separator, a last one and a "." component add nothing, so
// C:\a\b, C:/a/b and C:\a\b\ are one path, as are /a/b and /a/b/. The names
// compare as bytes, with their letter case.
struct SamePathOrder {
  bool operator()(const SettingsPath& a, const SettingsPath& b) const;
};
// A set of paths holding each path once, as the first of its forms added.
using PathSet = std::set<SettingsPath, SamePathOrder>;

// The user-defined-language dialog's panel.
struct Panel {
  bool visible = false;
  bool docked = true;
  bool operator==(const Panel&) const = default;
};

// The dark-mode interface colours. Tones: 0 Black, 1 Red, 2 Green, 3 Blue,
// 4 Purple, 5 Cyan, 6 Olive, 32 Customized (the colours of `custom`).
inline constexpr uint8_t kCustomTone = 32;
inline constexpr std::array<uint32_t, 12> kBlackToneColours{0x202020, 0x383838, 0x454545, 0x202020,
                                                            0xB00000, 0xE0E0E0, 0xC0C0C0, 0x808080,
                                                            0xFFFF00, 0x646464, 0x9B9B9B, 0x484848};
struct Palette {
  bool follow = false;  // follow the system's light or dark choice
  uint8_t tone = 0;
  std::array<uint32_t, 12> custom = kBlackToneColours;  // 0xRRGGBB by slot
  bool operator==(const Palette&) const = default;
};

// When the automatic update check runs: 0 never, 1 at start, 2 at exit.
struct Schedule {
  uint8_t mode = 1;
  int32_t days = 15;
  uint32_t next = 20080426;  // year * 10000 + month * 100 + day
  bool operator==(const Schedule&) const = default;
};

// Options every editor view applies, and a few of the window layer.
struct ViewOptions {
  bool fold_toggle = false;
  uint32_t eol_color = 0xDADADA;
  uint32_t control_color = 0xFFB56A;
  bool dynamic_width = true;
  bool indicator = false;
  uint64_t folder = 0;       // fold symbols: 0 box tree, 1 circle tree, 2 arrows, 3 plus and minus
  uint64_t wrap_indent = 1;  // 0 fixed, 1 same, 2 one level deeper
  bool frame = false;
  uint64_t frame_width = 1;
  bool edge_background = false;
  std::vector<uint64_t> edges;
  uint64_t eol_mode = 1;  // 0 text, 1 boxed, 2 coloured text, 3 coloured box
  bool npc_identity = false;
  bool npc_color = false;
  bool block_c0 = true;
  uint64_t border_width = 2;
  bool border = true;
  bool keep_selection = false;
  bool single_foreground = false;
  bool plain_scroll = false;
  bool smooth = false;
  bool disable_drag = false;
  std::optional<uint64_t> padding_right;  // none: as the left padding
  bool operator==(const ViewOptions&) const = default;
};

using CharPair = std::pair<char32_t, char32_t>;  // opening, closing

inline constexpr const char* kDefaultLinkSchemes =
    "svn:// cvs:// git:// imap:// irc:// irc6:// ircs:// ldap:// ldaps:// news: telnet:// gopher:// ssh:// "
    "sftp:// smb:// skype: snmp:// spotify: steam:// sms: slack:// chrome:// bitcoin:";

// Typing, selection, completion, highlighting, links, large files, printing.
struct EditingPreferences {
  uint64_t caret_width = 1;
  uint64_t blink = 600;
  bool virtual_space = false;
  bool multiple = true;
  bool multi_type = true;
  bool scroll_past = true;
  bool copy_line = true;
  bool backspace = false;
  uint64_t padding = 0;
  std::string extra_word;
  uint64_t center_divisor = 4;
  bool large_links = false;
  std::string schemes = kDefaultLinkSchemes;
  uint64_t link_style = 2;
  bool large = true;
  uint64_t large_mb = 200;
  bool large_wrap = false;
  bool large_completion = false;
  bool large_braces = false;
  int32_t print_zoom = 0;
  uint64_t print_color = 3;
  bool print_numbers = true;
  uint64_t completion_type = 3;
  bool accept_enter = true;
  bool accept_tab = true;
  bool brief = false;
  std::array<CharPair, 3> custom_pairs{};
  bool custom_word = false;
  bool suppress_2gb = false;
  bool sql_escape = true;
  bool ignore_numbers = true;
  std::array<bool, 5> pairs{};  // ( [ { ' "
  bool smart_other = false;
  bool large_smart = false;
  bool tags = true;
  bool tag_attrs = true;
  bool tag_non_html = false;
  bool auto_tags = false;
  CharPair delimiters{U'(', U')'};
  bool delimiter_all = false;
  bool smart_case = false;
  bool smart_word = true;
  bool smart_find = false;
  bool mark_case = false;
  bool mark_word = true;
  bool operator==(const EditingPreferences&) const = default;
};

// How the Find dialog and its relatives behave and look.
struct FindPreferences {
  bool two_buttons = false;
  bool stop = false;
  bool confirm_open = true;
  bool purge = false;
  bool highlight = false;
  bool compact = false;
  bool transparent = true;
  bool always = false;
  int32_t opacity = 150;
  std::array<bool, 3> projects{};
  bool inc_case = false;
  bool inc_all = false;
  bool inc_count = true;
  bool inc_top = false;
  bool fill_directory = false;
  uint64_t threshold = 1024;
  uint64_t fill_limit = 1024;
  bool fill_selected = true;
  bool fill_caret = true;
  bool direction_down = true;
  bool regex_back = false;
  bool follow_filter = false;
  bool bookmark = false;
  bool mono = false;
  bool keep_open = false;
  std::array<uint64_t, 4> history_limits{10, 10, 10, 10};  // folders, filters, finds, replacements
  bool operator==(const FindPreferences&) const = default;
};

// Toolbar and tab icons of one appearance.
struct IconTheme {
  uint8_t icons = 4;  // 0..3 Fluent sets, 4 and above the standard small icons
  uint8_t color = 0;
  std::optional<uint32_t> custom;
  bool mono = false;
  uint8_t tabs = 0;  // 0 standard, 1 alternate, 2 dark standard
  bool operator==(const IconTheme&) const = default;
};

struct IconSets {
  IconTheme light{4, 0, std::nullopt, false, 0};
  IconTheme dark{0, 0, std::nullopt, false, 2};
  bool operator==(const IconSets&) const = default;
};

// Tab bar, menu bar, title bar and status bar options.
struct Bars {
  IconSets icons;
  bool drag = true;
  bool close = true;
  bool pin = true;
  bool double_close = false;
  bool inactive = false;
  bool stripe = true;
  bool vertical = false;
  bool multi_line = false;
  bool quit_empty = false;
  uint64_t caption_limit = 0;
  bool dim = true;
  bool reduce = true;
  bool pinned_only = false;
  bool alternative_tabs = false;
  bool compact_languages = true;
  bool hide_user_language = false;
  bool hide_quick = false;
  bool shortcut_hints = true;
  std::array<bool, 6> fields{true, true, true, true, true, true};
  bool short_title = false;
  bool operator==(const Bars&) const = default;
};

// The side panels open when the settings were taken from the window.
struct Panels {
  PanelMode left;
  bool map = false;
  bool outline = false;
  bool converter = false;
  bool native_converter = false;
  bool operator==(const Panels&) const = default;
};

// The last input of the column editor.
struct Column {
  bool numeric = true;
  std::string text;
  Base base = Base::Decimal;
  Leading leading = Leading::None;
  std::array<std::optional<uint32_t>, 3> values{};  // initial, increment, repeat
  bool operator==(const Column&) const = default;
};

// The engine of "Search on Internet".
struct Engine {
  Provider provider = Provider::Google;
  std::string custom;  // "$(CURRENT_WORD)" stands for the searched word
  bool operator==(const Engine&) const = default;
};

// Columns of the document list panel.
struct Columns {
  bool extension = true;
  bool path = false;
  bool groups = true;
  uint64_t ext_width = 50;
  uint64_t path_width = 50;
  bool operator==(const Columns&) const = default;
};

// Folder as Workspace.
struct Folders {
  std::vector<SettingsPath> roots;
  PathSet expanded;
  std::optional<SettingsPath> selected;
  bool operator==(const Folders&) const = default;
};

// One printed header or footer.
struct Band {
  std::array<std::string, 3> text{};  // left, centre, right
  std::string font;
  uint8_t style = 0;  // 1 bold, 2 italic
  uint8_t size = 0;
  bool operator==(const Band&) const = default;
};

struct PrintSettings {
  std::array<uint16_t, 4> margin{};  // left, top, right, bottom (mm)
  bool form_feed = false;
  std::array<Band, 2> bands{};  // header, footer
  bool operator==(const PrintSettings&) const = default;
};

// The Style Configurator's stored state (record name `Preferences`).
struct StylePreferences {
  // theme key -> language key -> style name -> face
  std::map<std::string, std::map<std::string, std::map<std::string, Face>>> updates;
  std::map<std::string, std::string> extensions;
  std::map<std::string, uint8_t> global_mask;  // by theme key
  bool translucent = false;
  uint8_t opacity = 0;
  bool operator==(const StylePreferences&) const = default;
};

// Docked panels by command number.
inline constexpr uint32_t kPanelDocumentList = 44070;
inline constexpr uint32_t kPanelProject1 = 44081;
inline constexpr uint32_t kPanelProject2 = 44082;
inline constexpr uint32_t kPanelProject3 = 44083;
inline constexpr uint32_t kPanelFolderWorkspace = 44085;
inline constexpr uint32_t kPanelCharacters = 42051;
inline constexpr uint32_t kPanelClipboard = 42052;
inline constexpr uint32_t kPanelDocumentMap = 44080;
inline constexpr uint32_t kPanelFunctionList = 44084;
// The selected number of a dock side with no panel: it names none.
inline constexpr uint32_t kNoDockPanel = 42050;

// The dock (0 left, 1 right) a panel belongs to, or none for another number.
std::optional<int> panel_dock(uint32_t panel);

// The two docks: panels in tab order, the one in front, the width at 96 DPI.
struct DockSide {
  std::vector<uint32_t> panels;
  std::optional<uint32_t> front;
  int32_t width = 200;
  bool operator==(const DockSide&) const = default;
};
struct DockState {
  std::array<DockSide, 2> docks{};
  bool operator==(const DockState&) const = default;
};

// The stored form of the dock state (settings key `docks`, record `Saved`).
struct SavedDocks {
  std::array<std::vector<uint32_t>, 2> tabs{};
  std::array<uint32_t, 2> selected{};  // 0: none
  std::array<int32_t, 2> widths{};
  bool operator==(const SavedDocks&) const = default;
};

// Widths outside 80..16384 become 200; panels of the wrong dock and repeats
// are dropped; each kept panel and then a valid stored selection come to front.
DockState normalize_dock_state(const SavedDocks& saved);
SavedDocks saved_docks(const DockState& state);
int32_t clamp_dock_width(int64_t width);

// A node of a project panel's tree.
struct Item {
  std::string name;
  std::optional<SettingsPath> file;  // file entries only
  bool unresolved = false;
  std::vector<Item> children;
  bool collapsed = false;
  bool operator==(const Item&) const = default;
};

// The tree of one project panel and the workspace file it belongs to.
struct WorkspaceState {
  std::vector<Item> items;
  std::optional<SettingsPath> origin;
  std::optional<std::array<uint8_t, 32>> stamp;  // SHA-256 of the workspace file
  bool dirty = false;
  bool operator==(const WorkspaceState&) const = default;
};

// One file item per path, named after the path's last component.
std::vector<Item> items_from_paths(const std::vector<SettingsPath>& paths);

inline constexpr const char* kDefaultTimestamp = "yyyy-MM-dd HH:mm:ss";

struct Settings {
  Schedule updates;
  ViewOptions view;
  EditingPreferences edit;
  Bars bars;
  Column column;
  uint64_t recent_limit = 10;
  bool verify_recent = false;
  int32_t recent_length = -1;
  bool recent_submenu = false;
  Panel udl_panel;
  Placement placement{Area{0, 0, 1024, 700}, false};
  std::string dialog_font = "MS Shell Dlg";
  uint64_t dialog_size = 8;
  uint64_t directory_mode = 0;
  SettingsPath directory;
  SettingsPath last_directory;
  bool task_list = true;
  bool mru = true;
  std::string new_language = "normal";
  bool new_on_launch = false;
  bool title_content = false;
  std::vector<std::string> excluded;
  Engine search_engine;
  bool spanish = true;
  Profile profile = Profile::Windows;
  std::map<std::string, std::vector<uint16_t>> overrides;
  std::map<std::string, MenuPlacement> shortcut_positions;
  std::map<std::string, std::optional<std::string>> shortcut_names;
  bool dark = false;
  std::string font = "Courier New";
  uint64_t size = 10;
  uint64_t tab = 4;
  bool spaces = false;
  bool wrap = false;
  bool indent = true;
  bool white = false;
  bool eol = false;
  bool symbols = false;
  bool npc = false;
  bool controls = true;
  bool npc_hex = false;
  bool include_controls = false;
  bool numbers = true;
  bool history = true;
  bool bookmarks = true;
  bool folds = true;
  bool highlight = true;
  std::array<int64_t, 2> zoom{0, 0};
  bool zoom_sync = false;
  std::optional<uint32_t> foreground;
  std::optional<uint32_t> background;
  uint64_t tray = 0;
  bool menu = true;
  bool fluent = false;
  bool toolbar = true;
  bool tabs = true;
  bool status = true;
  bool top = false;
  bool horizontal = false;
  bool session = true;
  bool snapshot = true;
  bool keep_absent = false;
  bool backup = false;
  bool custom_backup = false;
  bool backup_verbose = false;
  SettingsPath backup_directory;
  uint32_t interval = 7;  // seconds between session snapshots
  bool watch = true;
  bool watch_all = false;
  bool silent_reload = false;
  bool goto_end = false;
  bool save_all_confirm = true;
  Columns documents;
  Folders folders;
  bool drop_open_files = false;
  uint64_t technology = 1;
  bool mute = false;
  bool save_all_types = false;
  bool tab_peek = false;
  bool map_peek = false;
  bool folder_links = false;
  std::string session_ext;
  std::string workspace_ext;
  Encoding new_encoding;
  bool detect_encoding = true;
  bool open_ansi_as_utf8 = true;
  uint64_t new_eol = 0;
  std::vector<SettingsPath> recent;  // most recent first
  std::array<WorkspaceState, 3> projects{};
  bool sort_functions = false;
  bool completion = true;
  uint64_t completion_min = 1;
  SavedModeIndent auto_indent{1};
  std::map<std::string, Indent> indents;
  bool call_tip = true;
  bool highlight_words = true;
  std::map<std::string, std::string> previous_handlers;
  Options search;
  bool search_wrap = true;
  bool recursive = true;
  bool hidden = false;
  FindPreferences find;
  FinderPreferences finder;
  std::vector<std::string> filter_history;
  std::vector<std::string> find_history;
  std::vector<std::string> replace_history;
  std::vector<std::string> dir_history;
  std::string timestamp = kDefaultTimestamp;
  bool legacy_timestamp = false;
  Palette palette;
  PrintSettings print;
  uint8_t instances = 0;
  bool reverse_date = false;
  std::array<bool, 8> keep_panel{};
  Panels panels;
  DockState docks;
  StylePreferences styles;
  std::vector<Theme> themes;
  std::optional<std::string> active_theme;
  std::vector<std::string> run_history;
  std::vector<SavedMacro> macros;
  std::vector<UserCommand> user_commands;
  std::array<bool, 3> disabled_plugins{};
  std::array<bool, 3> native_plugins{};
  bool hex_lower = false;
  bool hex_spaces = false;

  // Not a setting: the pane layout flag the rotation commands toggle with
  // `horizontal`; never written or read.
  bool rotated = false;

  bool operator==(const Settings&) const = default;
};

// The record of defaults; `indents` holds one entry per language of the
// indentation table with a size of its own.
Settings default_settings();

// The ranges every load enforces (search text, tab, indents, size, interval,
// recent files, dialog size, instances, tray). It never looks at the disk:
// the check of `verify_recent` runs on a worker of the window.
void normalize_settings(Settings& settings);

// The large-file rule: with `large` on, a document of at least `large_mb` MiB
// (0 counts as 1) is large.
bool is_large_document(const EditingPreferences& edit, uint64_t length);

// The keys the preferences document carries (66).
extern const std::array<std::string_view, 66> kSharedSettingsKeys;
bool is_shared_settings_key(std::string_view key);

// The recent-files list from stored paths: the first 30, in order, each
// once at its first position, empty paths dropped.
std::vector<SettingsPath> read_recent_files(std::vector<SettingsPath> stored);

// The key of the theme-keyed style maps: the active imported theme's name when
// a theme of that name has the current darkness, else "@dark" or "@light".
std::string current_theme_key(const Settings& settings);

// The 12 interface colours of a palette (tones tinted from Black, 32 the
// custom colours held to 24 bits).
std::array<uint32_t, 12> tone_colours(uint8_t tone);
std::array<uint32_t, 12> interface_colours(const Palette& palette);

}  // namespace pellucor
