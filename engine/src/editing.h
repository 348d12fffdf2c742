// Text access, writing, positions, selections and indentation over the views.
// Text is UTF-8 and every write keeps it so: ranges that would cut a character
// in two are refused, and writes do nothing on read-only documents (except
// load_text, which clears the read-only state itself). UI thread only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/src/messages.h"

namespace pellucor {

// ---- reading ----
// The whole text. A document that is not UTF-8 breaks the layer's invariant:
// reported on standard error, and the stray bytes come back as U+FFFD.
std::string get_text(ViewId view);
// Empty when start >= end, end is past the length, or the bytes are not UTF-8.
std::string get_text_range(ViewId view, Position start, Position end);
std::string get_selected_text(ViewId view);
struct StyledText {
  std::string text;
  std::vector<uint8_t> styles;  // one per text byte
};
std::optional<StyledText> get_styled_text(ViewId view, Position start, Position end);

// The document's bytes in place, without a copy (for searching). Valid until
// the document next changes; the view keeps the gap at the end, so this may
// move text inside the editor once.
std::string_view view_text(ViewId view);
// The whole text in two pieces read where they lie, before and after the
// editor's gap (cut at a character start): unlike view_text, the editor
// moves none of its text for it.
std::array<std::string_view, 2> view_text_pieces(ViewId view);
// Bytes start..start+length in place, without moving the whole text; empty
// when the range is not within the document. A range across the gap moves
// the bytes between its start and the gap.
std::string_view view_text_range(ViewId view, Position start, size_t length);
// Whether the whole text is valid UTF-8, without reading it each time: the
// view bridge checks a document whole once and then only around each change.
bool text_is_valid_utf8(ViewId view);
// The bytes the editor moved inside its buffer for the pointers above, in
// all views since the start: what reading the text in place cost.
uint64_t text_bytes_moved_for_pointers();

// ---- writing ----
// Whether the view's document has room now for `bytes` more: the editor
// component does not stay whole when an allocation fails inside it, so an
// insertion into a large text asks first, be it one typed character (the
// text may move to a larger buffer, with its styles, and the undo history
// keeps a copy).
bool room_to_insert(ViewId view, size_t bytes);
// Whether the view's document has room now to take `pieces` replacements,
// which remove `removed` bytes and put `inserted` bytes in their place, as
// one undo step: the undo history keeps both texts and a record of each
// piece, the change history a record of each, and the text's buffer grows
// by what the edit adds. A change applied piece by piece that runs out of
// room halfway would be left half made, so a whole-text edit asks first.
bool room_to_replace(ViewId view, size_t pieces, size_t removed, size_t inserted);
void replace_range(ViewId view, Position start, Position end, std::string_view bytes);
void replace_selection_bytes(ViewId view, std::string_view bytes);
void replace_sel(ViewId view, std::string_view text);
void insert_text(ViewId view, std::string_view text);
void insert_spaces(ViewId view, Position pos, size_t count);
void replace_each_selection(ViewId view, const std::vector<std::string>& texts);
void delete_line(ViewId view, size_t line);
void delete_ascii_char_at(ViewId view, Position pos);
void lines_join(ViewId view);
void join_or_split_lines(ViewId view, bool split);
// Replaces the whole text: line-end mode from the first line end, writable,
// no undo history, save point, caret at 0.
void load_text(ViewId view, std::string_view text);
// What load_text does after the text is in, for a document filled otherwise
// (through the loader): that line-end mode, writable, no undo history, save
// point, caret at 0.
void settle_loaded_text(ViewId view, int eol_mode);
// 0 CRLF (also when there is no line end), 1 CR, 2 LF: the first line end decides.
int detect_eol_mode(std::string_view text);

// ---- positions and navigation ----
Position floor_char_boundary(ViewId view, Position pos);
Position ceil_char_boundary(ViewId view, Position pos);
// (first line, line after the last); an end exactly at a line start does not
// count that line.
std::pair<size_t, size_t> line_span(ViewId view, Position start, Position end);
void goto_pos(ViewId view, Position pos);
void goto_pos_centered(ViewId view, Position pos);
void goto_line(ViewId view, size_t line);
Range word_range_at(ViewId view, Position pos);
// (brace position, partner position); the brace after the caret wins.
std::optional<std::pair<Position, Position>> find_matching_brace(ViewId view);
void highlight_matching_brace(ViewId view);
Range visible_range(ViewId view);
// The visible lines as ranges of text (hidden lines leave gaps). A line of
// more than a few thousand bytes is cut to its shown columns (its shown rows
// when wrapped) and `margin` bytes on each side, so that what is marked in
// it follows what is shown instead of reading all of it.
std::vector<Range> visible_line_ranges(ViewId view, size_t margin);

// ---- selections and indentation ----
using Selection = std::pair<Position, Position>;  // anchor, caret
std::vector<Selection> collect_selections(ViewId view);
void set_selection_n(ViewId view, size_t index, Position start, Position end);
void restore_selections(ViewId view, const std::vector<Selection>& selections, size_t main_index);
void multi_select_add(ViewId view, bool each, bool match_case, bool whole_word, bool skip);
void set_line_indentation(ViewId view, size_t line, size_t width);
void indent_by_tab(ViewId view, bool indent);

// Groups the changes made while it lives into one undo step of the view.
class UndoGroup {
 public:
  explicit UndoGroup(ViewId view);
  ~UndoGroup();
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  ViewId view_;
};

// Changes made a piece at a time that the person may cancel: while it lives,
// they are one undo step of the view (as with UndoGroup). take_back() undoes
// them and then puts the undo history back as it was before the first one:
// undone, they would stay to be redone, and the redo history that the first
// change cut off would be lost. Only the actions after the current one are
// kept beforehand (usually none), and only when their texts come to at most
// `keep_redo_up_to` bytes, so that keeping them never costs more than the
// change itself (a larger redo history is lost on a take_back, as on any
// change); the rest is read back on a take_back.
class RevocableEdit {
 public:
  RevocableEdit(ViewId view, size_t keep_redo_up_to);
  ~RevocableEdit();
  RevocableEdit(const RevocableEdit&) = delete;
  RevocableEdit& operator=(const RevocableEdit&) = delete;
  // The text, the selection and both histories as before the changes; the
  // step is closed.
  void take_back();

 private:
  struct Action {
    int type;
    Position position;
    std::string text;
  };
  static Action read_action(ViewId view, int index);
  ViewId view_;
  bool open_ = true;
  int current_, save_point_, detach_, tentative_;
  int last_type_ = 0;         // the type of the action before the current one, as it was
  std::vector<Action> redo_;  // the actions after the current one
};

}  // namespace pellucor
