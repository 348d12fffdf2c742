// The recording fake of the window layer: tests of the logic run against it
// without a display. It records every call and answers message boxes and
// prompts from queues the test fills.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/print_job.h"

namespace pellucor::host {

struct MessageBoxCall {
  std::string title;
  std::string text;
  std::string choices;
  uint32_t escape_choice = 0;
};

struct FakeHost {
  bool window_system = false;
  bool views_started = false;
  bool main_window = false;
  std::vector<int32_t> loops;  // show mode of each run_message_loop
  int quit_posts = 0;
  int beeps = 0;
  std::string title = "Pellucor";
  std::vector<MessageBoxCall> boxes;
  std::deque<uint32_t> box_answers;  // empty: the box is escaped
  std::deque<std::optional<std::string>> prompt_answers;  // empty: cancelled
  std::string text_buffer;
  struct TabRow {
    std::string name, tip;
    int32_t flags = 0;
  };
  std::array<std::vector<TabRow>, 2> tabs;
  std::array<int, 2> tab_layouts{};  // tab_bar_update(-2) calls
  std::array<std::string, 6> status;
  bool qt_spanish = false;  // the last set_interface_language
  std::vector<std::string> status_repaints;  // field 0 at each repaint_status_bar
  std::vector<std::string> work_progress;  // the text of each show_work_progress
  int work_progress_ends = 0;
  // How many calls of show_work_progress answer true before one answers false
  // (as the person pressing Cancel); -1 never.
  int work_progress_cancel_after = -1;
  int32_t focused_view = -1;
  uint32_t ui_flags = 0, bar_flags = 0;
  int32_t border = 0;
  bool view_edge = false;
  std::array<uint32_t, 12> colours{};
  bool follow = false;
  std::array<int32_t, 2> zone_widths{200, 200};
  // Runs inside post_quit and show_message_box, as the window layer would run
  // other events while a handler waits on it.
  std::function<void()> during_call;
};

FakeHost& fake_host();
void reset_fake_host();

}  // namespace pellucor::host

