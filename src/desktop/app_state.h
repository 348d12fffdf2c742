// The one application state record of the window, and the records of its parts:
// the find state, the Preferences dialog's pages, the plug-in host, the shortcut tables.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/src/tags.h"
#include "src/converter.h"
#include "src/snapshot_writer.h"
#include "src/encodings.h"
#include "src/file_io.h"
#include "src/folder_reader.h"
#include "src/function_list.h"
#include "src/recent_files.h"
#include "src/results.h"
#include "src/instance.h"
#include "src/macros.h"
#include "src/plugin_catalog.h"
#include "src/plugin_store.h"
#include "src/settings.h"
#include "src/shortcuts.h"
#include "src/storage.h"
#include "src/udl_profile.h"
#include "src/update_download.h"
#include "src/update_records.h"
#include "src/workers.h"
#include "src/word_index.h"
#include "src/workspace.h"

namespace pellucor {

// What the Find dialog, its actions and the find commands work on, kept in
// the application state for the life of the window (UI thread only). The
// search options, histories and Find preferences are settings instead.

enum class SwapAction : uint8_t { Swap = 0, CopyFindToReplace = 1, CopyReplaceToFind = 2 };

struct DocumentRange {
  uint64_t document = 0;
  size_t start = 0, end = 0;
  bool operator==(const DocumentRange&) const = default;
};

struct DocumentPosition {
  uint64_t document = 0;
  size_t position = 0;
  bool operator==(const DocumentPosition&) const = default;
};

// The Find characters in range dialog's choice (2901 non-ASCII, 2902 ASCII,
// 2903 the typed range; 0 before first use), its range texts, direction and
// wrap flag, and the last byte found there.
struct CharRangeSearch {
  int32_t choice = 0;
  std::string low = "0", high = "255";
  bool up = false;
  bool wrap = true;
  std::optional<DocumentRange> last;
};

// Where the results view stood on a results tab that is not shown.
struct ResultsViewPosition {
  uint64_t anchor = 0, caret = 0, first_line = 0, x_offset = 0;
};

// One tab of the results panel: empty, or a stored model with its view
// position (the active tab's model is `FindState::results`).
struct ResultsTab {
  std::optional<SearchResults> model;
  ResultsViewPosition position;
};

// The options of the "Find in search results" dialog, kept between uses.
struct FindInResultsOptions {
  std::string find_text;
  bool match_case = false, whole = false, dot_all = false, only_found_lines = false;
  uint8_t mode = 0;  // 0 normal, 1 extended, 2 regular expression
};

struct ResultsPanelState {
  std::vector<ResultsTab> tabs{ResultsTab{}};
  size_t active = 0;
  bool shown = false;  // the caption is written and the panel visible
  FindInResultsOptions find_options;
};

struct FindState {
  // The word at the caret that the dialog selected itself when it opened.
  std::optional<DocumentRange> auto_word;
  // The last empty match shown, which the next search steps over.
  std::optional<DocumentPosition> zero_length;
  // The In selection range (start, end); none means the whole document.
  std::optional<std::pair<size_t, size_t>> in_selection;
  std::string find_text, replace_text, filters_text, directory_text;
  // The query of the last Find-dialog action; none until the first action or
  // the first opening of the dialog.
  std::optional<std::string> last_query;
  uint8_t tab = 0;  // 0 Find, 1 Replace, 2 Find in Files, 3 Find in Projects, 4 Mark
  bool backward = false;
  bool bookmark_line = false;
  SwapAction swap_action = SwapAction::Swap;
  // The incremental search bar's text, kept between openings.
  std::string bar_text;
  // The results of the find-all searches (the active results tab's model)
  // and the results panel that shows them.
  SearchResults results;
  ResultsPanelState panel;
  CharRangeSearch char_range;
};

// What the Preferences dialog keeps between its builds: the page shown and
// the lists and choices of its pages that are not settings. Its values that
// wait for the next start (dialog font, change history, compact language
// menu, the shown right shortcuts) are fields of the application state
// itself, since the saved record takes them.

struct PreferencesDialogState {
  uint32_t current_page = 0;  // 0 to 23
  std::vector<std::string> font_names;  // dialog font faces of page 0, filled once
  bool restart_notice_shown = false;    // the right-shortcuts notice of this run
  // Page 11: the language labels offered in the menu (0) and left out (1).
  std::array<std::vector<std::string>, 2> language_lists;
  // Page 14: the font faces ("" the default) and sizes its lists offer, and
  // the header or footer field that had the focus last.
  std::vector<std::string> print_font_names;
  std::vector<uint8_t> print_font_sizes;
  std::optional<int32_t> band_field;
  // Page 5: the custom colour being chosen in the colour chooser.
  uint32_t colour_slot = 0;
};

// What the update worker found: no newer version, an offer, or the verified
// package at its path.
struct UpdateOutcome {
  std::optional<UpdateOffer> offer;  // a check that found a newer version
  std::optional<std::string> downloaded;  // a finished download: the package's path
};

// The running find in files and replace in files (src/desktop/search/find_in_files.h,
// src/desktop/search/replace_in_files.h).
struct FindInFilesSlot;
struct ReplaceInFilesSlot;
// The open Shortcut mapper (src/desktop/shortcuts/shortcut_mapper.h).
struct ShortcutMapperState;
// The open Style Configurator (src/desktop/styles/style_configurator.h).
struct StyleConfiguratorState;

struct Dock {
  std::vector<uint32_t> panels;
  uint32_t selected = 42050;  // no panel
  uint32_t width = 200;
  bool shown_in_spanish = false;  // the language its zone was last laid out in
};

// An open document; its text lives in the editor component.
struct Document {
  uint64_t id = 0;
  std::string path;  // empty for a new document; the DiskState's path otherwise
  std::optional<FileStamp> stamp;  // size and write time when read or last refreshed
  std::string name;                // display name
  // The name an untitled document was given ("new 3"): its tab shows it
  // whenever its text names it nothing (the setting `title_content`).
  std::string given_name;
  std::string language = "normal";  // language key
  // The user chose the language (from the Language menu, the command line or
  // an open request); otherwise a document with a file has the language its
  // name gives, and follows the appearance and the language lists as a file
  // of that name opened anew would.
  bool language_picked = false;
  std::optional<DiskState> disk;    // none for a new document
  Encoding encoding;                // what a save writes
  bool read_only_request = false;   // the user's read-only mark
  bool format_dirty = false;        // unsaved all the same: the encoding changed, or the change history
                                    // was cleared over unsaved changes
  // The editor document (released when the last reference goes); opaque here
  // so that the record never needs the editor views to be linked.
  std::shared_ptr<void> editor;
  bool modified = false;        // the view's modified state when last captured
  bool full_read_only = false;  // full read-only mode was on when the record was made
  bool monitoring = false;      // monitoring mode (read-only)
  bool file_read_only = false;  // detached, or the file carried the read-only attribute
  int eol = 0;                  // 0 CRLF, 1 CR, 2 LF as last captured
  bool deleted = false;           // the file was found deleted on disk
  // The digest of a version on disk the user was shown and chose to keep
  // their own text over: Save As onto the file may replace that version.
  std::optional<Sha256> kept_over;
};

// One tab: the document it shows and that document's view state in its pane.
// What the record knows of text its file does not hold: the view's modified
// state as last captured, or an encoding (or a cleared history) that a save
// must still write. The captured state is out of date once a view that shows
// the document has changed it (an undo back to the saved text): a shown
// document's own view answers for its text. The whole answer is
// has_unsaved_changes (documents/documents.h).
inline bool record_unsaved(const Document& document) { return document.modified || document.format_dirty; }

struct Tab {
  uint64_t document = 0;
  uint64_t anchor = 0;
  uint64_t caret = 0;
  uint64_t first = 0;  // first visible line
  uint64_t x = 0;      // horizontal scroll offset
  bool pinned = false;
  uint8_t color = 0;  // 0 none, 1 to 5
  bool rtl = false;
  bool rectangular = false;
  std::vector<std::pair<uint64_t, uint64_t>> selections;  // anchor, caret
  uint64_t main = 0;
  std::vector<uint64_t> folds;  // contracted fold header lines
  // What the tab's view showed when the user last left the tab by clicking
  // another one: its first visible line and its lines on screen (the tab
  // preview's window shows that much).
  std::optional<std::pair<uint64_t, uint64_t>> preview;
};

struct Pane {
  std::vector<Tab> tabs;
  size_t active = 0;  // at or beyond tabs.size(): no active tab
};

struct PluginSlot {
  std::string name;
  bool loaded = false;
};

// The plug-in host's options (src/desktop/updates/dll.h).
struct DllHostOptions {
  std::string store_folder;    // the profile the instance was started for: its stored DLLs load
  std::string working_folder;  // the folder the instance works in: configuration, installs, removals
  PluginDigests digests;       // the accepted SHA-256 of each slot
};

// What the Plugins Admin dialog keeps while it is open (src/desktop/updates/plugin_admin.h).
struct PluginsAdminState {
  std::optional<size_t> selection;                     // a row of the current tab
  std::array<std::optional<std::string>, 3> failures;  // the slots' load failures, copied
  int tab = plugin_catalog::kAvailable;
};

// The shortcut tables: the conflicts found while registering, the key map
// (code -> the one command bound to it) and the command map (command -> its
// codes in registration order).
struct SettingsLookup {
  std::vector<std::string> conflicts;
  std::map<ShortcutCode, std::string> keys;
  std::map<std::string, std::vector<ShortcutCode>, std::less<>> commands;
};

// One row of the Document List (src/desktop/panels/document_list.h).
struct DocumentListRow {
  std::string display, folder, name;
  uint32_t pane = 0;
  size_t split = 0;
  uint64_t id = 0;
  uint8_t state = 0;
  bool operator==(const DocumentListRow&) const = default;
};

// The Document List while it shows: its rows, whether it was filled since it
// opened, the active pane and document at the last fill, the pane whose rows
// come first, and the sort (column 0 Name, 1 Ext., 2 Path; direction 1
// ascending, -1 descending, 0 none). `shown_selection` is what the window
// layer was last given, to send only changes.
struct DocumentListPanel {
  std::vector<DocumentListRow> rows;
  bool built = false;
  uint32_t last_pane = 0;
  uint64_t last_document = 0;
  uint32_t first_pane = 0;
  uint32_t sort_column = 0;
  int8_t sort_direction = 0;
  std::vector<uint8_t> shown_selection;
};

// Synchronized scrolling in one direction: on or off, and the offset between
// the two panes' views kept when it was switched on.
struct ScrollSync {
  bool on = false;
  int64_t offset = 0;
};

// What a project panel's tree shows besides its workspace (which the
// settings keep): the selected row, whether only the root row shows, and the
// item each row stands for (row 0, the root, stands for the top level).
struct ProjectPanel {
  std::optional<size_t> selection;
  bool root_collapsed = false;
  std::vector<ItemIndexPath> rows;
};

// A project item whose name is being edited in place, or whose path the path
// dialog changes.
struct PendingProjectItem {
  size_t panel = 0;
  ItemIndexPath path;
};

// The Function List's view of one document: its filter (at most 255
// characters), the names of its collapsed rows (the empty name is the root),
// the selected row and whether its rows are sorted A to Z.
struct FunctionListState {
  std::string filter;
  std::set<std::string> collapsed;
  uint64_t selected = 0;
  bool sorted = false;
};

// One row the Function List shows: the tree entry it stands for (the root
// row: no position, the document's name, depth 0) with its level (0 root, 1
// top level, 2 member), icon and expander (0 none, 1 collapsed, 2 expanded).
struct FunctionListRow {
  std::optional<size_t> position;
  std::string name;
  uint64_t depth = 0;
  uint8_t level = 0, icon = 0, state = 0;
  bool operator==(const FunctionListRow&) const = default;
};

// The Function List panel: shown while it is the right zone's page; the
// document its tree was built for, with that document's language and name
// and the editors' count of edits at the build; the tree (none when no rule
// applied or the build failed), the rows shown and each document's state.
struct FunctionListPanel {
  bool shown = false;
  std::optional<uint64_t> document;
  std::string language, name;
  uint64_t modifications = 0;
  FunctionTree tree;
  bool has_tree = false;
  std::vector<FunctionListRow> rows;
  std::unordered_map<uint64_t, FunctionListState> states;
};

// One tab of the pane the Windows dialog lists.
struct TabEntry {
  std::string name;
  std::string folder;  // with its trailing separator; empty without a file
  std::string type;    // the language key; empty for a user-defined language
  uint64_t size = 0;   // the editor's text length in bytes
  std::optional<int64_t> modified_time;  // the file stamp's write time
  uint64_t id = 0;
  bool modified = false;
  bool read_only = false;
};

// The Windows dialog while it is open.
struct TabDialogState {
  std::vector<TabEntry> entries;  // in display order
  uint32_t sort_column = 0;       // 0 Name, 1 Path, 2 Type, 3 Size, 4 Modified time
  uint8_t direction = 2;          // 0 ascending, 1 descending, 2 unsorted (tab order)
  uint32_t pane = 0;
};

// The document switcher while its popup is open: the documents offered, each
// with its pane, fixed while it is open, and the selected one.
struct SwitcherEntry {
  uint32_t pane = 0;
  uint64_t document = 0;
  bool operator==(const SwitcherEntry&) const = default;
};
struct SwitcherState {
  std::vector<SwitcherEntry> entries;
  size_t selected = 0;
};

// What the refresh last marked on the visible text, so that it marks again
// only after a change.
// The links of one pane: its active document when written and the digest of
// the scanned range, its text and the link settings (0: detection was off
// and every mark of the document was cleared).
struct LinkCache {
  bool set = false;
  uint64_t document = 0;
  uint64_t digest = 0;       // of the settings and the text scanned
  uint64_t view_digest = 0;  // of the settings, the scroll position, the caret and the count of changes
  bool operator==(const LinkCache&) const = default;
};

// The tags of the active document, scanned again only when the document, its
// length, its language or the count of text changes differ; and what the
// matching-tag marks were last drawn for.
struct TagCache {
  uint64_t document = 0;
  uintptr_t editor_document = 0;  // the editor's own document the tags were read from
  size_t length = 0;
  std::string language;
  bool scanned = false;
  TagIndex tags;
  size_t checkpoint_spacing = tag_checkpoint_spacing;  // for the next whole scan
  struct Drawn {
    uint32_t view = 0;
    uint64_t document = 0;
    uint64_t modifications = 0;
    size_t length = 0;
    size_t caret = 0;
    std::string language;
    bool on = false, attributes = false, guide = false;
    bool operator==(const Drawn&) const = default;
  };
  std::optional<Drawn> drawn;
  bool brace_shown = false;  // the tag pair is shown with the brace highlight
};

// The smart highlight was last drawn for this: the view and document, the
// selection, the scroll position and size, the text, the options, and the
// other pane's document and scroll position when it is marked too.
struct SmartHighlightKey {
  uint32_t view = 0;
  uint64_t document = 0;
  size_t start = 0, end = 0;
  size_t first_line = 0, lines = 0, x_offset = 0;
  uint64_t modifications = 0;
  size_t length = 0;
  bool match_case = false, whole_word = false, on = false;
  uint64_t other_document = 0;
  size_t other_first_line = 0, other_lines = 0, other_x_offset = 0;
  bool operator==(const SmartHighlightKey&) const = default;
};

// A note shown in status-bar part 0 instead of the language while the
// caret stays where it was when the note was given, in the language chosen
// when it shows.
struct StatusHint {
  Text text;
  uint64_t document = 0;
  size_t caret = 0;
};

// What the window shows that no longer matches the state. A module below the
// frame that changes what they show sets its mark instead of refreshing; the
// dispatcher at the end of each event, the tick, and the window layer before
// it opens a box while a handler waits turn the marks into one refresh
// (frame/status_bar.h, show_current_state). Many changes in one event (2,000
// files opened) are so shown once.
struct StaleShown {
  bool status = false;             // the title, the status bar and the panels refresh_status_bar refreshes
  bool document_map = false;       // the document map shows the active document
  uint8_t project_trees = 0;       // bit i: the tree of project panel i, when it is the one shown
  bool clipboard_history = false;  // the Clipboard History panel's list
  std::string note;                // a note for part 0, shown just after that refresh
};

// Partners inserted after typed opening characters, so that typing the
// closing character steps over them: the position of the opening character,
// both characters, newest last (at most 256). They belong to the tab (pane and
// document) typed in, and to the text as the last insertion left it (the
// window's count of changes then).
struct PendingPair {
  size_t position = 0;
  char32_t open = 0, close = 0;
  bool operator==(const PendingPair&) const = default;
};
struct PendingPairs {
  std::vector<PendingPair> entries;
  uint32_t pane = 0;
  uint64_t document = 0;
  uint64_t modifications = 0;
};
inline constexpr size_t kMostPendingPairs = 256;

// The call tip last shown: its document, the position it is shown at and the
// signature shown.
struct CallTipState {
  uint64_t document = 0;
  size_t anchor = 0;
  size_t index = 0;
};

// The word index of a document for completion, with the editor document it
// follows and when it was last used.
struct DocumentWords {
  uintptr_t editor = 0;
  uint64_t used = 0;
  WordIndex index;
};

struct TypingState {
  PendingPairs pairs;
  CallTipState call_tip;
  std::map<uint64_t, DocumentWords> words;  // by document id
  uint64_t uses = 0;
};

struct AppState {
  using Clock = std::chrono::steady_clock;

