// Replace in all open documents, in files and in projects on the UI thread: the targets,
// the question, the replacements of open documents and the worker for closed files.
#include "src/desktop/search/replace_in_files.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/window/host_calls.h"
#include "src/file_io.h"
#include "src/search.h"

namespace pellucor {
namespace {

// Runs a replacement in one of two ways, both started by replace_across_files. For open documents
// alone it computes, may ask and applies within the one call. For files it puts a slot in
// state.replace_in_files and starts a collecting worker; poll_replace_in_files hands its result to
// collected, which asks and starts the writing worker, and a later poll ends in finish. The slot
// carries the query, flags and counts between these steps, and end frees it, so whatever is needed
// afterwards has to be moved or copied out first.
const Text kReplaceInterrupted = spanish_only("Se interrumpi\u00F3 la sustituci\u00F3n en archivos.");

bool es(const AppState& state) { return state.settings.spanish; }

// A plan, not yet applied: count is the sum of the entries over the listed documents.
struct OpenChanges {
  uint64_t count = 0;
  std::vector<std::pair<uint64_t, std::vector<ReplacementEntry>>> documents;  // with replacements only
};

std::string document_name(const AppState& state, uint64_t id) {
  const Document& d = state.documents.at(id);
  return d.path.empty() ? d.name : display_path(d.path);
}

// The replacements in the current texts of the open documents; a read-only
// one with a replacement refuses the whole change.
Result<OpenChanges> open_document_changes(AppState& state, const std::vector<uint64_t>& ids, const std::string& query,
                                          uint32_t flags, const std::string& replacement) {
  OpenChanges out;
  // With no targets the query is not even compiled, so a bad one raises no error here.
  if (ids.empty()) return out;
  auto matcher = compile_search_query(query, flags);
  if (!matcher) return matcher.error();
  for (uint64_t id : ids) {
    // The ids may be older than this call; a document closed in the meantime is skipped.
    if (!state.documents.count(id)) continue;
    const std::string text = document_text(state, id);
    auto entries = collect_replacements(*matcher, text, 0, text.size(), replacement);
    if (!entries) return entries.error();
    // Comes before the read-only test, so a read-only document without matches does not block the
    // others.
    if (entries->empty()) continue;
    if (document_id_read_only(state, id))
      return failure_es("Documento de solo lectura \u00B7 " + document_name(state, id));
    // The size is taken before the entries are moved away on the next line.
    out.count += entries->size();
    out.documents.emplace_back(id, std::move(*entries));
  }
  return out;
}

// The total covers open and closed targets together, while the other two numbers count documents
// and files: 12 replacements may sit in 2 documents and 3 files. True means the first button,
// index 0, was chosen.
bool confirm(AppState& state, uint64_t total, uint64_t open, uint64_t files) {
  const std::string n = std::to_string(total), o = std::to_string(open), f = std::to_string(files);
  const std::string text = "\u00BFAplicar " + n + " sustituciones?\n\n" + o +
                           " documentos abiertos quedar\u00E1n sin guardar.\n" + f +
                           " archivos cerrados se escribir\u00E1n en el disco con copias .bak.";
  return message_box("Pellucor", text, {"OK", es(state) ? "Cancelar" : "Cancel"}, 1) == 0;
}

// The open documents get their replacements last, computed again on their
// texts as they are now (the user may have typed while the files were
// written).
void finish(AppState& state, const ReplaceInFilesSlot& slot) {
  uint64_t total = slot.file_replacements;
  // The entries of all documents are computed before the first is applied, so an error here leaves
  // every open document as it was. Files written by then stay written.
  auto changes = open_document_changes(state, slot.open_documents, slot.query, slot.flags, slot.replacement);
  if (!changes) {
    show_find_message(state, changes.error().text.pick(es(state)));
    return;
  }
  for (const auto& [id, entries] : changes->documents) apply_document_replacements(state, id, entries);
  // Adds the fresh count, not the one in the question: 7 in files and 5 asked about, with one more
  // match typed since, reports 13.
  total += changes->count;
  const std::string n = std::to_string(total);
  show_find_message(state, "Se realizaron " + n + " sustituciones.");
  state.stale.status = true;
}

// Ends a run at any stage. References into the slot must not be used after the reset, and the
// timer is updated last so that it sees the state without a slot.
void end(AppState& state) {
  state.replace_in_files.reset();
  close_progress_window();
  update_progress_timer(state);
}

std::vector<uint64_t> open_ids(const AppState& state) {
  std::vector<uint64_t> ids;
  for (const auto& [id, d] : state.documents) ids.push_back(id);
  return ids;
}

// Needs the slot of the collecting stage in place; it is reused for the second stage, keeping the
// query and the open documents for finish.
void start_commit(AppState& state, std::vector<FileChange> changes) {
  ReplaceInFilesSlot& slot = *state.replace_in_files;
  slot.stage = ReplaceInFilesSlot::Stage::Committing;
  // Counted before the list moves into the worker's function below.
  slot.files_total = changes.size();
  Status started = slot.committing.start(
      "Pellucor Replace",
      [changes = std::move(changes)](const WorkerControl& control) { return commit_file_changes(changes, control); },
      kReplaceInterrupted);
  if (!started) {
    end(state);
    show_find_message(state, started.error().text.pick(es(state)));
    return;
  }
  set_progress_lines(es(state) ? "Escribiendo copias y archivos\u2026" : "Writing backups and files\u2026", "");
}

// Runs on the UI thread with the worker's findings. Until start_commit is reached nothing has been
// written, so each early return leaves files and documents unchanged.
void collected(AppState& state, CollectedChanges found) {
  ReplaceInFilesSlot& slot = *state.replace_in_files;
  slot.open_documents = found.open_documents;
  // Computed before the question, both for its count and so that a read-only open document with a
  // match stops the run before a file is written.
  auto open = open_document_changes(state, slot.open_documents, slot.query, slot.flags, slot.replacement);
  if (!open) {
    end(state);
    return show_find_message(state, open.error().text.pick(es(state)));
  }
  slot.file_replacements = found.total;
  const uint64_t total = open->count + found.total;
  if (total == 0) {
    end(state);
    return show_find_message(state, "Sin coincidencias.");
  }
  if (!confirm(state, total, open->documents.size(), found.changes.size())) return end(state);
  // With no closed file to write the second worker is skipped. The slot is moved to a local
  // because end destroys it and finish still reads it.
  if (found.changes.empty()) {
    const ReplaceInFilesSlot kept = std::move(slot);
    end(state);
    return finish(state, kept);
  }
  start_commit(state, std::move(found.changes));
}

}  // namespace

bool replace_in_files_running(const AppState& state) { return state.replace_in_files != nullptr; }

Status replace_across_files(AppState& state, bool files) {
  if (state.full_read_only == 2) return failure("Se ha desactivado el guardado.", "Saving has been disabled.");
  FindState& f = state.find;
  const uint32_t flags = state.settings.search.packed();
  if (!files) {
    // This slot stays local and never enters the state, so replace_in_files_running remains false.
    // Its file_replacements is 0, which makes the total in finish that of the documents alone.
    ReplaceInFilesSlot slot;
    slot.query = f.find_text;
    slot.flags = flags;
    slot.replacement = f.replace_text;
    slot.open_documents = open_ids(state);
    auto open = open_document_changes(state, slot.open_documents, slot.query, slot.flags, slot.replacement);
    if (!open) return open.error();
    if (open->count == 0) {
      show_find_message(state, "Sin coincidencias.");
      return {};
    }
    // The question depends on a setting here, whereas collected asks regardless of it. Declining
    // is not an error, so the status is a success.
    if (state.settings.find.confirm_open && !confirm(state, open->count, open->documents.size(), 0)) return {};
    finish(state, slot);
    return {};
  }
  // Holds everything the collecting worker works from, gathered here on the UI thread, so its
  // function captures no AppState.
  ReplaceJob job;
  job.query = f.find_text;
  job.flags = flags;
  job.replacement = f.replace_text;
  job.filters = f.filters_text;
  job.subfolders = state.settings.recursive;
  job.hidden = state.settings.hidden;
  job.detect_encoding = state.settings.detect_encoding;
  // The ANSI option counts only while new documents are set to UTF-8.
  job.open_ansi_as_utf8 = state.settings.new_encoding.kind == EncodingKind::Utf8 && state.settings.open_ansi_as_utf8;
  if (f.tab == 2) {
    struct stat st {};
    // lstat describes a symbolic link itself, so a path naming a link to a folder is refused along
    // with missing paths and plain files.
    if (f.directory_text.empty() || lstat(f.directory_text.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return failure_es("Seleccione un directorio v\u00E1lido.");
    job.folder = f.directory_text;
  } else {
    // The Find in Projects tab: the files of the ticked project panels.
    auto listed = project_files(state, f.filters_text, kReplaceFileListLimit);
    if (!listed) return listed.error();
    job.files = std::move(*listed);
  }
  // Tells the worker which files are open in tabs. Documents without a path have no file to
  // compare and are left out.
  for (const auto& [id, d] : state.documents)
    if (!d.path.empty()) job.open_files.push_back(identify_open_file(id, d.path));
  auto slot = std::make_shared<ReplaceInFilesSlot>();
  slot->files = true;
  // These are copied before the job moves into the worker's function; finish needs them after the
  // worker is gone.
  slot->query = job.query;
  slot->flags = job.flags;
  slot->replacement = job.replacement;
  Status started = slot->collecting.start(
      "Pellucor Replace",
      [job = std::move(job)](const WorkerControl& control) { return collect_file_changes(job, control); },
      kReplaceInterrupted);
  if (!started) return started.error();
  // Published only once the worker has started, so a failed start leaves the state as it was.
  state.replace_in_files = std::move(slot);
  update_progress_timer(state);
  const bool projects = f.tab == 3;
  open_progress_window(state, projects ? (es(state) ? "Sustituir en proyectos" : "Replace in Projects")
                                       : (es(state) ? "Sustituir en archivos" : "Replace in Files"));
  return {};
}

void poll_replace_in_files(AppState& state) {
  if (!state.replace_in_files) return;
  ReplaceInFilesSlot& slot = *state.replace_in_files;
  if (slot.stage == ReplaceInFilesSlot::Stage::Collecting) {
    // Empty while the worker runs; then only the progress line changes.
    auto result = slot.collecting.poll();
    if (!result) {
      set_progress_lines(std::to_string(slot.collecting.progress()) + (es(state) ? " archivos le\u00EDdos" : " files read"),
                         "");
      return;
    }
    // Two results are nested: the outer fails when the worker itself did, the inner when
    // collecting did. Both are folded into one, so a single test covers them.
    Result<CollectedChanges> found = *result ? std::move(**result) : Result<CollectedChanges>(result->error());
    if (!found) {
      end(state);
      return show_find_message(state, found.error().text.pick(es(state)));
    }
    return collected(state, std::move(*found));
  }
  auto result = slot.committing.poll();
  if (!result) {
    set_progress_lines(std::to_string(slot.committing.progress()) + " / " + std::to_string(slot.files_total), "");
    return;
  }
  // The same two levels, worker then commit; null means both succeeded.
  const Failure* failed = !*result ? &result->error() : !**result ? &(**result).error() : nullptr;
  if (failed) {
    const std::string text = failed->text.pick(es(state));
    end(state);
    return show_find_message(state, text);
  }
  // Moved out before end frees the slot, so that the progress window is closed before the open
  // documents change.
  const ReplaceInFilesSlot kept = std::move(slot);
  end(state);
  finish(state, kept);
}

void cancel_replace_in_files(AppState& state) {
  if (!state.replace_in_files) return;
  // The slot goes without finish being called, so the open documents keep their texts.
  end(state);
  show_find_message(state, "Sustituci\u00F3n cancelada.");
}

}  // namespace pellucor