namespace pellucor::host {

// The editor views as the dispatcher sees them in tests: every message and
// named command is recorded; messages are answered from `answers` (0 when the
// message has no answer there).
struct FakeViews {
  struct Message {
    uint32_t view = 0, message = 0;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> messages;
  std::vector<std::pair<uint32_t, std::string>> commands;  // (view, SCI_ name)
  std::map<std::pair<uint32_t, uint32_t>, intptr_t> answers;  // (view, message) -> answer
  uint64_t modifications = 0;
  std::set<uintptr_t> watched;        // documents whose text changes are kept
  std::deque<TextChange> text_changes;  // handed out by take_text_change, oldest first
};

FakeViews& fake_views();

}  // namespace pellucor::host

namespace pellucor::host {

// Open and save dialogs in tests: each call is recorded with what it was
// given and answered from `answers` (empty: cancelled). The documents'
// dialog writes the next of `outcomes` into its options, when one is queued.
struct FakeFileDialogs {
  struct Type {
    std::string label, pattern, extension;
    bool operator==(const Type&) const = default;
  };
  struct Call {
    std::string title, folder, name;
    int32_t mode = -1;  // show_open_dialog's mode; -1 for show_save_dialog
    bool save = false;  // show_save_dialog with a suggested name
    bool spanish = false;
    std::vector<Type> types;
    int32_t restore_index = 0, type_index = 0;
    bool append_extension = false, show_shift_hint = false;
  };
  struct Outcome {
    int32_t type_index = 0;
    bool append_extension = true;
    bool open_copy = false;
  };
  std::vector<Call> calls;
  std::deque<std::optional<std::string>> answers;
  std::deque<Outcome> outcomes;
  std::string history_folder;  // keep_dialog_history_in's
};

FakeFileDialogs& fake_file_dialogs();

}  // namespace pellucor::host

namespace pellucor::host {

// The clipboard in tests: absent, or the text it holds.
std::optional<std::string>& fake_clipboard();

// The clipboard's other formats in tests (set_clipboard_text empties them):
// the exact bytes of a binary copy, the HTML (also with its offsets header)
// and RTF parts, and the column mark the editor views would put on a
// rectangular copy.
struct FakeClipboardFormats {
  std::optional<std::string> binary, html, html_format, rtf;
  bool column = false;
};
FakeClipboardFormats& fake_clipboard_formats();

}  // namespace pellucor::host

namespace pellucor::host {

// The fake's print context: the page list the pagination handed over.
struct PrintContext {
  std::vector<PrintPage> pages;
  int line_range_calls = 0;
};

// Printing in tests: print_document records the job's name and dialog flag
// and answers `answer`; set_print_page_fields records each measure and
// answers from `reach` (null: one character per page).
struct FakePrinter {
  struct Job {
    std::string document_name;
    bool dialog = false;
  };
  std::vector<Job> jobs;
  int32_t answer = 0;
  struct Measure {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t start = 0, format_end = 0;
  };
  std::vector<Measure> measures;
  std::function<int64_t(int64_t start, int64_t format_end)> reach;
};

FakePrinter& fake_printer();

}  // namespace pellucor::host

namespace pellucor::host {

// Window placement in tests: the monitors reported, and the placement set or
// read (absent until one is set or given).
struct FakePlacement {
  std::vector<std::array<int32_t, 4>> monitors{{0, 0, 1920, 1040}};
  std::optional<std::array<int32_t, 4>> area;
  bool maximized = false;
  int sets = 0;
  int raises = 0;  // bring_main_window_to_front calls
  bool shown = true;  // main_window_shown; bring_main_window_to_front sets it
};
FakePlacement& fake_placement();

}  // namespace pellucor::host

namespace pellucor::host {

// The paths given to show_in_file_manager, in order.
std::vector<std::string>& fake_shown_in_file_manager();
// The answer of system_prefers_dark.
bool& fake_prefers_dark();
// Addresses handed to open_url, and paths to open_with_default_application
// (which answers fake_default_application_works).
std::vector<std::string>& fake_opened_urls();
std::vector<std::string>& fake_opened_with_default_application();
bool& fake_default_application_works();

}  // namespace pellucor::host

namespace pellucor::host {

// Menus in tests: every menu operation in order, every item state sent, and
// the last state stored per id (by operations 3 and 11 outside popups, and by
// set_menu_item_state).
struct FakeMenus {
  struct Call {
    uint32_t kind = 0, id = 0;
    std::string label;
    uint16_t code = 0;
    std::string shortcut;
    uint32_t state = 0;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  std::vector<std::pair<uint32_t, uint32_t>> state_calls;  // set_menu_item_state (id, state)
  std::map<uint32_t, uint32_t> states;
  bool in_popup = false;  // between operations 6 and 7
};
FakeMenus& fake_menus();

}  // namespace pellucor::host

namespace pellucor::host {

// Dialogs in tests: the registry as the logic built it. Each control keeps its
// value as get_control_text gives it back ("1"/"0" for check boxes, radio
// buttons and toggles, the selected index of lists, the position of track
// bars, the text of the rest) and its list items.
struct FakeDialogs {
  struct Control {
    int32_t kind = 0;  // control kind
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::string value;
    std::vector<std::string> items;
    int32_t state = 0;
    int32_t group = -1;  // radio buttons
    bool enabled = true, visible = true;
    std::string name;  // set_control_name
  };
  struct Dialog {
    std::string title;
    int32_t width = 0, height = 0;
    bool open = false;
    int builds = 0, shows = 0;
    int32_t focus = 0;  // control focused by the last show_dialog
    bool recentred = false;
    int32_t default_id = 0;
    int32_t alpha_mode = 0, alpha = 255;
    bool docked = false;
    std::map<int32_t, Control> controls;
    std::vector<int32_t> order;  // ids in creation order (id 0 included)
  };
  std::map<int32_t, Dialog> dialogs;
  // set_toggle_state: the search bar at the top, its not-found mark.
  bool bar_top = false, bar_not_found = false;

  // What a click changes before the click's event is raised: a check box or
  // toggle flips, a radio button is checked and the others of its group
  // cleared.
  void press(int32_t kind, int32_t id);
  // The value of a control, or null when it does not exist.
  const std::string* value(int32_t kind, int32_t id) const;
};
FakeDialogs& fake_dialogs();

}  // namespace pellucor::host