  // Profile and settings.
  ProfileInstance instance;
  Settings settings;

  // The profile's user-defined languages, loaded at start.
  UserLanguageState user_languages;

  // Documents and panes.
  // What the last refresh showed of each pane's active tab (document id and
  // unsaved state), so that its tab entry is sent again only when it changed.
  std::array<std::pair<uint64_t, bool>, 2> shown_tab_state{};
  StaleShown stale;
  // What each tab bar of the window shows: a change sends only the tabs it
  // touched. A tab keeps the name and path its texts were made from.
  struct ShownTab {
    uint64_t document = 0;
    std::string name, path, caption, tip;
    int32_t flags = 0;
  };
  struct ShownTabBar {
    bool sent = false;  // the window's bar holds `tabs`
    uint64_t caption_limit = 0;
    std::vector<ShownTab> tabs;
  };
  std::array<ShownTabBar, 2> shown_tab_bars;
  std::map<uint64_t, Document> documents;
  uint64_t next_document_id = 1;
  std::array<Pane, 2> panes;
  uint32_t active_pane = 0;
  uint32_t new_document_counter = 0;      // numbers "new N" documents; never lowered
  std::vector<uint64_t> recently_used;    // document ids, most recently active first
  RecentFiles recent_files;               // closed files, most recent first
  bool recent_files_read = false;         // the list was taken from the settings
  uint64_t recent_generation = 0;         // raised by every change of the list
  // The check of the recent files (`verify_recent`) on its worker, and the
  // version of the list it checks.
  WorkerHandle<std::vector<std::string>> recent_check;
  std::function<bool(const std::string&)> recent_check_exists;
  uint64_t recent_check_generation = 0;
  bool recent_check_started = false;
  uint8_t keep_absent_answer = 2;         // missing session files: 2 not asked, 1 keep, 0 skip
  bool session_protected = false;         // session.json is not written in this run
  // A batch of openings (Open dialog, drops, arguments, open requests) or of
  // closings runs: the tab bars, the frame's chrome and the status are sent
  // once at its end.
  uint32_t opening_batch = 0;
  std::array<bool, 2> tab_bar_pending{};
  bool refresh_pending = false;
  bool ui_pending = false;
  // The start's own batch may show the window before the loop does, so that a
  // long one shows its count (off for a quick print, which never shows it).
  bool show_window_for_progress = false;
  // The start found the shared preferences unusable: the box that says so
  // waits until the main window is on the screen (a start in the tray keeps
  // it until the window comes back).
  bool sync_warning_due = false;

