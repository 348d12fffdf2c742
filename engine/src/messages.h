// One small operation per editor message (or short fixed run of messages).
// Positions are byte offsets into the UTF-8 text and lines are 0-based; a
// position "held to the length" is replaced by the current document length
// when larger. Text arguments holding a NUL byte make the operation send
// nothing. Operations that change text do nothing on a read-only document
// where noted. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/src/lib.h"

namespace pellucor {

using Position = size_t;
using Range = std::pair<Position, Position>;  // start, end (exclusive)

// The indicator behind a highlighting kind 0 to 10 (find marks, mark styles 1
// to 5, smart highlighting, find dialog, find bar, matching tag, tag
// attributes); none above 10.
std::optional<int> indicator_for_kind(uint32_t kind);
inline constexpr int link_indicator = 8;

// ---- document state ----
Position get_length(ViewId view);
bool is_document_empty(ViewId view);
uint8_t get_char_at(ViewId view, Position pos);  // 0 at or past the end
int get_style_index_at(ViewId view, Position pos);
bool get_read_only(ViewId view);
void set_read_only(ViewId view, bool read_only);
bool get_modify(ViewId view);
void set_save_point(ViewId view);
// The document no longer has a save point to come back to: it stays modified
// through every undo and redo until the next set_save_point (a text that no
// file holds yet, such as one brought back from a snapshot).
void drop_save_point(ViewId view);
bool can_undo(ViewId view);
bool can_redo(ViewId view);
bool can_paste(ViewId view);
bool get_overtype(ViewId view);
bool is_document_unstyled(ViewId view);
int get_eol_mode(ViewId view);  // 0 CRLF, 1 CR, 2 LF; anything else reads as 0
void set_eol_mode(ViewId view, int mode);
void convert_eols(ViewId view, int mode);  // read-only guard; also sets the mode
void set_change_history(ViewId view, bool margin_markers, bool text_indicators);
void clear_change_history(ViewId view);
void set_macro_recording(ViewId view, bool on);
intptr_t send_editor_command(ViewId view, uint32_t message);
intptr_t send_raw_message(ViewId view, uint32_t message, uintptr_t wparam, intptr_t lparam);
void colourise(ViewId view);
// Styles start..end (start at a line start), as the editor styles what it
// paints: a long document colourised piece by piece, in order, gets the
// styles of one colourise of the whole.
void colourise_range(ViewId view, Position start, Position end);
void set_keywords(ViewId view, int set, std::string_view words);
void set_property(ViewId view, std::string_view key, std::string_view value);
void marker_delete_all(ViewId view);
bool contains_form_feed(ViewId view);

// ---- positions and lines ----
Position get_current_pos(ViewId view);
Position get_anchor(ViewId view);
size_t line_from_position(ViewId view, Position pos);
Position position_from_line(ViewId view, size_t line);
Position get_line_end_position(ViewId view, size_t line);
size_t get_line_count(ViewId view);
size_t get_column(ViewId view, Position pos);
Position find_column(ViewId view, size_t line, size_t column);
size_t count_characters(ViewId view, Position start, Position end);
size_t get_line_indentation(ViewId view, size_t line);
Position get_line_indent_position(ViewId view, size_t line);
size_t get_tab_width(ViewId view);

// ---- selections ----
Range get_selection_range(ViewId view);
bool get_selection_empty(ViewId view);
bool selection_is_rectangle(ViewId view);
size_t get_selections(ViewId view);
size_t get_main_selection(ViewId view);
void set_sel(ViewId view, Position anchor, Position caret);
// The same selection without scrolling the caret into view: for a view whose
// scroll position is set next, or not shown. Scrolling to the caret lays out
// its whole line, which on a very long line costs seconds.
void set_sel_in_place(ViewId view, Position anchor, Position caret);
void set_rectangular_selection(ViewId view, Position anchor, Position caret);
std::pair<Position, Position> rectangular_selection_ends(ViewId view);  // anchor, caret
std::pair<size_t, size_t> selection_virtual_space(ViewId view, size_t index);
std::optional<Range> line_selection_range(ViewId view, size_t line);
void set_stream_selection(ViewId view);
void drop_last_selection(ViewId view);
void move_selected_lines(ViewId view, bool down);

// ---- scrolling, zoom and display ----
size_t get_first_visible_line(ViewId view);
void set_first_visible_line(ViewId view, size_t visible_line);
size_t get_x_offset(ViewId view);
void set_x_offset(ViewId view, size_t offset);
void scroll_caret(ViewId view);
size_t lines_on_screen(ViewId view);
void ensure_line_visible(ViewId view, size_t line);
void toggle_fold(ViewId view, size_t line);
int get_zoom(ViewId view);
void set_zoom(ViewId view, int step);  // held to -10 .. 80
void set_technology(ViewId view, uint32_t technology);  // held to 4
int text_height(ViewId view);  // at least 1
int default_char_width(ViewId view);  // at least 1
void scroll_view(ViewId view, int64_t columns, int64_t lines);
void set_text_margins(ViewId view, uint32_t divisor);  // held to 3 .. 9
void configure_peek_view(ViewId view);
void update_brace_guide(ViewId view, std::optional<std::pair<Position, Position>> braces);
void set_style_charset(ViewId view, uint32_t style, uint8_t charset);
void set_eol_filled_styles(ViewId view, const std::vector<uint32_t>& styles);

struct StyleAppearance {
  uint32_t foreground = 0;  // 0xRRGGBB
  uint32_t background = 0;  // 0xRRGGBB
  uint8_t flags = 0;        // bold 1, italic 2, underline 4
  bool operator==(const StyleAppearance&) const = default;
};
StyleAppearance style_appearance(ViewId view, uint8_t style);

// Exchanges the lowest and highest byte: 0xRRGGBB <-> the editor's 0xBBGGRR.
constexpr uint32_t swap_rgb(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// ---- auto-completion and call tips ----
bool autoc_active(ViewId view);
void autoc_show(ViewId view, size_t typed, std::string_view words);
void autoc_cancel(ViewId view);
void autoc_set_ignore_case(ViewId view, bool ignore_case);
void calltip_show(ViewId view, Position pos, std::string_view text);
void calltip_cancel(ViewId view);
void calltip_set_highlight(ViewId view, Position start, Position end);
bool calltip_active(ViewId view);

// ---- indicators (nothing is sent unless start < end <= length) ----
void fill_indicator(ViewId view, uint32_t kind, Position start, Position end);
void clear_indicator_range(ViewId view, uint32_t kind, Position start, Position end);
void clear_indicator(ViewId view, uint32_t kind);
void fill_link_indicator(ViewId view, Position start, Position end);
void clear_link_indicator_range(ViewId view, Position start, Position end);
std::optional<Range> indicator_range_at(ViewId view, Position pos);  // the link there

// "cut", "copy", "paste", "cut_line" (read-only guard), "copy_line"; any other
// text does nothing.
void clipboard_command(ViewId view, std::string_view command);

// Internal helpers shared by the layer's modules.
namespace detail {
inline intptr_t sci(ViewId view, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return send_message(view, message, wparam, lparam);
}
inline intptr_t text_arg(const char* s) { return reinterpret_cast<intptr_t>(s); }
Position hold(ViewId view, Position pos);  // held to the current length
bool has_nul(std::string_view text);
}  // namespace detail

}  // namespace pellucor
