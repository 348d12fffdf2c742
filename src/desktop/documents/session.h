// The session: the snapshot written to session.json (with the unsaved texts,
// or files only), restoring it, and session XML files.
// Talks to the editor views (see src/desktop/documents/documents.h).
#pragma once

#include <string>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/result.h"
#include "src/session_records.h"
#include "src/session_xml.h"

namespace pellucor {

// The snapshot of the window; with full, the text of every document that
// differs from its file; without it, the documents with a file only.
session::Snapshot build_session_snapshot(AppState& state, bool full);
Status save_session(AppState& state, const std::string& path);
Status save_session_file(AppState& state, const std::string& path);

// The periodic snapshot of the tick: what save_session writes, with the texts
// copied here and the file written by the snapshot worker (snapshot_writer.h);
// nothing while one is on its way (its outcome: snapshot_place.h). A text of
// many megabytes first has its copy's memory made ready by the worker, and the
// snapshot starts at a later call. The session-changed flag is cleared at the
// start.
void start_session_snapshot(AppState& state, const std::string& path);

// The owner of a profile, at start: the unsaved texts of extra windows that
// ended without quitting (a signal, a crash, a logout) come back as tabs, and
// a box says which and from where. Their folders go once session.json holds
// the texts (save_session) or at quit (snapshot_place.h).
void recover_extra_window_texts(AppState& state);
// The same for the texts kept at a signal by windows that kept no session
// (keep_unsaved_texts_aside), and then for those kept outside the profile
// when it refused them (keep_unsaved_texts_outside_profile), each with a box
// that says so. A kept text that a tab already shows on the same file, as
// restored from session.json, is not brought back twice.
void recover_texts_kept_at_signal(AppState& state);
// A termination signal ends a window that keeps no session snapshot (the
// session off, -nosession, or a session.json it could not use), and no one
// is there to answer the questions of a quit: the unsaved texts are written
// to a new folder of the profile (instance.h, kSignalTextsFolder), where the
// next start of the profile finds them. Nothing is written when no text is
// unsaved.
Status keep_unsaved_texts_aside(AppState& state);
// The same when the profile refused them at the signal (a full disk, a
// folder or file system that takes no writes): they go to a folder of this
// user outside the profile that names the profile (texts_outside_profile.h),
// kept in state.outside_texts_folder; nothing is written, and no folder is
// left, when no text is unsaved or the write fails. The next start of the
// profile offers them back (recover_texts_kept_at_signal).
Status keep_unsaved_texts_outside_profile(AppState& state);
// The profile took the texts after all: that folder goes.
void forget_texts_outside_profile(AppState& state);
// The copies texts were brought back from follow what becomes of them: a
// folder's copy is written again with only its texts still unsaved here
// once one of them is saved, closed or reloaded from its file, and the
// folder goes when none is left. Called after each of those.
void keep_recovered_folders_in_step(AppState& state);

// Loads a session file (JSON snapshot or XML); true when something was
// restored (XML: when every entry was opened).
bool load_session(AppState& state, const std::string& path);
// The profile's own session.json could not be used (an unreadable text, given
// as `error`, or an unsupported version): it is moved aside under a new name
// and the user is told where; when it cannot be moved it is protected for the
// rest of the run.
void keep_own_session_aside(AppState& state, const std::string& path, const std::optional<std::string>& error);
// Rebuilds documents and tabs from a snapshot read from `path`.
bool restore_session_snapshot(AppState& state, const session::Snapshot& snapshot, bool own_file);
// The same with the kept texts still in the text of session.json; a text the
// editor has no room for gets no tab, and its name is added to `no_room`.
bool restore_session_snapshot(AppState& state, const session::SnapshotInPlace& snapshot, bool own_file,
                              std::vector<std::string>& no_room);

SessionXml build_session_xml(AppState& state);
Status save_session_xml(AppState& state, const std::string& path);
bool restore_session_xml(AppState& state, const std::string& path);

}  // namespace pellucor
