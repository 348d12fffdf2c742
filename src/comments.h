// Comment commands: toggling, setting and removing line comments, and
// wrapping or unwrapping a stream comment, with a language's markers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/transforms.h"

namespace pellucor {

// The comment markers of a language: the line-comment marker and the two
// stream-comment markers; any of them may be empty.
struct CommentMarkers {
  std::string line;
  std::string start;
  std::string end;

  bool has_stream() const { return !start.empty() && !end.empty(); }
};

// "BLOCK_COMMENT" (toggle line comments), "BLOCK_COMMENT_SET",
// "BLOCK_UNCOMMENT", "STREAM_COMMENT" or "STREAM_UNCOMMENT" over the main
// selection's lines (the caret's line when it is empty). Replacements may be
// empty insertions at the same place: they go in in their listed order.
TextEdit comment_lines_command(std::string_view text, const ViewSelection& sel, std::string_view name,
                               const CommentMarkers& markers);

// Removes the first stream comment that touches the main selection; none when
// there is none or a marker is empty.
std::optional<TextEdit> stream_uncomment(std::string_view text, const ViewSelection& sel, std::string_view start,
                                         std::string_view end);

}  // namespace pellucor
