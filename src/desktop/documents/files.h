// Saving documents, the save question and the File menu's commands.
// Talks to the editor views (see src/desktop/documents/documents.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/desktop/app_state.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/file_io.h"
#include "src/result.h"

namespace pellucor {

// Saves the active document of the active pane: over its file (neither flag),
// through the Save As dialog, or a copy. True when a file was written.
bool save_document(AppState& state, bool save_as, bool copy);
// Saves the active document to `target` as Save As would after its dialog
// (open_copy: open the copy afterwards; extended: the dialog's type added the
// extension to the name typed, so an existing target is asked about first).
bool save_document_to(AppState& state, const std::string& target, bool copy, bool open_copy, bool extended = false);

// The Open dialog (`save` false), the Save As dialog, or the Save a Copy As
// dialog (`save` and `copy`) for the active document, with the file types and
// the document's language preselected.
SaveDialogResult save_document_as(AppState& state, bool save, bool copy);

// The save question for the document's unsaved changes: true to go on.
bool confirm_save_changes_for(AppState& state, uint64_t document);

void open_with_dialog(AppState& state);
std::optional<std::string> dialog_start_folder(const AppState& state, const Document* document);
// Whether a save to `target` would overwrite a version of the document's own
// file it has not read: a detached state with a file there, a file that
// cannot be read, or one whose bytes differ. A file gone from disk is not.
bool target_changed_on_disk(const std::string& target, const DiskState& state);
void remember_saved_path(AppState& state, const std::string& path);

// The File menu: the command name after "IDM_FILE_".
void handle_file_command(AppState& state, std::string_view rest);
void save_all(AppState& state);
// CLOSEALL and its variants ("CLOSEALL_BUT_CURRENT", ...).
void close_several(AppState& state, std::string_view variant);
void rename_document_file(AppState& state);
void move_to_recycle_bin(AppState& state);
Status set_file_read_only(AppState& state);
Status open_in_new_instance(AppState& state, const std::string& session_file);

}  // namespace pellucor
