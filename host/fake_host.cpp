/*
 * Stands in for the main window, editor views, file dialogs and printer with plain records in
 * function-local statics. Calls are logged or stored, and answers come from queues, maps or fields
 * that a test fills first, with a fallback when nothing is queued. String answers share
 * FakeHost::text_buffer, so a caller must copy a result before the next call that writes it. The
 * during_call hook lets a test run code in the middle of post_quit and show_message_box.
 */
#include "host/fake_host.h"

#include <algorithm>

#include "host/host.h"
#include "host/tab_row_splice.h"

namespace pellucor::host {

FakeHost& fake_host() {
  static FakeHost fake;
  return fake;
}

// Assigning a fresh FakeHost also empties the answer queues and removes the during_call hook.
// Views, file dialogs, printer, dialogs and clipboard have statics of their own and keep their
// state.
void reset_fake_host() { fake_host() = FakeHost{}; }

bool start_window_system(int, char**) { return fake_host().window_system = true; }

const char* start_editor_views() {
  fake_host().views_started = true;
  return nullptr;
}

bool create_main_window() { return fake_host().main_window = true; }

void run_message_loop(int32_t show_mode) { fake_host().loops.push_back(show_mode); }

void post_quit() {
  // The count goes up before the hook runs, so the hook already sees this quit.
  ++fake_host().quit_posts;
  if (fake_host().during_call) fake_host().during_call();
}

void set_main_title(const char* title) { fake_host().title = title ? title : ""; }

const char* main_title() {
  fake_host().text_buffer = fake_host().title;
  return fake_host().text_buffer.c_str();
}

uint32_t show_message_box(const char* title, const char* text, const char* choices, uint32_t escape_choice) {
  FakeHost& f = fake_host();
  f.boxes.push_back({title ? title : "", text ? text : "", choices ? choices : "", escape_choice});
  // The box is recorded before the hook and the answers are read after it, so the hook can inspect
  // the box and still queue its answer.
  if (f.during_call) f.during_call();
  if (f.box_answers.empty()) return escape_choice;
  uint32_t answer = f.box_answers.front();
  f.box_answers.pop_front();
  return answer;
}

void message_beep() { ++fake_host().beeps; }

const char* prompt_for_text(const char*, const char*, const char*, const char*, const char*) {
  FakeHost& f = fake_host();
  // Null comes back in two cases: nothing is queued, or the next entry is an empty optional, which
  // is used up. The second lets a test cancel one prompt and answer a later one.
  if (f.prompt_answers.empty()) return nullptr;
  auto answer = f.prompt_answers.front();
  f.prompt_answers.pop_front();
  if (!answer) return nullptr;
  f.text_buffer = *answer;
  return f.text_buffer.c_str();
}

}  // namespace pellucor::host

namespace pellucor::host {

void tab_bar_update(uint32_t pane, int32_t tab, const char* name, const char* tip, int32_t flags) {
  if (pane > 1) return;
  FakeHost& f = fake_host();
  if (tab >= 0) {
    auto& tabs = f.tabs[pane];
    // Tabs may be replaced or added at the end, but not leave a gap: with 2 tabs, index 1
    // replaces, 2 appends and 3 is ignored.
    if (static_cast<size_t>(tab) > tabs.size()) return;
    if (static_cast<size_t>(tab) == tabs.size()) tabs.emplace_back();
    tabs[static_cast<size_t>(tab)] = {name ? name : "", tip ? tip : "", flags};
  } else if (tab == -2) {
    ++f.tab_layouts[pane];
  } else {
    f.tabs[pane].clear();
  }
}

void tab_bar_splice(uint32_t pane, int32_t at, int32_t removed, int32_t inserted) {
  if (pane <= 1) splice_tab_rows(fake_host().tabs[pane], at, removed, inserted);
}

void set_status_field(uint32_t field, const char* text) {
  if (field < 6) fake_host().status[field] = text ? text : "";
}

void repaint_status_bar() { fake_host().status_repaints.push_back(fake_host().status[0]); }

bool show_work_progress(const char* text, int32_t, const char*) {
  FakeHost& f = fake_host();
  f.work_progress.push_back(text ? text : "");
  if (f.work_progress_cancel_after < 0) return true;
  // The comparison uses the value before the decrement. Starting from 2, the calls answer true,
  // true, false and leave -1, so later calls answer true again through the test above.
  return f.work_progress_cancel_after-- > 0;
}

void end_work_progress() { ++fake_host().work_progress_ends; }

void focus_view(int32_t view) { fake_host().focused_view = view; }

void apply_window_chrome(uint32_t ui_flags, int32_t border, bool view_edge, uint32_t bar_flags) {
  FakeHost& f = fake_host();
  f.ui_flags = ui_flags;
  f.border = border;
  f.view_edge = view_edge;
  f.bar_flags = bar_flags;
}

int32_t host_size_value(uint32_t which, int32_t value) {
  if (which > 1) return 0;
  // Only a positive value is stored, so a call with 0 or less reads the current width without
  // changing it.
  if (value > 0) fake_host().zone_widths[which] = value;
  return fake_host().zone_widths[which];
}

void set_chrome_colours(const uint32_t colours[12], bool follow) {
  for (int i = 0; i < 12; ++i) fake_host().colours[i] = colours[i];
  fake_host().follow = follow;
}

void set_interface_language(bool spanish) { fake_host().qt_spanish = spanish; }
bool interface_spanish() { return fake_host().qt_spanish; }

}  // namespace pellucor::host

