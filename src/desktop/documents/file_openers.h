// The table of the places where a path opens that is not a document: a file
// of the workspace extension opens in a project panel, a folder in the Folder
// as Workspace panel. The documents hand
// such a file here when they open a path (open_paths); the module that owns
// the kind registers its opener beside its own code, and the table is filled
// on its first use (register_core_file_openers, program/file_opener_list.cpp).
//
// A kind with no opener is an internal fault: it is reported on the standard
// error stream and nothing opens, so that the user keeps the window.
#pragma once

#include <string>

namespace pellucor {

struct AppState;

// The kinds of file that open elsewhere, as classify_by_extension names them,
// and folders.
inline constexpr int kWorkspaceFileKind = 2;
inline constexpr int kFolderKind = 3;

// True when the place took the path (a refusal was shown).
using FileOpener = bool (*)(AppState& state, const std::string& path);

// Registers the opener of the kind; registering a kind again replaces it.
void register_file_opener(int kind, FileOpener opener);

// Opens the file where its kind belongs, or reports that the kind has no
// opener (false).
bool open_file_of_kind(AppState& state, int kind, const std::string& path);

// Registers the opener of every kind of the program.
void register_core_file_openers();

}  // namespace pellucor