  // Docks (left and right), and what the rows of the right zone's list stand
  // for (the characters of the ASCII panel).
  std::array<Dock, 2> docks;
  std::vector<std::string> right_zone_entries;
  FunctionListPanel function_list;
  bool document_map_shown = false;  // the Document Map is the right zone's page

  // The Folder as Workspace tree's reader, and the three project panels (their
  // workspaces are settings.projects).
  FolderReader folder_reader;
  std::array<ProjectPanel, 3> project_panels;
  std::optional<PendingProjectItem> pending_rename;
  std::optional<PendingProjectItem> pending_path_change;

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
  // Per slot, why its DLL failed to load ("<slot name>: <message>").
  std::array<std::optional<std::string>, 3> plugin_errors;
  DllHostOptions dll_host;
  PluginsAdminState plugins_admin;
  // The Converter: its settings read at start, the Conversion Panel's values,
  // and whether the panel was built in this run.
  ConverterSettings converter;
  ConversionModel conversion;
  bool conversion_panel_made = false;

  // Frame modes and interface state not kept in the settings.
  bool distraction_free = false;
  bool full_screen = false;
  bool post_it = false;
  bool tab_bars_hidden = false;  // hidden for the moment (not the `tabs` setting)
  // The second pane's own `indent` and `symbols`: 2 when it follows the
  // setting, else the value (0 or 1) it shows instead.
  uint8_t pane1_indent = 2;
  uint8_t pane1_symbols = 2;
  ScrollSync sync_vertical;
  ScrollSync sync_horizontal;
  PanelMode left_panel_mode;
  // Values chosen for the next start, held apart from what this run uses.
  std::optional<uint64_t> held_dialog_size;
  std::optional<std::string> held_dialog_font;
  std::optional<std::pair<bool, bool>> held_history;  // `history` with the view's `indicator`
  std::optional<bool> held_compact_languages;
  bool force_hide_quick_off = false;
  // The Preferences dialog between its builds.
  PreferencesDialogState preferences;

