// Replace All in All Opened Documents (action 33), Replace in Files and
// Replace in Projects (action 38) on the UI thread's side: the targets, the replacements of the
// open documents, the question, and the two worker stages of the closed
// files (listing and computing, then backups and writes) with their progress
// window and Cancel. A file open in a tab is changed in its tab, never on
// disk, and only after every closed file was written.
#pragma once

#include <cstdint>

#include "src/file_changes.h"

namespace pellucor {

struct AppState;

struct ReplaceInFilesSlot {
  enum class Stage { Collecting, Committing };
  Stage stage = Stage::Collecting;
  bool files = false;  // action 38
  std::string query, replacement;
  uint32_t flags = 0;
  uint64_t files_total = 0;  // for the progress line
  WorkerHandle<Result<CollectedChanges>> collecting;
  WorkerHandle<Result<std::vector<std::string>>> committing;
  std::vector<uint64_t> open_documents;  // targets in the tabs, in order
  uint64_t file_replacements = 0;
  uint64_t open_replacements = 0;
};

// Starts the replacement over the open documents (files = false) or, with
// files = true, the folder of the Find in Files tab or the files of the
// ticked project panels of the Find in Projects tab, with the Find dialog's
// texts and options. The error text, if any, is the result; a started stage
// goes on through poll_replace_in_files.
Status replace_across_files(AppState& state, bool files);

// On every progress event while a stage runs.
void poll_replace_in_files(AppState& state);

// Cancel in the progress window: the running stage stops (written files keep
// their backups; a file is never left half written).
void cancel_replace_in_files(AppState& state);

bool replace_in_files_running(const AppState& state);

}  // namespace pellucor
