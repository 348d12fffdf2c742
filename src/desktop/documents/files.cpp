// Saving documents (Save, Save As, Save a Copy, Save All), the save question, and the File
// menu's commands on files: close, rename, move to the trash, read-only, open in.
#include "src/desktop/documents/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/documents/printing.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_types.h"
#include "src/instance.h"
#include "src/languages.h"
#include "src/profile_import.h"
#include "src/storage.h"
#include "src/trash.h"
#include "src/workspace.h"

namespace pellucor {

namespace {

// Only the value 2 forbids saving. Commands that write, rename or trash a file, or change its
// attribute, ask this before they touch the disk.
bool saving_disabled(const AppState& state) { return state.full_read_only == 2; }

// The path a save writes: the canonical path of an existing file, else the
// chosen name in the canonical form of its folder (so that a file deleted
// meanwhile is still recognised as the document's own), else as chosen.
std::string resolved_save_target(const std::string& chosen) {
  if (auto canonical = canonical_path(chosen)) return *canonical;
  const std::string name = file_name_of_path(chosen), folder = folder_of_path(chosen);
  if (name.empty() || folder.empty()) return chosen;
  auto canonical_folder = canonical_path(folder);
  if (!canonical_folder) return chosen;
  // The root already ends in a slash, so "a.txt" in "/" gives "/a.txt" and not "//a.txt".
  return *canonical_folder == "/" ? "/" + name : *canonical_folder + "/" + name;
}

bool is_folder(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as one. An empty path, or one that
  // can't be examined, does not.
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Both save paths show this when copying the text out of the view runs out of memory. That copy is
// made before the disk is touched, which is why the message can say that nothing was written.
Failure no_room_to_save() {
  return failure("No hay memoria suficiente para guardar este texto. No se ha escrito nada.",
                 "There is not enough memory to save this text. Nothing was written.");
}

Failure not_the_loaded_text() {
  return failure("El editor no tiene el texto de este archivo: está vacío sin que se haya borrado nada. No se ha "
                 "escrito nada; vuelva a abrir el archivo.",
                 "The editor does not hold this file's text: it is empty though nothing was deleted. Nothing was "
                 "written; open the file again.");
}

// Whether the view's text can be the document's own: an empty text over a
// file that was not empty is, only when something the user did emptied it
// (an edit, a kept text of the session, another encoding).
bool holds_its_text(const Document& document, ViewId view, std::string_view text) {
  // An empty text needs a reason only when the file was last known to hold something. A non-empty
  // text, a document without a file and a file whose recorded hash is that of zero bytes all pass
  // without asking the view.
  if (!text.empty() || !document.disk || document.disk->sha256 == sha256_of_bytes({})) return true;
  return get_modify(view) || record_unsaved(document);
}

// After a save that bound the document to `path` with `disk`.
void after_save(AppState& state, uint64_t id, const DiskState& disk, bool save_as, bool dialog) {
  Document& document = document_by_id(state, id);
  // Must run before document.disk is replaced below, since it needs the old path. After Save As
  // from a.txt to b.txt, a.txt enters the recent list and remember_saved_path takes b.txt out of
  // it.
  if (save_as && document.disk && document.disk->path != disk.path) {
    push_recent_file(recent_files(state), document.disk->path, state.settings.recent_limit);
    recent_files_changed(state);
  }
  remember_saved_path(state, disk.path);
  document.name = display_path(file_name_of_path(disk.path));
  // Taken after the write, so that the stamp describes the file as just saved.
  document.stamp = file_stamp(disk.path);
  auto attribute = is_read_only_attribute(disk);
  document.file_read_only = attribute && *attribute;
  document.disk = disk;
  document.path = disk.path;
  document.modified = false;
  document.format_dirty = false;
  document.deleted = false;
  // The user's choice to keep their text over a changed file covered that one version. Once a save
  // is done, a later change from outside needs a new choice.
  document.kept_over.reset();
  ViewId view = pane_view(state.active_pane);
  // Any one of the four reasons keeps the view read-only, so saving to a writable file lifts only
  // the attribute's part. The view is the active pane's: callers must have the saved document
  // shown there.
  set_read_only(view, document.read_only_request || document.full_read_only || document.file_read_only ||
                          document.monitoring);
  set_save_point(view);
  // A name from the dialog can have a new extension, so the language is found again and a language
  // picked by hand is dropped. A plain save keeps both.
  if (dialog) {
    const LanguageContext context = language_context(state);
    document.language = language_for_path(context, document.name);
    document.language_picked = false;
    // The document can be the active tab of both panes at once, and each such pane needs the new
    // language applied.
    for (uint32_t p = 0; p < 2; ++p) {
      Pane& pane = state.panes[p];
      if (pane.active < pane.tabs.size() && pane.tabs[pane.active].document == id) apply_document_language(state, p);
    }
  }
  state.session_changed = true;
  keep_recovered_folders_in_step(state);
  push_document_tabs(state, id);
  refresh_after_change(state);
}

}  // namespace

// Mode 2 prefers the configured folder and mode 1 the last one used. If that folder is gone, or in
// any other mode, the document's own folder is taken; a document without a file gives none, and
// the callers then pass an empty folder.
std::optional<std::string> dialog_start_folder(const AppState& state, const Document* document) {
  std::optional<std::string> candidate;
  if (state.settings.directory_mode == 2) candidate = expand_profile_variables(state.settings.directory).string();
  if (state.settings.directory_mode == 1) candidate = state.settings.last_directory.string();
  if (candidate && is_folder(*candidate)) return candidate;
  if (document && document->disk) return folder_of_path(document->disk->path);
  return std::nullopt;
}

bool target_changed_on_disk(const std::string& target, const DiskState& disk) {
  // Another path is not this document's file, so it can't have changed under it; save_document_to
  // asks about and checks such a target by other means.
  if (target != disk.path) return false;
  // While the record is detached there is no content to compare with, so anything at the path
  // counts as a change. lstat looks at the entry itself, so even a link that leads nowhere counts.
  if (disk.detached) {
    struct stat st {};
    return ::lstat(target.c_str(), &st) == 0;
  }
  // A file deleted meanwhile holds nothing to protect: Save As, whose name the
  // person gave, makes it anew (a Save over it refuses, in save_with_backup).
  auto hash = hash_file_sha256(target);
  // The hash has two layers: an outer failure means the file could not be read and counts as
  // changed, while an empty inner value means there is no file and counts as unchanged.
  return !hash || (*hash && **hash != disk.sha256);
}

// Called for a path that has just been saved or renamed to. Its folder becomes the start folder of
// directory mode 1, and the path leaves the recent list because the file is open now.
void remember_saved_path(AppState& state, const std::string& path) {
  std::string folder = folder_of_path(path);
  if (!folder.empty()) state.settings.last_directory = folder;
  remove_recent_file(recent_files(state), path);
  recent_files_changed(state);
}

// Only asks; nothing is written or opened here. With save false it serves as the open dialog and
// proposes no name.
SaveDialogResult save_document_as(AppState& state, bool save, bool copy) {
  Text title = copy ? Text{"Guardar una copia como", "Save a Copy As"}
               : save ? Text{"Guardar como", "Save As"}
                      : Text{"Abrir", "Open"};
  const Document* document = active_tab(state) ? &active_document(state) : nullptr;
  auto folder = dialog_start_folder(state, document);
  FileTypes types =
      file_dialog_filters(state.settings, document ? document->language : "", state.user_languages.languages);
  std::optional<std::string> name;
  if (save && document) name = document->name;
  return ask_save_path(title.pick(state.settings.spanish), folder ? display_path(*folder) : "", name, copy, types);
}

// Checks run from cheap to final: saving allowed, text present, target not open elsewhere,
// replacement agreed, no unseen version on disk. Only then is the file written, and only a save
// that is not a copy rebinds the document to the target.
bool save_document_to(AppState& state, const std::string& chosen, bool copy, bool open_copy, bool extended) {
  if (saving_disabled(state) || !active_tab(state)) return false;
  // Must come before the text is read, because the text is taken from the active pane's view and
  // not from the document record.
  show_active_document(state);
  uint64_t id = active_document_id(state);
  Document& document = document_by_id(state, id);
  if (document.disk && document.disk->detached) return false;
  const ViewId view = pane_view(state.active_pane);
  std::string text;
  try {
    text = get_text(view);
  } catch (const std::bad_alloc&) {
    show_error_message(no_room_to_save(), state.settings.spanish);
    return false;
  }
  std::string target = resolved_save_target(chosen);
  // Only the document's own file is protected here. Saving an empty text under another name loses
  // nothing and goes on.
  if (document.disk && same_file_path(document.disk->path, target) && !holds_its_text(document, view, text)) {
    show_error_message(naming_file(target, not_the_loaded_text()), state.settings.spanish);
    return false;
  }
  for (auto& [other_id, other] : state.documents) {
    if (!other.disk || !same_file_path(other.disk->path, target)) continue;
    // The document may be saved over its own file, but a copy may not, since a copy has to end up
    // in a different file. A file that belongs to another open document is refused in both cases.
    if (other_id != id || copy) {
      message_box("Pellucor", "El destino ya está abierto en el editor.", {"OK"}, 0);
      return false;
    }
  }
  // This one reading of the target feeds the replace question, the kept_over test and the expected
  // state given to the writer, so all three speak of the same version.
  auto hash = hash_file_sha256(target);
  if (!hash) {
    show_error_message(naming_file(target, hash.error()), state.settings.spanish);
    return false;
  }
  // The dialog could ask only about the name typed. If "notes" became "notes.txt" afterwards, an
  // existing notes.txt has not been asked about yet, so it is asked here.
  if (extended && *hash) {
    bool spanish = state.settings.spanish;
    Text question{"Este archivo ya existe. ¿Reemplazarlo?", "This file already exists. Replace it?"};
    std::vector<std::string> choices = spanish ? std::vector<std::string>{"Cancelar", "Reemplazar"}
                                               : std::vector<std::string>{"Cancel", "Replace"};
    if (message_box("Pellucor", question.pick(spanish) + "\n" + display_path(target), choices, 0) != 1) return false;
  }
  // A version the user has not seen is not overwritten; one they were shown
  // and chose to keep their text over is, once the overwrite question (the
  // dialog's, or the one above) was answered.
  bool kept_over = document.kept_over && *hash && **hash == *document.kept_over;
  if (document.disk && target_changed_on_disk(target, *document.disk) && !kept_over) {
    show_message("El original cambió. Guarde en un archivo nuevo.");
    return false;
  }
  // Hands the state seen above to the writer, as a hash or as absence, so that a file which
  // appears or changes between the checks and the write can be recognised.
  ExpectedDisk expected = *hash ? ExpectedDisk::matching(**hash) : ExpectedDisk::absent();
  auto written = save_document_file(target, text, document.encoding, expected);
  if (!written) {
    show_error_message(naming_file(target, written.error()), state.settings.spanish);
    return false;
  }
  // A copy leaves the document bound to its own file and still modified, so after_save is skipped.
  if (copy) {
    if (open_copy) open_paths(state, target);
    return true;
  }
  after_save(state, id, *written, true, true);
  return true;
}

// Two routes: a name from the dialog goes through save_document_to, while a plain save of a
// document that has a file is written here by save_with_backup. False covers refusal, cancellation
// and failure alike.
bool save_document(AppState& state, bool save_as, bool copy) {
  if (saving_disabled(state)) return false;
  if (!active_tab(state)) return false;
  uint64_t id = active_document_id(state);
  Document& document = document_by_id(state, id);
  if (document.disk && document.disk->detached) return false;
  show_active_document(state);
  // A document without a file has nowhere to be written, so a plain Save asks for a name too.
  if (save_as || copy || !document.disk) {
    SaveDialogResult chosen = save_document_as(state, true, copy);
    state.settings.save_all_types = !chosen.append_extension;
    if (chosen.paths.empty()) return false;
    std::string target = chosen.paths.front();
    auto extended = name_with_filter_extension(target, chosen.extension);
    if (extended) target = *extended;
    // Whether the extension was added here is passed on, because it decides if the replace
    // question must be asked again.
    return save_document_to(state, target, copy, chosen.open_copy, extended.has_value());
  }
  const ViewId view = pane_view(state.active_pane);
  std::string text;
  try {
    text = get_text(view);
  } catch (const std::bad_alloc&) {
    show_error_message(naming_file(document.disk->path, no_room_to_save()), state.settings.spanish);
    return false;
  }
  if (!holds_its_text(document, view, text)) {
    show_error_message(naming_file(document.disk->path, not_the_loaded_text()), state.settings.spanish);
    return false;
  }
  std::optional<BackupSettings> backup;
  // A large text is saved without a backup, even when backups are turned on.
  bool large = is_large_document(state.settings.edit, text.size());
  if (state.settings.backup && !large) {
    BackupSettings options;
    if (state.settings.custom_backup) options.folder = expand_profile_variables(state.settings.backup_directory).string();
    options.timestamped = state.settings.backup_verbose;
    backup = options;
  }
  // The save works on a copy of the disk record, so a failed or declined save leaves the
  // document's own record as it was. The document's current encoding goes in first, so that an
  // encoding changed since loading is the one written.
  DiskState disk = *document.disk;
  disk.encoding = document.encoding;
  auto outcome = save_with_backup(disk, text, backup, state.settings.spanish);
  if (!outcome) {
    show_error_message(naming_file(disk.path, outcome.error()), state.settings.spanish);
    return false;
  }
  // The user said no, so no error is shown, but false still tells callers that the changes are not
  // saved.
  if (*outcome == SaveOutcome::Declined) return false;
  after_save(state, id, disk, false, false);
  return true;
}

// True means that the caller may go on: nothing was unsaved, the user chose not to save, or the
// save succeeded. Cancel and a failed save both give false, so that closing stops and the text is
// kept.
bool confirm_save_changes_for(AppState& state, uint64_t id) {
  if (!state.documents.count(id) || !has_unsaved_changes(state, id)) return true;
  std::string name = document_by_id(state, id).name;
  uint32_t answer = message_box("Pellucor", "¿Guardar los cambios en «" + name + "»?",
                                {"Guardar", "No guardar", "Cancelar"}, 2);
  if (answer == 1) return true;
  if (answer != 0) return false;
  // save_document works on the active document, so the one asked about must be made active first.
  if (active_document_id(state) != id && !activate_document(state, id)) return false;
  return save_document(state, false, false);
}

void open_with_dialog(AppState& state) {
  std::vector<std::string> paths;
  // A cancelled dialog leaves the list empty; empty names are dropped.
  for (std::string& path : save_document_as(state, false, false).paths)
    if (!path.empty()) paths.push_back(std::move(path));
  open_path_list(state, paths);
}

void save_all(AppState& state) {
  if (saving_disabled(state) || !active_tab(state)) return;
  uint64_t remembered = active_document_id(state);
  capture_view_state(state, state.active_pane);
  // The ids are gathered before anything is saved, because the saves below change which documents
  // count as modified, and the question needs the full list.
  std::vector<uint64_t> modified;
  for (auto& [id, document] : state.documents)
    if (has_unsaved_changes(state, id)) modified.push_back(id);
  if (modified.empty()) return;
  bool spanish = state.settings.spanish;
  // No question when the active document is the only modified one: with document 7 active, {7} is
  // saved at once, while {7, 9} or {9} asks.
  if (!(modified.size() == 1 && modified[0] == remembered) && state.settings.save_all_confirm) {
    std::vector<std::string> choices =
        spanish ? std::vector<std::string>{"Guardar todo", "Guardar y no volver a preguntar", "Cancelar"}
                : std::vector<std::string>{"Save All", "Save and don't ask again", "Cancel"};
    uint32_t answer = message_box(spanish ? "Guardar todo" : "Save All",
                                  spanish ? "¿Guardar todos los archivos modificados?" : "Save all modified files?",
                                  choices, 2);
    // Answer 0 goes straight on to the saves, 1 also turns the question off for later, and
    // anything else leaves with nothing saved.
    if (answer == 1) {
      state.settings.save_all_confirm = false;
      save_settings_now(state);  // a failure is shown
    } else if (answer != 0)
      return;
  }
  for (uint64_t id : modified) {
    if (!activate_document(state, id)) continue;
    // The first failed or cancelled save ends the run. Files saved before it stay saved, and the
    // document that stopped it stays active, since the return to the remembered one is skipped.
    if (!save_document(state, false, false)) return;
  }
  activate_document(state, remembered);
}

// Works on the active pane's tabs only. The documents are chosen first and closed afterwards,
// because closing while walking the tabs would shift the indices that TOLEFT and TORIGHT compare.
void close_several(AppState& state, std::string_view variant) {
  capture_view_state(state, 0);
  capture_view_state(state, 1);
  uint32_t p = state.active_pane;
  Pane& pane = state.panes[p];
  if (pane.active >= pane.tabs.size()) return;
  uint64_t current = pane.tabs[pane.active].document;
  size_t current_index = pane.active;
  std::vector<uint64_t> chosen;
  // One batch: the tab bars, the lists and the status are sent once, at its
  // end (or before a question), not once for every tab closed.
  OpeningBatch batch(state, 0);
  for (size_t i = 0; i < pane.tabs.size(); ++i) {
    const Tab& tab = pane.tabs[i];
    bool take = variant == "CLOSEALL" || (variant == "CLOSEALL_BUT_CURRENT" && tab.document != current) ||
                (variant == "CLOSEALL_BUT_PINNED" && !tab.pinned) ||
                (variant == "CLOSEALL_UNCHANGED" && !has_unsaved_changes(state, tab.document)) ||
                (variant == "CLOSEALL_TOLEFT" && i < current_index) ||
                (variant == "CLOSEALL_TORIGHT" && i > current_index);
    if (take) chosen.push_back(tab.document);
  }
  for (uint64_t id : chosen) {
    // Indices are stale after each close, so the tab is looked up again by its document. With tabs
    // A, B, C, once A is closed B is at 0 and no longer at 1. A tab that has gone meanwhile is
    // skipped, as is the rest if the active pane changed.
    Pane& now = state.panes[p];
    auto it = std::find_if(now.tabs.begin(), now.tabs.end(), [&](const Tab& t) { return t.document == id; });
    if (it == now.tabs.end() || state.active_pane != p) continue;
    activate_pane(state, p, static_cast<size_t>(it - now.tabs.begin()));
    // A result of 0 ends the whole run, so the chosen tabs that remain stay open.
    if (close_tab(state, false) == 0) return;
  }
  // The starting document may have been among those closed, as with CLOSEALL, so it is activated
  // only if it still exists.
  if (state.documents.count(current)) activate_document(state, current);
}

void rename_document_file(AppState& state) {
  if (saving_disabled(state)) return;
  uint64_t id = active_document_id(state);
  Document& document = document_by_id(state, id);
  if (!document.disk) return;
  bool spanish = state.settings.spanish;
  Text prompt{"Nombre nuevo", "New name"};
  auto name = ask_text("Pellucor", prompt.pick(spanish), document.name, spanish);
  if (!name) return;
  // The name must be a single path component: a slash would point into another folder, "." and
  // ".." name folders, and a zero byte would cut the path short in system calls.
  if (name->empty() || name->find('/') != std::string::npos || *name == "." || *name == ".." ||
      name->find('\0') != std::string::npos) {
    show_message(Text{"Indique un nombre de archivo válido.", "Enter a valid filename."}.pick(spanish));
    return;
  }
  std::string folder = folder_of_path(document.disk->path);
  std::string target = folder.empty() ? *name : (folder == "/" ? "/" + *name : folder + "/" + *name);
  DiskState disk = *document.disk;
  // Kept before the rename, because disk.path names the new file afterwards and the project
  // entries are searched by the old one.
  const std::string old_path = disk.path;
  auto renamed = rename_file(disk, target);
  if (!renamed) {
    show_error_message(renamed.error(), spanish);
    return;
  }
  // The entries of every project that named the old path name the new one
  // (their workspaces count as modified).
  for (size_t i = 0; i < 3; ++i) {
    // A project that did not name the file is neither marked modified nor redrawn. The bit follows
    // the index, so project 2 sets the value 4.
    if (!retarget_file_entries(state.settings.projects[i].items, old_path, disk.path)) continue;
    state.settings.projects[i].dirty = true;
    state.stale.project_trees |= static_cast<uint8_t>(1u << i);
  }
  document.disk = disk;
  document.path = disk.path;
  document.name = display_path(file_name_of_path(disk.path));
  document.stamp = file_stamp(disk.path);
  remember_saved_path(state, disk.path);
  const LanguageContext context = language_context(state);
  // The new name can have another extension, so the language is found again and a language picked
  // by hand is dropped.
  document.language = language_for_path(context, document.name);
  document.language_picked = false;
  apply_document_language(state, state.active_pane);
  state.session_changed = true;
  push_document_tabs(state, document.id);
  refresh_after_change(state);
}

// The order protects the text: ask, check that the file is still the known version, move it, and
// only then close the tabs. Any refusal or failure before that leaves the document open.
void move_to_recycle_bin(AppState& state) {
  uint64_t id = active_document_id(state);
  Document& document = document_by_id(state, id);
  if (!document.disk) return;
  bool spanish = state.settings.spanish;
  std::string text = Text{"¿Mover el archivo a la papelera?", "Move the file to the Recycle Bin?"}.pick(spanish);
  if (has_unsaved_changes(state, id))
    text += "\n" + Text{"Se descartarán los cambios sin guardar en ambas vistas.",
                        "Unsaved changes in both views will be discarded."}
                       .pick(spanish);
  text += "\n" + display_path(document.disk->path);
  std::vector<std::string> choices = spanish ? std::vector<std::string>{"Cancelar", "Mover a la papelera"}
                                             : std::vector<std::string>{"Cancel", "Move to Recycle Bin"};
  if (message_box("Pellucor", text, choices, 0) != 1) return;
  if (saving_disabled(state)) {
    show_message(Text{"El guardado está desactivado en esta sesión.", "Saving is disabled in this session."}.pick(spanish));
    return;
  }
  std::string path = document.disk->path;
  struct stat st {};
  // lstat does not follow links, so a symbolic link is seen as itself, fails the regular-file test
  // below and is not moved.
  if (::lstat(path.c_str(), &st) != 0) {
    show_error_message(system_failure(errno, path), spanish);
    return;
  }
  bool same = S_ISREG(st.st_mode) && !document.disk->detached;
  if (same) {
    auto hash = hash_file_sha256(path);
    // The content must match the last known hash, so a version written by another program, a
    // missing file or an unreadable one is refused.
    same = hash && *hash && **hash == document.disk->sha256;
  }
  if (!same) {
    show_message("El archivo cambió en disco. No se movió.");
    return;
  }
  if (Status trashed = move_file_to_trash(path, std::time(nullptr)); !trashed) {
    const Text& why = trashed.text();
    show_error_message(failure("El archivo no se movió a la papelera.\n" + why.es,
                               "The file was not moved to the trash.\n" + why.en),
                       spanish);
    return;
  }
  uint32_t p = state.active_pane;
  // There are two panes, so 1 - p turns 0 into 1 and 1 into 0.
  uint32_t other = 1 - p;
  auto& tabs = state.panes[other].tabs;
  auto it = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.document == id; });
  if (it != tabs.end()) {
    // Close the copy in the other pane first, then the active one.
    size_t index = static_cast<size_t>(it - tabs.begin());
    // close_tab works on the active tab, so the other pane's copy has to be activated before it
    // can be closed.
    activate_pane(state, other, index);
    close_tab(state, true);
    // Comes back to the document's remaining tab, so that the last close_tab hits it and not a
    // neighbour in the other pane.
    activate_document(state, id);
  }
  close_tab(state, true);
  // Out of the recent list once its tabs are closed, which put it there.
  remove_recent_file(recent_files(state), path);
  recent_files_changed(state);
}