  // Updates (src/desktop/updates/updater.h) and quitting.
  std::optional<UpdateState> update_state;  // absent: updates are off for this run
  UpdateTransport update_transport;         // time limits and trusted certificates of the requests
  std::optional<UpdateOffer> update_offer;  // the newer version last found
  WorkerHandle<Result<UpdateOutcome>> update_worker;  // the running check or download
  bool update_downloading = false;          // the worker is a download
  bool update_check_interactive = false;    // the running or last check was asked for by the user
  bool quit_after_update = false;           // a quit waits for the update dialog
  bool quit_resumed = false;                // the quit runs again; its update steps are skipped once
  // A quit that follows from what a handler did (the last tab closed, an update
  // that a quit waited for ended): the event's entry carries it out once the
  // handler has returned (dispatcher.cpp, and the tick right after its update step).
  bool quit_requested = false;
  std::string default_profile_folder;

  // Commands: the shortcut tables and the macro recorder.
  SettingsLookup settings_lookup;
  MacroRecording macro;
  // The Shortcut mapper's rows and selection while it is open.
  std::shared_ptr<ShortcutMapperState> shortcut_mapper;
  // The Style Configurator's working state while it is open.
  std::shared_ptr<StyleConfiguratorState> style_configurator;
  // The dialog kind whose colour button opened the colour dialog; it takes
  // the colour dialog's events (0 when none is waiting for a colour).
  int32_t colour_dialog_owner = 0;

