// The Column Editor's insertion into an editor view: the text or the numbered
// column into every selection of a rectangular or multiple selection, or at
// the caret's column on every line from the caret down; one undo step.
//
// It talks to the editor views, so the Column Editor's command and its
// insertion are installed with the views (install_column_editor).
#pragma once

#include "engine/src/lib.h"
#include "src/result.h"

namespace pellucor {

struct Column;

// Fails, changing nothing, on a read-only document ("Documento de solo
// lectura.") and on overlapping selections ("Hay selecciones superpuestas.").
Status apply_column_edit(ViewId view, const Column& column);

// Registers IDM_EDIT_COLUMNMODE and gives the dialog its insertion.
void install_column_editor();

}  // namespace pellucor