// Toggles the file's read-only attribute. A document without a file succeeds with nothing done.
Status set_file_read_only(AppState& state) {
  if (saving_disabled(state)) return failure("El guardado está desactivado en esta sesión.", "Saving is disabled in this session.");
  uint64_t id = active_document_id(state);
  Document& document = document_by_id(state, id);
  if (!document.disk) return {};
  bool current = false;
  if (!document.disk->detached) {
    // The present state is read from the file and not from file_read_only, so a change made
    // outside the editor is toggled from where it really stands. An unreadable attribute counts as
    // writable.
    auto attribute = is_read_only_attribute(*document.disk);
    current = attribute && *attribute;
  }
  // With a detached record there is no state to toggle, so the attribute is always cleared.
  bool value = document.disk->detached ? false : !current;
  if (auto set = set_read_only_attribute(*document.disk, value); !set) return set;
  // Reached only once the file's attribute was set, so the document and its view never show a
  // state that the call refused.
  document.file_read_only = value;
  set_read_only(pane_view(state.active_pane), document_read_only(state, document));
  push_document_tabs(state, id);
  return {};
}

Status open_in_new_instance(AppState& state, const std::string& session_file) {
  // With the setting 0 the session loads into this window. Any other value starts the program
  // again, and 2 adds the two switches below.
  if (state.settings.instances == 0) {
    load_session(state, session_file);
    return {};
  }
  std::vector<std::string> args = {"--profile", display_path(state.instance.folder), "-openSession"};
  if (state.settings.instances == 2) {
    args.push_back("-multiInst");
    args.push_back("-nosession");
  }
  // The new process knows nothing of this one's restrictions, so they are handed on as switches.
  if (state.no_plugin) args.push_back("-noPlugin");
  if (saving_disabled(state)) args.push_back("-fullReadOnlySavingForbidden");
  // By the usual convention this ends the options, so a session file whose name starts with a dash
  // is still read as a path.
  args.push_back("--");
  args.push_back(display_path(session_file));
  return start_own_program(args);
}

