// Watching the files of the open documents: the watch list of each pass, the
// handling of the watcher's change reports (reload, ask, or mark the file as
// deleted) and the common last step of every reload.
//
// These functions work on the editor views; the once-a-second tick calls
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/storage.h"

namespace pellucor {

// The entries of the next pass, in ascending document id order.
std::vector<WatchedEntry> build_watch_list(AppState& state);
// Starts a pass when none is running.
void start_next_watch_pass(AppState& state);
// Takes the reports that have arrived and handles each in order.
void handle_file_change_reports(AppState& state);
void handle_watch_report(AppState& state, const WatchReport& report);

// Puts freshly read contents into the document and every view showing it:
// each view keeps its place, or with go_to_end shows the last line.
void refresh_monitored_file(AppState& state, uint64_t id, const LoadedFile& loaded, std::optional<FileStamp> stamp,
                            bool go_to_end);
// Reads the document's file again (in `encoding`, or detecting it; up to
// `limit` bytes) and refreshes it so: a UTF-8 file goes into a new editor
// document block by block, any other is read whole. Shows why and changes
// nothing when the file cannot be read.
bool reload_document_file(AppState& state, uint64_t id, std::optional<Encoding> encoding,
                          std::optional<uint64_t> limit, std::optional<FileStamp> stamp, bool go_to_end);

}  // namespace pellucor
