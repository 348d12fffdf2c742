// The start of the six editor views and the list of every module that works on
// them: the documents take the views, and each module registers its commands.
#pragma once

#include "engine/src/lib.h"
#include "src/result.h"

namespace pellucor {

// The documents work on these views from now on, and the commands and dialog
// handlers that run on them are registered: the marks of the Search menu, the
// View menu, the File, Language and encoding commands, the Windows dialog.
void use_editor_views(const ViewRegistry& registry);

// Starts the six editor views, once per process, and hands them to the
// documents (use_editor_views); then registers the commands of the lines,
// editing, text tools and typing on them (again at every call, so that a
// caller that restored the command registry gets them back). Needs the
// application object of the window layer; the reason in both languages when
// the views cannot start.
Status start_document_views();

}  // namespace pellucor
