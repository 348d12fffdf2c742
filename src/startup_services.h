// The document services of start-up, the tick and the quit: each calls the
// documents module, which works on the editor views.
#pragma once

#include <cstdint>
#include <string>

#include "src/command_line.h"
#include "src/result.h"

namespace pellucor {
struct AppState;
}

namespace pellucor::seams {

// Session restore and what the command line names.
void load_session(AppState& state, const std::string& session_file);
// The unsaved texts of extra windows that ended without quitting.
void recover_extra_window_texts(AppState& state);
void open_from_arguments(AppState& state, const Args& args);

// A new empty document in the active pane.
void new_document(AppState& state);

// The title, status-bar parts and tab entries after a change.
void refresh_status_bar(AppState& state);

// The session snapshot with unsaved contents, and the plain session file.
Status save_session(AppState& state, const std::string& path);
Status save_session_file(AppState& state, const std::string& path);

// Asks whether to save the changes of one document; false when cancelled.
bool confirm_save_changes(AppState& state, uint64_t document);

// The file-change watcher: reports of the last pass, then the next pass.
void handle_file_change_reports(AppState& state);
void start_next_watch_pass(AppState& state);

// Equal left and right text margins of the active view: its width / divisor.
void center_text(AppState& state, uint32_t divisor);

}  // namespace pellucor::seams