// Takes the command's name without its prefix. A name that matches no branch does nothing.
void handle_file_command(AppState& state, std::string_view rest) {
  bool spanish = state.settings.spanish;
  // Commands on the active document need one (the window always has one
  // once start-up has ended).
  bool without_document = rest == "NEW" || rest == "OPEN" || rest == "LOADSESSION" ||
                          rest == "RESTORELASTCLOSEDFILE";
  if (!without_document && !active_tab(state)) return;
  if (rest == "NEW") {
    new_document(state);
  } else if (rest == "OPEN") {
    open_with_dialog(state);
  } else if (rest == "SAVE") {
    save_document(state, false, false);
  } else if (rest == "SAVEAS") {
    save_document(state, true, false);
  } else if (rest == "SAVECOPYAS") {
    save_document(state, false, true);
  } else if (rest == "SAVEALL") {
    save_all(state);
  } else if (rest == "CLOSE") {
    if (active_tab(state)) close_tab(state, false);
  } else if (rest == "CLOSEALL" || rest == "CLOSEALL_BUT_CURRENT" || rest == "CLOSEALL_BUT_PINNED" ||
             rest == "CLOSEALL_UNCHANGED" || rest == "CLOSEALL_TOLEFT" || rest == "CLOSEALL_TORIGHT") {
    close_several(state, rest);
  } else if (rest == "RELOAD") {
    if (active_tab(state)) reload_document(state, active_document(state).encoding, true);
  } else if (rest == "OPEN_FOLDER") {
    const Document& document = active_document(state);
    // A document that was never saved has no path, so its name is passed instead.
    const std::string path = document.disk ? display_path(document.disk->path) : document.name;
    host::show_in_file_manager(to_c_string(path).c_str());
  } else if (rest == "RENAME") {
    rename_document_file(state);
  } else if (rest == "DELETE") {
    move_to_recycle_bin(state);
  } else if (rest == "LOADSESSION") {
    // This command also runs without a document, so the null case must be kept here; the dialog
    // then gets an empty folder unless the settings supply one.
    auto folder = dialog_start_folder(state, active_tab(state) ? &active_document(state) : nullptr);
    auto chosen = ask_open_path(kOpenOneFile, Text{"Cargar sesión", "Load Session"}.pick(spanish), folder.value_or(""),
                                spanish);
    if (!chosen) return;
    if (auto opened = open_in_new_instance(state, *chosen); !opened) show_error_message(opened.error(), spanish);
  } else if (rest == "SAVESESSION") {
    auto folder = dialog_start_folder(state, active_tab(state) ? &active_document(state) : nullptr);
    // With the folder "/home/a" the proposal is "/home/a/session.xml"; with no folder it is just
    // "session.xml".
    std::string start = (std::filesystem::path(folder.value_or("")) / "session.xml").string();
    auto chosen = ask_open_path(kSaveOneFile, Text{"Guardar sesión", "Save Session"}.pick(spanish), start, spanish);
    if (!chosen) return;
    if (auto saved = save_session_xml(state, *chosen); !saved) show_error_message(naming_file(*chosen, saved.error()), spanish);
  } else if (rest == "PRINT" || rest == "PRINTNOW") {
    print_active_document(state, rest == "PRINT");
  } else if (rest == "RESTORELASTCLOSEDFILE") {
    RecentFiles& list = recent_files(state);
    if (!list.empty()) open_paths(state, std::string(list.front().path));
  }
}

}  // namespace pellucor
