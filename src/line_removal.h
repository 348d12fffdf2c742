// Removal of empty, blank and consecutive duplicate lines, and the commands on
// bookmarked lines (cut, copy, paste over, remove, remove the others, invert).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/transforms.h"

namespace pellucor {

// "REMOVEEMPTYLINES", "REMOVEEMPTYLINESWITHBLANK" or
// "REMOVE_CONSECUTIVE_DUP_LINES" over the lines of the main selection, or of
// the whole document when it is empty. A rectangular selection or another name
// gives an empty edit. The selection is left to the editor component.
TextEdit remove_empty_or_duplicate_lines(std::string_view text, const ViewSelection& sel, std::string_view name);

// The outcome of a bookmarked-lines command: the edit, the text for the
// clipboard (none: leave the clipboard alone), the lines whose bookmark is to
// be toggled before the edit (original line numbers).
struct BookmarkOutcome {
  TextEdit edit;
  std::optional<std::string> clipboard;
  std::vector<std::size_t> toggle_marks;
};

// "CUTMARKEDLINES", "COPYMARKEDLINES", "PASTEMARKEDLINES",
// "DELETEMARKEDLINES", "DELETEUNMARKEDLINES" or "INVERSEMARKS". `marked` holds
// the bookmarked line numbers ascending; `clipboard` the clipboard's text for
// a paste. On a read-only document only the copy (also of a cut) and the
// inversion act.
BookmarkOutcome bookmarked_lines_command(std::string_view text, const std::vector<std::size_t>& marked,
                                         std::string_view name, bool read_only,
                                         const std::optional<std::string>& clipboard);

}  // namespace pellucor