  // Menus: the item state last sent per command number (emptied by every
  // rebuild), and the active pane and its active tab index at the last rebuild.
  std::map<uint32_t, uint32_t> menu_states;
  uint32_t menu_pane = 0;
  size_t menu_tab = 0;
  // The document names the window lists were built with, in tab order.
  std::vector<std::string> menu_window_names;
  // The version of the recent-files list the menus show.
  uint64_t menu_recent_generation = 0;
  // The file last asked of the desktop, and whether another program opens
  // it by default; the question runs off the window thread (the desktop's
  // tools take a tenth of a second), for the file named beside it.
  std::optional<std::pair<std::string, bool>> default_viewer;
  WorkerHandle<bool> default_viewer_check;
  // The desktop's tools are a shell script that starts a dozen programs: the
  // question waits for the first one-second tick, so that a start paints its
  // window without them.
  bool default_viewer_may_ask = false;
  // The programs started by Run commands, each waited for on a worker: the
  // program's name as shown and its wait status when it ends.
  struct RunningProgram {
    std::string program;
    WorkerHandle<int> ended;
  };
  std::vector<RunningProgram> run_programs;
  std::string default_viewer_asked;
  // The file-association page: the group chosen and the extensions
  // registered as last read.
  std::optional<size_t> chosen_group;
  std::vector<std::string> registered_extensions;

