// The window layer as the logic sees it: plain functions with UTF-8 C strings
// in and out. The Qt window layer implements them (host/*.cpp); the recording
// fake (host/fake_host.cpp) implements the same functions for tests that run
// without a display. Only the UI thread calls them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/file_types.h"
#include "host/print_job.h"

namespace pellucor::host {

// ---- main window and message loop ----

// Creates the main window ("PellucorMain") with its fixed children; views 0 and 1
// are embedded in the panes. The window is not shown. Returns false when the
// window layer cannot start (no display), which ends the process.
bool create_main_window();

// Shows the main window (0), starts it in the tray (1) or keeps it hidden (2),
// starts timer 1 (55 ms) and timer 2 (1000 ms), posts the start-up call and runs
// the loop until post_quit. Tears the window down afterwards (hidden, not freed).
void run_message_loop(int32_t show_mode);

// Ends the message loop after the current event.
void post_quit();

// Sets the main window's title when it differs from the current one.
void set_main_title(const char* title);

// The main window's title as shown (copied into the host text buffer).
const char* main_title();

// ---- message boxes ----

// A modal box titled `title` with `text` and one button per line of `choices`
// (joined by "\n"), each labelled with the caller's own text. Returns the index
// of the button pressed; Escape, closing the box, and a box that cannot be
// shown return `escape_choice`, whose button is also the default one (Enter).
uint32_t show_message_box(const char* title, const char* text, const char* choices, uint32_t escape_choice);

// The default system beep.
void message_beep();

// A modal text prompt with the caller's buttons ("OK" and the cancel text);
// returns the text entered (in the host text buffer), or null when cancelled.
const char* prompt_for_text(const char* title, const char* prompt, const char* initial, const char* ok_label,
                            const char* cancel_label);

}  // namespace pellucor::host

namespace pellucor::host {

// Brings up the window system (the Qt application object) before the first
// widget is made. Idempotent. Returns false when no display can be reached.
bool start_window_system(int argc, char** argv);

// Starts the six editor views, once per process (later calls report success
// when the first one did). Returns null on success, else the error text (in
// the host text buffer).
const char* start_editor_views();

}  // namespace pellucor::host