namespace pellucor::host {

FakeViews& fake_views() {
  static FakeViews views;
  return views;
}

intptr_t editor_message(uint32_t view, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (view >= 6) return 0;
  FakeViews& f = fake_views();
  // The message is logged before the lookup, so unanswered ones are recorded too. The answer
  // depends on view and message alone, not on wparam or lparam.
  f.messages.push_back({view, message, wparam, lparam});
  auto it = f.answers.find({view, message});
  return it == f.answers.end() ? 0 : it->second;
}

bool run_editor_command(uint32_t view, const char* name) {
  if (view >= 6 || !name) return false;
  std::string text(name);
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
  // Names without the prefix are refused and not logged.
  if (text.rfind("SCI_", 0) != 0) return false;
  fake_views().commands.emplace_back(view, std::move(text));
  return true;
}

uint64_t get_modification_count() { return fake_views().modifications; }

bool take_changed_span(uint32_t, ChangedSpan& span) {
  // One counter serves all views, as the view argument is ignored: after a change the first caller
  // gets true and the next gets false until modifications differs again. Being a static here, it
  // outlives a reset of FakeViews.
  static uint64_t seen = 0;
  if (fake_views().modifications == seen) return false;
  seen = fake_views().modifications;
  span = ChangedSpan{0, 0, 0, true};
  return true;
}

void watch_text_changes(uintptr_t document, bool watch) {
  if (watch) fake_views().watched.insert(document);
  else fake_views().watched.erase(document);
}

bool take_text_change(TextChange& change) {
  FakeViews& f = fake_views();
  if (f.text_changes.empty()) return false;
  change = f.text_changes.front();
  f.text_changes.pop_front();
  return true;
}

}  // namespace pellucor::host

namespace pellucor::host {

FakeFileDialogs& fake_file_dialogs() {
  static FakeFileDialogs dialogs;
  return dialogs;
}

namespace {
// The reference points into the calls vector, so the caller must finish filling it in before
// another dialog is recorded, which may move the elements.
FakeFileDialogs::Call& record_dialog(const char* title, const char* folder, const char* name) {
  FakeFileDialogs& f = fake_file_dialogs();
  FakeFileDialogs::Call call;
  call.title = title ? title : "";
  call.folder = folder ? folder : "";
  call.name = name ? name : "";
  return f.calls.emplace_back(std::move(call));
}

const char* fake_dialog_answer() {
  FakeFileDialogs& f = fake_file_dialogs();
  if (f.answers.empty()) return nullptr;
  auto answer = f.answers.front();
  f.answers.pop_front();
  if (!answer) return nullptr;
  fake_host().text_buffer = *answer;
  return fake_host().text_buffer.c_str();
}
}  // namespace

const char* show_save_dialog(const char* title, const char* folder, const char* name, FileDialogOptions& options) {
  FakeFileDialogs::Call& call = record_dialog(title, folder, name);
  // A null name marks a call without a suggested name; the stored name is empty both for null and
  // for "", so this flag keeps them apart.
  call.save = name != nullptr;
  call.spanish = options.spanish;
  for (int32_t i = 0; i < options.count; ++i)
    call.types.push_back({options.types[i].label, options.types[i].pattern, options.types[i].extension});
  call.restore_index = options.restore_index;
  call.type_index = options.type_index;
  call.append_extension = options.append_extension;
  call.show_shift_hint = options.show_shift_hint;
  FakeFileDialogs& f = fake_file_dialogs();
  // The options were copied into the call above, before an outcome overwrites them, so the record
  // shows what the caller passed in. With no outcome queued, the options stay as given.
  if (!f.outcomes.empty()) {
    options.type_index = f.outcomes.front().type_index;
    options.append_extension = f.outcomes.front().append_extension;
    options.open_copy = f.outcomes.front().open_copy;
    f.outcomes.pop_front();
  }
  const char* answer = fake_dialog_answer();
  // A cancelled dialog cannot ask for a copy to be opened, so a queued open_copy is cleared. The
  // type index and extension flag from the outcome remain.
  if (!answer) options.open_copy = false;
  return answer;
}

const char* show_open_dialog(int32_t mode, const char* title, const char* start, bool spanish) {
  FakeFileDialogs::Call& call = record_dialog(title, start, nullptr);
  call.mode = mode;
  call.spanish = spanish;
  return fake_dialog_answer();
}

}  // namespace pellucor::host

namespace pellucor::host {

void keep_dialog_history_in(const char* folder) { fake_file_dialogs().history_folder = folder ? folder : ""; }

}  // namespace pellucor::host

namespace pellucor::host {

FakePrinter& fake_printer() {
  static FakePrinter printer;
  return printer;
}

int32_t print_document(const PrintJob& job, bool show_dialog) {
  fake_printer().jobs.push_back({job.document_name ? job.document_name : "", show_dialog});
  return fake_printer().answer;
}

int64_t set_print_page_fields(PrintContext&, int32_t left, int32_t top, int32_t right, int32_t bottom, int64_t start,
                              int64_t format_end) {
  FakePrinter& f = fake_printer();
  f.measures.push_back({left, top, right, bottom, start, format_end});
  // Without a reach function a page ends one character after its start, so a text of 3 characters
  // starting at 0 is measured as 0 to 1, 1 to 2 and 2 to 3.
  return f.reach ? f.reach(start, format_end) : start + 1;
}

void set_print_line_ranges(PrintContext& context, const PrintPage* pages, size_t count) {
  // The pages of the last call replace earlier ones, while the counter adds up, so a test can
  // notice a repeated hand-over.
  context.pages.assign(pages, pages + count);
  ++context.line_range_calls;
}

}  // namespace pellucor::host