  // Event dispatch: the files of a drop being collected, the tab preview
  // marker, the document switcher.
  std::vector<std::string> pending_drop;
  bool preview_shown = false;
  uint64_t preview_document = 0;
  std::optional<SwitcherState> switcher;
  std::optional<TabDialogState> tab_dialog;
  DocumentListPanel document_list;

  std::string digest_algorithm = "MD5";
  // The digest dialog's input in text mode: the selection's exact bytes,
  // digested while the field still shows what it was given (its text as the
  // window gives it back, `digest_input_shown`: line ends as LF, NUL as
  // U+2400, or the note that stands for a selection too large to show).
  // Its last result when too large for its field, else empty.
  std::shared_ptr<const std::string> digest_input;
  std::string digest_input_shown;
  std::string digest_output;
  Clock::time_point created_at{};  // then the time of the last session snapshot
  bool session_changed = false;
  // Folders of extra windows, and of windows ended by a signal, whose texts
  // this window brought back at start: removed once session.json (or a new
  // copy kept at a signal) holds those texts, or at quit.
  std::vector<std::string> recovered_windows;
  // Each document brought back from one of those folders, with its folder:
  // the folder's copy keeps only those still unsaved here
  // (keep_recovered_folders_in_step).
  std::map<uint64_t, std::string> recovered_from;
  // The folder this run kept its unsaved texts in at a termination signal
  // (documents/session.h, keep_unsaved_texts_aside): a second write, once a
  // waiting handler has given the state back, replaces that copy.
  std::optional<std::string> signal_texts_folder;
  // The same outside the profile, when the profile refused the texts at the
  // signal (documents/session.h, keep_unsaved_texts_outside_profile).
  std::optional<std::string> outside_texts_folder;
  SnapshotWriter snapshot_writer;  // the periodic snapshot on its way, and the copies of its texts
  uint64_t edits_seen = 0;  // the window layer's count of insertions and deletions at the last refresh
  uint64_t edits_named = 0;  // the same count when the untitled documents were last named by their text
  // The last snapshot of session.json failed: the unsaved texts are not
  // protected (the user has been told once); and a notice (1 not protected,
  // 2 protected again) whose box waits for a tick outside every box.
  bool snapshot_failing = false;
  uint8_t snapshot_notice = 0;
  Text snapshot_failure;
  Clock::time_point started_at{};
  WatcherSlot watcher;  // the running file-watcher pass, if any

