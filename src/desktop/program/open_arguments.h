// What a command line (at start, or sent by a second instance) opens: a
// session, folders as a workspace, or files with the options of the arguments.
#pragma once

#include "src/command_line.h"
#include "src/desktop/app_state.h"

namespace pellucor {

// One session file (or -openSession) loads the session; with
// -openFoldersAsWorkspace the folders open in the Folder as Workspace panel;
// otherwise each path opens in turn (a folder in that panel, a file in a tab
// that takes the arguments' options), as one batch. A path list that cannot
// be expanded is told in a box.
void open_from_arguments(AppState& state, const Args& args);

}  // namespace pellucor
