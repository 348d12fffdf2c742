/*
 * Passes each call straight on to a function outside this namespace, so that callers need only the
 * small header, where AppState is just declared, and not the desktop headers included here.
 * Nothing is kept between calls: the caller's state goes through by reference, and a Status or
 * bool result comes back unaltered.
 */
#include "src/startup_services.h"

#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/monitor.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/frame/view_commands.h"

namespace pellucor::seams {

// The qualifier is needed: a bare load_session would also find this wrapper, making the call
// ambiguous or endlessly recursive.
void load_session(AppState& state, const std::string& session_file) { pellucor::load_session(state, session_file); }
void recover_extra_window_texts(AppState& state) { pellucor::recover_extra_window_texts(state); }
void open_from_arguments(AppState& state, const Args& args) { pellucor::open_from_arguments(state, args); }

void new_document(AppState& state) { pellucor::new_document(state); }

void refresh_status_bar(AppState& state) { pellucor::refresh_status_bar(state); }

Status save_session(AppState& state, const std::string& path) { return pellucor::save_session(state, path); }
Status save_session_file(AppState& state, const std::string& path) { return pellucor::save_session_file(state, path); }
// This target has a name of its own, so no qualifier is needed.
bool confirm_save_changes(AppState& state, uint64_t document) { return confirm_save_changes_for(state, document); }

void handle_file_change_reports(AppState& state) { pellucor::handle_file_change_reports(state); }
void start_next_watch_pass(AppState& state) { pellucor::start_next_watch_pass(state); }
void center_text(AppState& state, uint32_t divisor) { pellucor::center_text(state, divisor); }

}  // namespace pellucor::seams