  // Editing: the texts copied, newest first (at most 30, no two equal); the
  // match-case and whole-word choices of the last Multi-select All or Next.
  std::vector<std::string> clipboard_history;
  bool multi_select_case = false;
  bool multi_select_word = false;

  // Search: the Find dialog's state, and the Go To dialog's offset mode (off:
  // line numbers).
  FindState find;
  bool goto_offset_mode = false;
  // The running find in files (at most one) and replace in files.
  std::shared_ptr<FindInFilesSlot> find_in_files;
  std::shared_ptr<ReplaceInFilesSlot> replace_in_files;

  // Marks on the visible text and the status-bar note.
  std::array<LinkCache, 2> link_cache;
  TagCache tag_cache;
  std::optional<SmartHighlightKey> smart_key;
  std::optional<StatusHint> status_hint;

  // Typing assistance.
  TypingState typing;
};

// The largest and smallest interface font sizes, in points.
int clamp_dialog_font_size(uint64_t size);

// What the choice of a language reads of the state: the profile's
// user-defined languages, the user's extension lists and the appearance.
inline LanguageContext language_context(const AppState& state) {
  LanguageContext context;
  context.user_languages = &state.user_languages.languages;
  if (!state.user_languages.default_record.name.empty())
    context.current_user_language = &state.user_languages.default_record;
  context.user_extensions = &state.settings.styles.extensions;
  context.dark = state.settings.dark;
  return context;
}

}  // namespace pellucor