namespace pellucor::host {

// ---- frame: tab bars, status bar, focus ----

// Tab bar of `pane`: tab >= 0 sets that tab, appending it when it is one past
// the last (name, tool tip, flags: 0x1 active, 0x2 modified, 0x4 read-only,
// 0x8 pinned, bits 4 and up the colour 1 to 5); -1 removes every tab; -2 lays
// the bar out again keeping the active tab visible. Only -2 lays out: a bar of
// N tabs is sent as -1, N tabs and one -2, and a change as the tabs it touched
// and one -2.
void tab_bar_update(uint32_t pane, int32_t tab, const char* name, const char* tip, int32_t flags);
// Removes `removed` tabs of `pane` from `at` on and puts `inserted` empty tabs
// there, set afterwards with tab_bar_update; lays nothing out.
void tab_bar_splice(uint32_t pane, int32_t at, int32_t removed, int32_t inserted);

// Text of status-bar field 0 to 5.
void set_status_field(uint32_t field, const char* text);

// Paints status-bar field 0 at once, while the UI thread is busy with long work
// (the progress of opening many files); nothing while the window is hidden.
void repaint_status_bar();

// Long work on the UI thread in sight: the first call opens a modal box over
// the main window with `text`, a bar at `permille` (0 to 1000; below 0 a bar
// that only shows it is busy) and a button labelled `cancel`; later calls
// change the text and the bar. Each call runs the events that wait (painting,
// timers, the termination signals, the box's own input; no input reaches the
// other windows). False once the person pressed the button or Escape, or the
// box was closed (as a termination signal closes every box).
bool show_work_progress(const char* text, int32_t permille, const char* cancel);
// Closes the box of show_work_progress, if it is open.
void end_work_progress();

// Makes view 0 or 1 the active view and gives it the keyboard focus.
void focus_view(int32_t view);

// The interface flags and bar flags (see src/frame_layout.h), the editor
// border width (0 to 30) and the view-edge flag; lays the frame out again.
void apply_window_chrome(uint32_t ui_flags, int32_t border, bool view_edge, uint32_t bar_flags);

// The twelve interface colours (0xRRGGBB) used in dark mode, and the follow flag.
void set_chrome_colours(const uint32_t colours[12], bool follow);

// The interface language for the texts Qt draws itself (its file dialogs,
// standard buttons and edit menus): Qt's own Spanish translation while the
// interface is Spanish, Qt's English otherwise.
void set_interface_language(bool spanish);
// The interface language last set (Spanish until it is set).
bool interface_spanish();

// Width of the left (0) or right (1) zone in 96-DPI units: a value above 0 is
// stored first; the stored width comes back.
int32_t host_size_value(uint32_t which, int32_t value);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- editor views reached by the dispatcher ----

// Sends one editor message to view 0 to 5 and returns its answer; 0 for any
// other view.
intptr_t editor_message(uint32_t view, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Runs an allowed SCI_ command (by its exact name) on view 0 to 5; false, and
// nothing sent, for any other name or view.
bool run_editor_command(uint32_t view, const char* name);

// Text insertions and deletions counted in views 0 and 1 since start.
uint64_t get_modification_count();

// Where the document of a view changed since the last call for it: the bytes
// [from, from + removed) of then are the bytes [from, from + inserted) of now.
// `whole` when that is not known (take the whole text as changed). False when
// nothing changed.
struct ChangedSpan {
  size_t from = 0, removed = 0, inserted = 0;
  bool whole = false;
};
bool take_changed_span(uint32_t view, ChangedSpan& span);

// One insertion or deletion in a watched editor document, with the bytes
// around it: `before` ends where the change is, `after` begins where the text
// after it begins (up to 260 bytes each, fewer only at the ends of the text).
// A change without `complete` was too large to keep (its texts are empty): the
// document's earlier state cannot be followed from here. A change with
// `document` 0 says that changes of every watched document were given up
// (too many waited).
struct TextChange {
  uintptr_t document = 0;
  bool inserted = false;
  bool complete = false;
  const char* text = nullptr;
  size_t text_length = 0;
  const char* before = nullptr;
  size_t before_length = 0;
  const char* after = nullptr;
  size_t after_length = 0;
};
// Starts or stops keeping the changes of an editor document (the value of
// SCI_GETDOCPOINTER), in whichever view they are made.
void watch_text_changes(uintptr_t document, bool watch);
// The oldest change kept and not yet taken; false when none waits. Its texts
// stay valid until the next call.
bool take_text_change(TextChange& change);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- open and save dialogs ----

// The documents' dialog with the file types of `options`: the Save dialog when
// `name` (the suggested name) is given, else the Open dialog. The Save dialog
// asks itself before overwriting the name typed, has the "Append extension"
// box and gives the typed name the extension of each type chosen; the Open
// dialog takes several existing files. Returns the path, or the Open dialog's
// paths joined by U+001F (in the host text buffer); null when cancelled. The
// chosen type, the box's state and the Shift flag come back in `options`.
// `folder` may be empty; one that is not a folder is ignored.
const char* show_save_dialog(const char* title, const char* folder, const char* name, FileDialogOptions& options);

// Every other choice of a file or folder. Mode 0 opens one existing file, 1
// chooses a file to save (asking before overwriting it), 2 chooses a folder, 3
// opens several existing files, 4 chooses a file to save that the caller
// never overwrites (it does not ask: the caller refuses an existing name in
// its own words); the type list is "All types" and "Text", in Spanish or
// English. A `start` naming a folder is where the dialog starts; in modes 1
// and 4 any other start fills the name field. Returns the path, or in mode 3
// the paths joined by U+001F (in the host text buffer); null when cancelled.
const char* show_open_dialog(int32_t mode, const char* title, const char* start, bool spanish);

// Where the file dialogs keep the folders they visited: in `folder` (the
// profile's), not in the desktop's shared configuration folder.
void keep_dialog_history_in(const char* folder);

}  // namespace pellucor::host


namespace pellucor::host {

// ---- printing ----

// Prints the job: with the print dialog (owned by the main window; Selection
// offered when the job has a selection, and then preselected), or on the
// default printer without one. Paginates through paginate_print_job
// (src/printing.h). Returns the number of pages printed; 0 when the dialog was
// cancelled or there is nothing to print; -1 when the printer, the fonts, the
// pagination or the drawing failed.
int32_t print_document(const PrintJob& job, bool show_dialog);

// For the pagination callback: how far one page starting at `start` reaches
// in the content rectangle (the position after the last character that fits),
// formatting at most up to `format_end`. Measures only; draws nothing.
int64_t set_print_page_fields(PrintContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int64_t start, int64_t format_end);

// For the pagination callback: the job's page list becomes a copy of `pages`.
void set_print_line_ranges(PrintContext& context, const PrintPage* pages, size_t count);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- clipboard ----

// The clipboard's text (in the host text buffer), or null when it holds none.
const char* clipboard_text();

// Replaces the clipboard's contents by the text; false when that fails.
bool set_clipboard_text(const char* text);

// Replaces the clipboard's contents by `length` bytes, which go as plain text
// up to their first NUL byte (ill-formed UTF-8 repaired). Binary: the bytes
// also exactly (NUL bytes and bytes that are not UTF-8 included) under
// "application/x-pellucor-binary", and nothing else. Otherwise: when not
// empty, the HTML under "text/html", the same HTML behind its offsets header
// (`html_format`) under the name Qt gives the "HTML Format" of other systems,
// and the RTF under "text/rtf" and "application/rtf". False, and the
// clipboard untouched, when the bytes are more than 2^31 - 1 or there is no
// clipboard.
bool set_clipboard_rich(const char* bytes, size_t length, const char* html, const char* html_format, const char* rtf,
                        bool binary);

// The bytes of one clipboard format (in a buffer of this function, valid
// until its next call), their length in `length`: 0 the plain text, or the
// exact bytes of a binary copy when the clipboard holds one; 1 the HTML; 2
// the RTF. Text other than a binary copy ends at its first NUL. Null, with
// `length` 0, when the clipboard does not hold the format.
const char* get_clipboard_rich(uint32_t format, size_t* length);

// Whether the clipboard holds a column-mode (rectangular) copy, as the
// editor views mark one ("text/x-rectangular-marker").
bool clipboard_has_column_select();

// The length in UTF-8 bytes of the text a paste would insert, counted
// without making that text.
size_t clipboard_text_bytes();

}  // namespace pellucor::host

namespace pellucor::host {

// ---- window placement ----

// The work areas of the monitors, four values each (x, y, width, height in
// screen pixels), at most `max` of them; returns how many were written.
int32_t count_monitors(int32_t* areas, int32_t max);

// The main window's normal position (x, y, width, height) and its maximised
// state; false, and nothing written, when the window has no position yet.
bool get_window_placement(int32_t area[4], bool* maximized);

// Gives the main window that normal position; a window not yet shown takes
// the maximised state when it is first shown.
void set_window_placement(int32_t x, int32_t y, int32_t width, int32_t height, bool maximized);

// Moves the main window (its frame's top-left corner) to the screen position.
void set_window_position(int32_t x, int32_t y);

// Shows the main window when hidden or minimised, raises it, makes it the
// active window and gives the active view the keyboard focus.
void bring_main_window_to_front();

// Whether the main window is on the screen: shown, and neither in the tray,
// hidden nor minimised.
bool main_window_shown();

}  // namespace pellucor::host

namespace pellucor::host {

// ---- desktop shell ----

// Shows the file selected in the desktop's file manager; when no file
// manager answers, its folder is opened with the desktop's opener
// (xdg-open), watched as open_url watches it: an opener that ends without
// opening the folder, or none that could start, raises kind 46 (its exit
// status, or -1) with b = 1.
void show_in_file_manager(const char* path);

// Opens the address in the desktop's browser when it begins with "https://"
// or "http://" (any case); any other text is ignored. The desktop's opener
// (xdg-open) is started and watched: when it ends without opening the address
// (no program for web links, or a failure), kind 46 (its exit status, or -1
// when it ended abnormally; b = 0) is raised. Without xdg-open the desktop services
// open it. False when nothing could be started for the address.
bool open_url(const char* url);

// Opens the file or folder with the desktop's default application for it;
// false when there is none or it cannot be started. A folder goes to the
// desktop's opener, watched as show_in_file_manager's: one that ends without
// showing it raises kind 46 (its exit status) with b = 1.
bool open_with_default_application(const char* path);

// Whether the desktop asks for a dark appearance: the desktop portal's
// colour scheme, else the lightness of the palette's window colour. Never
// waits: the portal's answer arrives in the background and serves the next
// call.
bool system_prefers_dark();

}  // namespace pellucor::host

namespace pellucor::host {

// ---- menus ----

// One operation of the menu builder, which keeps a stack of the menus under
// construction: 0 begins a new menu bar (the shown one stays until 5; state 1
// chooses the Spanish texts) and empties the toolbar and the stock icons, 1 opens a submenu labelled `label` in the
// innermost menu, 2 closes the innermost submenu (never the bar itself), 3
// appends the item `id` with `label`, `shortcut_text` after a tab and `state`
// (bit 0 enabled, bit 1 checked), 4 appends a separator, 5 installs the new bar
// in place of the old one, 6 begins a popup menu, 7 shows it at the mouse and
// raises the chosen item, if any, as a command after it closed, 10 adds the
// quick buttons "＋" (41001) and the "▼" drop-down at the bar's right end, 11
// appends an item to that drop-down, 12 adds the quick button "✕" (41003), 13
// checks each submenu of the Language menu (the bar's sixth menu) that holds
// `id` and unchecks the others. Choosing an item raises event kind 1 with its
// id. 8 begins the tray menu anew and 9 appends its item `id` with `label` (id
// 0 a separator); a choice in it brings the window back from the tray and
// raises the item. `shortcut_code` is passed along for information; no item
// binds a key itself (the key filter dispatches every key). A menu of the bar
// raises event kind 45 just before it opens.
void menu_host_call(uint32_t kind, uint32_t id, const char* label, uint16_t shortcut_code,
                    const char* shortcut_text, uint32_t state);

// The enabled (bit 0) and checked (bit 1) state of the items with that id,
// applied when it differs from the state last stored for the id.
void set_menu_item_state(uint32_t id, uint32_t state);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- dialogs ----
//
// Every dialog is built at run time from these calls and kept in a registry by
// its dialog kind; inside it each control is reached by its control id.
// Rectangles are in 96-DPI units. Building raises no events; afterwards a
// click of a button, check box, radio button or toggle, a choice in a
// drop-down list or list box, a move of a track bar and a choice in a menu
// button's menu raise event kind 10 (dialog kind, control or item id); Enter
// raises kind 10 with the dialog's default button (the focused push button
// when one has the focus); Escape and the close box hide the dialog and raise
// kind 18 (dialog kind, 0). A dialog is hidden, never destroyed: its controls
// keep their values after closing. Ids that are not registered are ignored.

// Creates the dialog of `kind`, or rebuilds it in place (its controls are
// destroyed; its window, position and transparency stay), with the title and
// the client size. The dialog is not shown.
void create_dialog(int32_t kind, const char* title, int32_t width, int32_t height);

// Creates one control of the dialog. Control kinds: 0 label, 1 edit, 2 push
// button, 3 check box, 4 drop-down list (text: items joined by "\n", state:
// the selected index), 5 group box, 6 list box (as 4), 7 default push button,
// 8 radio button (ids 40, 44 and 2007 start a group of their own), 9 wrapping
// label, 10 multi-line edit, 11 push-like toggle, 12 password edit, 13
// editable combo box, 14 track bar (text: "min max", default "35 255"; state:
// the position), 15 right-aligned label, 16 multi-line push button, 17 colour
// button (text: the colour as "#RRGGBB", which it shows and gives as its
// value), 18 read-only multi-line edit, 19 read-only edit, 20 menu button
// (text: the menu's items joined by "\n", whose ids are state, state + 1,
// ...). Edits named by the dialog rules (host/dialog_rules.h) also raise kind
// 10 when they take or lose the focus, with the id or its negation. Check
// boxes, radio buttons and toggles are checked when state > 0. A state below
// 0 disables the control (list boxes excepted). The Qt control carries its id
// as the property "pellucorControlId".
void create_control(int32_t kind, int32_t control_kind, int32_t id, int32_t x, int32_t y, int32_t width,
                    int32_t height, const char* text, int32_t state);

// Sets a control's value: a track bar's position, a drop-down list's selected
// index, a list box's items (none selected), a check box's, radio button's or
// toggle's checked state (the text's integer value is not 0); every other
// control's text.
void set_control_value(int32_t kind, int32_t id, const char* text);

// A control's value as text (in the host text buffer): a track bar's
// position, a list's selected index ("-1" for none), "1" or "0" for a check
// box, radio button or toggle, every other control's text. Null for an id
// that is not registered.
const char* get_control_text(int32_t kind, int32_t id);

void enable_control(int32_t kind, int32_t id, bool enabled);
void show_control(int32_t kind, int32_t id, bool visible);
// What a control that shows no text of its own (a check box beside another
// control) is called: its tooltip and the name a screen reader reads.
void set_control_name(int32_t kind, int32_t id, const char* name);

// Refills an editable combo box's list from items joined by "\n" and keeps
// the text of its edit.
void fill_combo_keep_text(int32_t kind, int32_t id, const char* items);

// Shows and activates the dialog, centred over the main window (and kept on
// its monitor's work area) when `recentre` is set or it was hidden; the
// control `focus_id` gets the focus, an edit or editable combo box with its
// text selected. Kinds 4, 17, 19 and 31 disable the main window while shown.
void show_dialog(int32_t kind, int32_t focus_id, bool recentre);

// Hides the dialog and gives the focus back to the active pane's view.
void close_dialog(int32_t kind);

// Whether the dialog exists and is shown.
bool is_dialog_open(int32_t kind);

// With start >= 0: focuses the edit (or the edit of an editable combo box)
// and selects start..end. Returns the selection afterwards, end in the high
// 32 bits and start in the low 32 bits (character counts); 0 for an id that
// is not registered.
int64_t edit_control_selection(int32_t kind, int32_t id, int32_t start, int32_t end);

// Transparency of the dialog: mode 0 opaque, 1 `alpha` (0 to 255, 255
// opaque) while the dialog is not the active window, 2 always.
void set_window_alpha(int32_t kind, int32_t mode, int32_t alpha);

// Docks the dialog into the main window (the frame lays it out beside the
// editors, the user-language dialog on the right) or makes it a tool window of
// its own again, owned by the main window. Kind 11 only; the dialog keeps its
// controls, and a shown dialog stays shown.
void dock_dialog(int32_t kind, bool docked);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- incremental search bar ----

// The incremental search bar (dialog kind 15) lives inside the main frame,
// above the status bar or, `expanded`, below the toolbar; showing and closing
// it lay the frame out again. Sets its position (the caption of its button
// 1642 becomes "˅" when expanded, "˄" otherwise) and its not-found mark,
// which colours its edit 1682.
void set_toggle_state(bool expanded, bool marked);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- docking zones ----
//
// The left and right zones each show one docked panel, with its caption, a
// close box and, from two pages on, a page strip; the bottom zone shows the
// search results in editor view 4 under its caption, with result tabs from
// two tabs on. The window layer lays the zones out itself and keeps what
// they show; a zone whose caption is empty is closed. A click on a page
// raises kind 44 (page, 0), on a caption's close box kind 44 (page, 1) for
// the left and right zones and kind 30 (14, -1) for the bottom zone, on a
// result tab kind 30 (16, tab); Enter or a double click in the right zone's
// list raises kind 44 (page, 2).

// Area 0 the left zone's list, 1 the bottom zone (its caption, the result tab
// titles as items, the selected tab), 2 the right zone's list: the caption
// and the rows (joined by "\n", none for an empty text) with the selected
// row (-1 none). The frame is laid out again.
void set_zone_content(uint32_t area, const char* title, const char* items, int32_t selected);

// The page strip of the left (0) or right (1) zone: at most five page ids
// (a longer list changes nothing), the selected id (none when not listed)
// and the length in characters of the longest page title.
void set_page_strip(uint32_t strip, const uint32_t* ids, uint32_t count, uint32_t selected, uint32_t title_length);

// Focuses the left zone's list (0), the results view (1) or the right zone's
// list (2) when it is shown.
void focus_panel(uint32_t area);

// The selected row of the right zone's list, or -1.
int32_t zone_list_selection();

// Tree rows of the zone lists, three bytes per row: depth, icon number
// (below 11) and expander (0 none, 1 collapsed, 2 expanded). Row i of the
// list's items takes tree row i: it is indented by its depth and shows its
// expander and icon; items beyond the tree rows are plain rows. Count 0
// empties them. A click on an expander raises kind 11 (8 on an expanded row,
// 9 on a collapsed one, row) in the left list and kind 28 (5 or 6, row) in
// the right one; a double click on a row of the left list raises kind 11
// (0, row).
void set_left_panel_rows(const uint8_t* rows, uint32_t count);
// The right list's tree rows while the Function List is its page, with the
// text of the Function List's search box (replaced only when it differs,
// raising nothing) and its value (shown as the pressed Sort button).
void set_function_list_rows(const uint8_t* rows, uint32_t count, const char* search, bool value);

// The second row of the left zone's header. Empty `a`: none. `a` alone: up
// to three tool buttons, the first line of `a` the tip of the rightmost; a
// click raises kind 11 (10 + n, -1), n counted from the right. `a` and `b`:
// two labels; a click raises kind 11 (2 on the first, 3 on the second,
// selected row). While the row has text A, the left list raises kind 11 for
// its keys (Enter 0, Delete 5, F2 4, Left 8, Right 9, Ctrl+Up 6, Ctrl+Down 7,
// on the selected row) and context menus (3 on a row, which it selects; 2
// on no row, or 3 on row 0 when the row has text B); with text A alone it
// raises kind 11 (13, row) when its selection changes, and the 55 ms timer
// raises kind 34 on every tick.
void set_left_panel_texts(const char* a, const char* b);

// An edit box over row `row` of the left list holding `text`, all selected;
// its end raises kind 43 (row, 1 accepted by Enter, 0 cancelled by Escape, 2
// left by a loss of focus; the text). A box already open ends as cancelled.
void begin_inline_rename(int32_t row, const char* text);
// One row of the Document List: its three cells, its tool tip (the whole
// path), its icon (0 saved, 1 unsaved, 2 read-only), its group (1 pane 0,
// 2 pane 1) and whether it is selected.
struct DocumentListItem {
  const char* name;
  const char* extension;
  const char* path;
  const char* tip;
  uint8_t image;
  int32_t group;
  uint8_t selected;
};

// The Document List as the left zone's list, under `caption`: the column
// titles (joined by "\n"), the rows, the widths of the second and third
// columns in 96-DPI units (0 leaves a column out; the first takes what the
// others leave, at least 32), the titles of the groups 1 and 2 (joined by
// "\n"; empty: the rows are not grouped), and the sort mark (the sorted
// column's number from 1, negative when descending, 0 none). An empty caption
// gives the left zone its plain list back. A click on a row without Shift or
// Ctrl, or Enter, raises kind 36 (0, row), a middle click on a row 36 (1, row),
// a header click 36 (2, column), the menu over the rows or from the keyboard
// 36 (3, 0) and over the header or no row 36 (4, 0), a double click on no row
// 36 (5, 0), a new width of column 1 or 2 36 (6 or 7, width). A click on a row
// leaves the keyboard with the list.
void show_document_list(const char* caption, const char* columns, const DocumentListItem* rows, uint32_t count,
                        int32_t width2, int32_t width3, const char* groups, int32_t sort);
// Whether row `row` of the Document List is selected.
bool document_list_row_selected(int32_t row);
// Selects the rows of the Document List shown last whose flag is set (one
// flag per row, in their order) and no others, as show_document_list does.
void select_document_list_rows(const uint8_t* selected, uint32_t count);

// The document switcher's popup in the middle of the main window: its rows
// (texts), each row's state (0 saved, 1 unsaved, 2 read-only, 3 monitored)
// and the selected row; a count of 0 hides it. While it shows, releasing
// Ctrl raises kind 32 (0, 0), a press outside it or another application
// becoming active 32 (1, 0), the wheel 32 (2, +1 towards the user, else -1),
// a press on a row 32 (3, row), and every key goes to the logic as kind 2.
void show_note_window(const char* const* texts, const uint8_t* states, int32_t count, int32_t selected);

// The tab preview window under tab `tab` of bar `pane`, holding editor view
// 5: `height` pixels of text (0 a default size), as wide as the pane view's
// text in that proportion, kept inside the frame; it never takes the focus,
// keys or clicks. Tab -1 hides it; other panes and missing tabs are ignored.
void show_tab_preview(int32_t pane, int32_t tab, int32_t height);

// While `running`, the 55 ms timer raises kind 31 on every tick.
void watch_find_progress(bool running);
// From any thread: kind 31 is raised on the window thread as soon as it is
// free, while the progress is watched (a worker's message then waits for no
// tick). Calls made before it runs are raised once.
void raise_find_progress_now();

}  // namespace pellucor::host

namespace pellucor::host {

// ---- list views of dialogs ----

// Builds or refreshes the list view (control 7001) of the dialog: its
// rectangle, `columns` column heads with their widths (96-DPI units; a
// column the user widened keeps its width on a refresh), `rows` rows of
// `columns` cells (row after row) and one selected flag per row. False when
// the dialog does not exist.
bool create_list_panel(int32_t kind, const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                       const char* const* names, const int32_t* widths, uint32_t columns, const char* const* cells,
                       const uint8_t* selected, uint32_t rows);

// Whether row `row` of the dialog's list view is selected.
bool dialog_list_row_selected(int32_t kind, int32_t row);

// Selects row `index` of a list box (control kind 6); -1 selects none.
void set_list_box_selection(int32_t kind, int32_t id, int32_t index);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- icons and the toolbar ----

// Files one icon under `id`: 1 and above a toolbar button of that command
// number with its tool tip, appended to the toolbar's buttons; 0 a toolbar
// separator; -1 to -23 the stock icon slots 0 to 22 (-1 to -3 the tab images
// saved, modified and read-only, -4 to -6 the tab buttons pin, pinned and
// close, -7 to -23 the tree and panel icons). `svg` (`length` bytes) is the
// drawing; when `theme_name` is not empty and the desktop's icon theme has an
// icon of that freedesktop name, that icon is shown instead. Nothing to show
// leaves the entry without an image. Toolbar icons are 16 pixels, 32 with the
// large-icon bar flag; the tab buttons 12, the other slots 16. The menu
// builder's operation 0 empties the toolbar and the slots.
void build_image_list(int32_t id, const char* svg, uint64_t length, const char* theme_name, const char* tip);

// ---- fonts and system probes ----

// The desktop's accent colour (0xRRGGBB) made to stand out on a light or a
// dark interface.
uint32_t get_accent_colour(bool dark);

// The installed font families, each followed by "\n" (in the host text buffer).
const char* enum_font_families();

// The font of the dialogs' controls made next: `face` at `points` (a face the
// system does not have, and the Windows dialog aliases, give the desktop's
// interface font; a monospaced face of Windows gives the system's face for
// that name, a monospaced one).
void create_ui_fonts(const char* face, int32_t points);

// Reads the system's font configuration (its files and font caches) ahead of
// the first font the window needs. Safe on any thread, at any time: the first
// font waits for a reading already under way instead of making its own.
void load_font_configuration();

// Begins connecting the desktop's session bus on a thread of its own: the
// first parts of the window wait for it (the screen reader's bridge, the menu
// bar's question for a global menu), a few milliseconds, more where the bus
// has to be started for the display. Called on the window thread, also before
// the Qt application.
void connect_session_bus();

// The character the current keyboard layout gives the unshifted key of a
// virtual-key code, 0 when none.
uint32_t map_virtual_key(uint32_t key);

}  // namespace pellucor::host

namespace pellucor::host {

// ---- file associations ----

// The MIME type the desktop's shared database gives a file name extension
// (".c" gives "text/x-csrc"), in the host text buffer; null when it knows none.
const char* mime_type_of_extension(const char* extension);

// Whether the desktop opens the file with another program than this one by
// default (xdg-mime names another desktop entry).
bool has_other_default_viewer(const char* path);

}  // namespace pellucor::host
