// Find in files on the UI thread's side: the job from the Find dialog (or
// from "Find in search results"), the worker that runs the scan, the progress
// window (dialog kind 18) with its counts and Cancel, the answers to the
// worker's requests for the text of open documents, and the hand-over of the
// finished search to the results panel. At most one runs at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/scanner.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kFindProgressDialogKind = 18;

// A search that ends sooner than this never shows the progress window: it
// would only flash over the dialog.
inline constexpr std::chrono::milliseconds kFindProgressWindowDelay{200};

struct FindInFilesSlot {
  std::unique_ptr<FindInFilesWorker> worker;
  bool files_scope = false;
  std::chrono::steady_clock::time_point started;
  bool progress_shown = false;
};

// The open documents as the scan takes them, in document-id order: a
// document with a file unless `ignore_unsaved` is on (its path canonical, as
// the folder walk lists files), one without a file only for the Files scope.
std::vector<FileTarget> open_document_targets(AppState& state, bool files_scope);

// Starts the scan (a running one is dropped first); the progress window
// shows once it has run for kFindProgressWindowDelay. The error text when
// the worker cannot start. `matcher`: the group's query compiled, when the
// starter has it.
Status start_find_in_files(AppState& state, SearchGroup group, SearchScope scope,
                           std::optional<SearchMatcher> matcher = std::nullopt);

// On every progress event: answers a text request, shows the progress
// window when it is due and the counts, or takes the outcome.
void poll_find_in_files(AppState& state);

// Stops the running search, closes the progress window and says so.
void cancel_find_in_files(AppState& state);
// Drops the running search without a word (a new search replaces it).
void cancel_find_in_files_quietly(AppState& state);

bool find_in_files_running(const AppState& state);

// The progress window (dialog kind 18) of find and replace in files: opened
// with its title, its two lines, closed; and the 55 ms progress events kept
// on while either runs.
void open_progress_window(AppState& state, std::string_view title);
void set_progress_lines(std::string_view counts, std::string_view current);
void close_progress_window();
void update_progress_timer(const AppState& state);

// The Cancel button of the progress window and its close box.
void cancel_background_search(AppState& state);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_find_progress_events();


// The files of the panels that the Find in Projects options tick, taken by
// the dialog's filters, in panel order, each path once and at most `limit`;
// the filters' own error.
Result<std::vector<std::string>> project_files(const AppState& state, std::string_view filter_text, size_t limit);
// The files Find in Projects searches (its scan reports a filter's error).
std::vector<std::string> project_search_files(const AppState& state, std::string_view filter_text);

}  // namespace pellucor
