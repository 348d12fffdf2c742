// Typing assistance in the active view: completion lists of function names
// and of the document's words, path completion, call tips with the
// parameters of the function being called (several signatures stepped
// through), the partners of brackets and quotes, closing tags in HTML and XML,
// and the indentation of braces and new lines (src/desktop/editing/lines.h).
//
// Per keystroke only bounded text around the caret is read: the word
// completion asks an index of the document's words that each change updates
// (src/word_index.h), the call finder reads at most 8 KiB, the tag closer
// 64 KiB and the brace indentation 1 MiB.
//
// It works on the editor views: the dispatcher calls on_char_added for each
// typed character and show_call_tip for a click on a call tip's arrow;
// install_typing registers the six commands when the views start.
#pragma once

#include <cstdint>

namespace pellucor {

struct AppState;
struct EditingPreferences;
struct PendingPairs;
class ViewId;

// The editor's notice that a character was typed in a pane's view (event
// kind 8): the indentation of a new line or brace, then, unless the document
// is large, a closing tag, a partner, a call tip and a completion list as the
// settings say. Only for the active pane, never while a macro records or
// plays, never with several selections or on a read-only view.
void on_char_added(AppState& state, uint32_t pane, intptr_t character);

// The completion list at the caret: mode 0 function names of the language,
// 1 words of the document. An explicit request (a command) always looks; a
// typed character only with a prefix of `completion_min` to 63 bytes, and
// then offers what `edit.completion_type` says.
void show_completion_list(AppState& state, int mode, bool explicit_request);

// The entries of the folder named by the path before the caret.
void complete_path_at_caret(AppState& state);

// The call tip of the call the caret is in, stepped by -1, 0 or +1 through
// the function's signatures. An explicit request also takes a name that the
// caret directly follows.
void show_call_tip(AppState& state, int step, bool explicit_request);

// After a typed character: inserts the partner of an opening bracket or
// quote, or types over a partner inserted before, by `edit.pairs` and the
// user's pairs. `pane` and `document` name the tab typed in.
void auto_insert_pair(PendingPairs& pairs, ViewId view, uint32_t pane, uint64_t document, char32_t character,
                      const EditingPreferences& edit);

// A key about to type `bytes` into a pane's view (event kind 46): true when
// its document has room for them. Otherwise the person is told and the key
// types nothing, since the editor does not stay whole (or the program ends)
// when its text cannot grow.
bool room_to_type(AppState& state, uint32_t pane, uint64_t bytes);

// Registers the six completion and call-tip commands.
void install_typing();

}  // namespace pellucor
