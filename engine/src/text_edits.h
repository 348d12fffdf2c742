// The text transformations (sorting, blanks, case, comments, line removal) are
// pure edits of a text and its selections; these two calls connect them to a
// view: the view's selections in the form the transformations take, and the
// application of an edit as one undo step.
//
// The transformations' `Selection` and `Replacement` records share their names
// with the editing layer's selection pair and the search's replacement, so this
// header and those two are not included together.
#pragma once

#include "engine/src/messages.h"
#include "src/transforms.h"

namespace pellucor {

// Every selection of the view (anchor, caret) in its order, the main one, and
// whether they form a rectangle.
ViewSelection view_selection(ViewId view);

// Applies an edit to the view: its replacements (offsets of the current text),
// then its line join, all inside one undo action, then its selection. An edit
// that changes no text leaves the document and its undo history alone and only
// sets the selection it names. A read-only document is not changed at all.
// Returns whether the text was changed.
bool apply_text_edit(ViewId view, const TextEdit& edit);

// Whether the view's document has room now to take the edit whole (see
// room_to_replace in engine/src/editing.h); a line join counts a piece for
// each line end of the document.
bool room_for_text_edit(ViewId view, const TextEdit& edit);

}  // namespace pellucor
