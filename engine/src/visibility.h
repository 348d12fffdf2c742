// Charset naming of file bytes, right-to-left layout of a view, and ranges of
// hidden lines kept as markers (19 on the line before the range, 18 on the
// line after it) so that they survive edits and folding.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/src/messages.h"

namespace pellucor {

// The detector's name for the bytes' character set, from at most their first
// 131,076 bytes; none for an empty buffer or when nothing usable is detected.
std::optional<std::string> detect_text_charset(std::string_view bytes);
inline constexpr size_t charset_sample_limit = 0x20004;

// The view's layout direction (its scroll bar goes to the left side); the
// text is laid out right to left only where the editor component can, which
// SCI_GETBIDIRECTIONAL then reports.
bool get_rtl_layout(ViewId view);
bool set_rtl_layout(ViewId view, bool right_to_left);  // the layout afterwards

using LineRange = std::pair<size_t, size_t>;  // begin line, end line; lines between are hidden
std::vector<LineRange> collect_hidden_ranges(ViewId view);
void hide_selected_lines(ViewId view);
void hide_marked_line_ranges(ViewId view);
// Shows the range marked on `line` again (in `other` too, a second view of the
// same document). False when the line carries no hidden-range marker.
bool reveal_hidden_range(ViewId view, size_t line, std::optional<ViewId> other);

}  // namespace pellucor
