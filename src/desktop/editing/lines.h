// The Edit-menu text transformations on the active view: Sort Lines and
// Remove Duplicate Lines, the case commands and redaction, the blank and
// line-end conversions, the comment commands and the removal of empty and
// consecutive duplicate lines. Each runs its pure edit on the view's text and
// selections and applies the result as one undo step; a read-only document is
// left untouched.
//
// The handlers work on the editor views: they are registered with the
// command table (install_line_commands) once the views exist.
#pragma once

#include <cstdint>
#include <string_view>

namespace pellucor {

struct AppState;

// Runs the command named by the identifier without its "IDM_EDIT_" prefix
// ("SORTLINES_LEXICOGRAPHIC_ASCENDING", "UPPERCASE", "BLOCK_COMMENT", ...) on
// the active pane's view. False when the name is none of these commands.
bool run_line_command(AppState& state, std::string_view name);

// Begin/End Select on the active pane: the first use stores the caret, the
// second selects from the mark to the caret (a rectangle in column mode).
int64_t begin_end_select(AppState& state, bool column);

// The Search-menu commands on bookmarked lines, named without their
// "IDM_SEARCH_" prefix ("CUTMARKEDLINES", "INVERSEMARKS", ...). False when the
// name is none of them.
bool run_bookmark_command(AppState& state, std::string_view name);

// Enter: the line break, then the indentation of the new line by the stored
// auto-indent mode and the document's language.
void insert_newline(AppState& state);

// A character typed in the active pane's view, which shows a tab: a line end
// indents the new line; in a brace language, a "{" alone on its line takes
// the indentation of the line above it that is not empty (a tab width deeper
// after a line with a "{"), and a "}" the indentation of the line of its "{"
// (each looked for in the 1 MiB before it).
void typed_character(AppState& state, uint32_t pane, intptr_t character);

// Registers the commands above with the command table.
void install_line_commands();

}  // namespace pellucor
