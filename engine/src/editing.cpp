#include "engine/src/editing.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "Scintilla.h"
#include "engine/src/lib.h"
#include "engine/src/messages.h"
#include "host/view_bridge.h"
#include "src/utf8.h"

namespace pellucor {

using detail::sci;

using detail::hold;
using detail::text_arg;

namespace {

intptr_t spos(Position p) { return static_cast<intptr_t>(p); }
Position upos(intptr_t p) { return p < 0 ? 0 : static_cast<Position>(p); }

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

bool is_brace(uint8_t c) { return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}'; }

Sci_TextRangeFull range_record(Position start, Position end, char* buffer) {
  return Sci_TextRangeFull{{static_cast<Sci_Position>(start), static_cast<Sci_Position>(end)}, buffer};
}

// Moves a position the way an indentation change moves the text after it.
Position follow_indent(Position value, Position old_indent, Position new_indent) {
  return value >= old_indent ? value - old_indent + new_indent : std::min(value, new_indent);
}

}  // namespace

// ---- reading ----

std::string get_text(ViewId view) {
  const Position n = get_length(view);
  std::string text(n + 1, '\0');
  sci(view, SCI_GETTEXT, n + 1, text_arg(text.data()));
  text.resize(n);
  if (is_valid_utf8(text)) return text;
  // A broken invariant of the layer, but stopping the program would lose every
  // open document: report it and hand back the text with U+FFFD in place of
  // the stray bytes.
  std::fprintf(stderr, "Pellucor · El documento interno debe ser UTF-8\n");
  return sanitize_utf8(text);
}

std::string get_text_range(ViewId view, Position start, Position end) {
  if (start >= end || end > get_length(view)) return {};
  std::string text(end - start + 1, '\0');
  Sci_TextRangeFull range = range_record(start, end, text.data());
  sci(view, SCI_GETTEXTRANGEFULL, 0, reinterpret_cast<intptr_t>(&range));
  text.resize(end - start);
  return is_valid_utf8(text) ? text : std::string();
}

std::string get_selected_text(ViewId view) {
  const auto [start, end] = get_selection_range(view);
  return get_text_range(view, start, end);
}

std::optional<StyledText> get_styled_text(ViewId view, Position start, Position end) {
  if (end < start || end > get_length(view)) return std::nullopt;
  const size_t n = end - start;
  StyledText out;
  out.text.resize(n);
  out.styles.resize(n);
  // Through a buffer of a fixed size: the editor's text and style pairs of a
  // large range never stand whole beside the two results.
  constexpr size_t kPiece = 1u << 20;
  std::string pairs(2 * std::min(n, kPiece) + 2, '\0');
  for (size_t at = 0; at < n; at += kPiece) {
    const size_t count = std::min(kPiece, n - at);
    Sci_TextRangeFull range = range_record(start + at, start + at + count, pairs.data());
    sci(view, SCI_GETSTYLEDTEXTFULL, 0, reinterpret_cast<intptr_t>(&range));
    for (size_t i = 0; i < count; ++i) {
      out.text[at + i] = pairs[2 * i];
      out.styles[at + i] = static_cast<uint8_t>(pairs[2 * i + 1]);
    }
  }
  if (!is_valid_utf8(out.text)) return std::nullopt;
  return out;
}

namespace {

uint64_t moved_for_pointers = 0;

// The gap, where the editor's buffer splits the text in two.
Position gap_position(ViewId view, Position length) {
  return std::min(length, static_cast<Position>(std::max<intptr_t>(0, sci(view, SCI_GETGAPPOSITION))));
}

}  // namespace

uint64_t text_bytes_moved_for_pointers() { return moved_for_pointers; }

std::string_view view_text(ViewId view) {
  const Position n = get_length(view);
  moved_for_pointers += n - gap_position(view, n);
  const auto* p = reinterpret_cast<const char*>(sci(view, SCI_GETCHARACTERPOINTER));
  return p == nullptr ? std::string_view() : std::string_view(p, n);
}

std::array<std::string_view, 2> view_text_pieces(ViewId view) {
  const Position n = get_length(view);
  Position cut = gap_position(view, n);
  // A character is at most four bytes: further back the text is not UTF-8,
  // and any cut does.
  for (int back = 0; back < 3 && cut > 0 && cut < n && is_continuation(get_char_at(view, cut)); ++back) --cut;
  // The second piece first: when the cut lies before the gap, the editor
  // moves the few bytes between them, which leaves the first piece in place.
  const std::string_view after = view_text_range(view, cut, n - cut);
  return {view_text_range(view, 0, cut), after};
}

std::string_view view_text_range(ViewId view, Position start, size_t length) {
  const Position n = get_length(view);
  if (start > n || length > n - start || length == 0) return {};
  // A range across the gap moves the text between its start and the gap.
  if (const Position gap = gap_position(view, n); start < gap && start + length > gap) moved_for_pointers += gap - start;
  const auto* p = reinterpret_cast<const char*>(sci(view, SCI_GETRANGEPOINTER, start, static_cast<intptr_t>(length)));
  return p == nullptr ? std::string_view() : std::string_view(p, length);
}

bool text_is_valid_utf8(ViewId view) { return host::text_is_valid_utf8(static_cast<uint32_t>(view.index())); }

// ---- writing ----

bool room_to_insert(ViewId view, size_t bytes) {
  // A small text grows by a little; a large one moves to a larger buffer when
  // its spare room runs out, whatever the size of the insertion.
  constexpr size_t kSmall = size_t{1} << 20;
  const auto length = static_cast<size_t>(get_length(view));
  if (length + bytes < kSmall) return true;
  // The buffer that takes the text grows by about a sixth beyond what it must hold.
  const size_t buffer = length + bytes + length / 3;
  const size_t copies = is_document_unstyled(view) ? 1 : 2;
  return memory_available(buffer * copies + bytes);
}

bool room_to_replace(ViewId view, size_t pieces, size_t removed, size_t inserted) {
  constexpr size_t kSmall = size_t{1} << 20;
  const auto length = static_cast<size_t>(get_length(view));
  if (length + inserted < kSmall && pieces < kSmall / 64) return true;
  // The undo history's texts grow by doubling their buffer, so at worst a
  // copy is made beside the one that grows; each piece costs records of its
  // own in the undo and change histories and in the editor's notices: some
  // 420 bytes for a line deleted alone, found with the change history on.
  constexpr size_t kPerPiece = 512;
  const size_t history = 2 * (removed + inserted) + kPerPiece * pieces;
  if (inserted <= removed) return memory_available(history);
  const size_t grows = inserted - removed;
  const size_t buffer = length + grows + length / 3;
  const size_t copies = is_document_unstyled(view) ? 1 : 2;
  return memory_available(history + buffer * copies);
}

void replace_range(ViewId view, Position start, Position end, std::string_view bytes) {
  if (end < start || get_read_only(view) || end > get_length(view)) return;
  if (is_continuation(get_char_at(view, start)) || is_continuation(get_char_at(view, end))) return;
  sci(view, SCI_SETTARGETRANGE, start, spos(end));
  sci(view, SCI_REPLACETARGET, bytes.size(), text_arg(bytes.data()));
}

void replace_selection_bytes(ViewId view, std::string_view bytes) {
  if (get_read_only(view)) return;
  const auto [start, end] = get_selection_range(view);
  replace_range(view, start, end, bytes);
  const Position p = hold(view, start + bytes.size());
  sci(view, SCI_SETSEL, p, spos(p));
  sci(view, SCI_SCROLLCARET);
}

void replace_sel(ViewId view, std::string_view text) {
  if (get_read_only(view)) return;
  if (detail::has_nul(text)) {
    replace_selection_bytes(view, text);
    return;
  }
  const std::string copy(text);
  sci(view, SCI_REPLACESEL, 0, text_arg(copy.c_str()));
}

void insert_text(ViewId view, std::string_view text) {
  if (get_read_only(view) || detail::has_nul(text)) return;
  const std::string copy(text);
  sci(view, SCI_INSERTTEXT, get_current_pos(view), text_arg(copy.c_str()));
}

void insert_spaces(ViewId view, Position pos, size_t count) {
  if (count == 0 || pos > get_length(view) || get_read_only(view)) return;
  const std::string spaces(count, ' ');
  sci(view, SCI_INSERTTEXT, floor_char_boundary(view, pos), text_arg(spaces.c_str()));
}

void replace_each_selection(ViewId view, const std::vector<std::string>& texts) {
  if (get_read_only(view) || selection_is_rectangle(view)) return;
  UndoGroup group(view);
  for (size_t i = 0; i < texts.size() && i < get_selections(view); ++i) {
    const Position s = upos(sci(view, SCI_GETSELECTIONNSTART, i));
    const Position e = upos(sci(view, SCI_GETSELECTIONNEND, i));
    replace_range(view, s, e, texts[i]);
    set_selection_n(view, i, s + texts[i].size(), s + texts[i].size());
  }
}

void delete_line(ViewId view, size_t line) {
  if (get_read_only(view) || line >= get_line_count(view)) return;
  const Position s = position_from_line(view, line);
  const Position e = std::min(position_from_line(view, line + 1), get_length(view));
  sci(view, SCI_DELETERANGE, s, e < s ? 0 : spos(e - s));
}

void delete_ascii_char_at(ViewId view, Position pos) {
  if (get_read_only(view) || pos >= get_length(view) || get_char_at(view, pos) >= 0x80) return;
  sci(view, SCI_DELETERANGE, pos, 1);
}

void lines_join(ViewId view) {
  if (get_read_only(view) || selection_is_rectangle(view)) return;
  const auto [start, end] = get_selection_range(view);
  sci(view, start < end ? SCI_TARGETFROMSELECTION : SCI_TARGETWHOLEDOCUMENT);
  sci(view, SCI_LINESJOIN);
}

void join_or_split_lines(ViewId view, bool split) {
  if (get_read_only(view) || get_selections(view) != 1) return;
  const auto [start, end] = get_selection_range(view);
  const auto [first, past] = line_span(view, start, end);
  if (!split && past - first < 2) return;
  set_sel(view, position_from_line(view, first), get_line_end_position(view, past - 1));
  sci(view, SCI_TARGETFROMSELECTION);
  sci(view, split ? SCI_LINESSPLIT : SCI_LINESJOIN, 0);
}

void load_text(ViewId view, std::string_view text) {
  sci(view, SCI_SETREADONLY, 0);
  sci(view, SCI_SETUNDOCOLLECTION, 0);
  sci(view, SCI_CLEARALL);
  sci(view, SCI_ADDTEXT, text.size(), text_arg(text.data()));
  settle_loaded_text(view, detect_eol_mode(text));
}

void settle_loaded_text(ViewId view, int eol_mode) {
  sci(view, SCI_SETEOLMODE, static_cast<uintptr_t>(eol_mode));
  sci(view, SCI_SETREADONLY, 0);
  sci(view, SCI_SETUNDOCOLLECTION, 1);
  sci(view, SCI_EMPTYUNDOBUFFER);
  sci(view, SCI_SETSAVEPOINT);
  set_sel_in_place(view, 0, 0);
  sci(view, SCI_SETXOFFSET, 0);
}

int detect_eol_mode(std::string_view text) {
  const size_t i = text.find_first_of("\r\n");
  if (i == std::string_view::npos) return SC_EOL_CRLF;
  if (text[i] == '\n') return SC_EOL_LF;
  return i + 1 < text.size() && text[i + 1] == '\n' ? SC_EOL_CRLF : SC_EOL_CR;
}

// ---- positions and navigation ----

Position floor_char_boundary(ViewId view, Position pos) {
  Position p = hold(view, pos);
  if (pos >= get_length(view) || p == 0) return p;
  while (p > 0 && is_continuation(get_char_at(view, p))) --p;
  return p;
}

Position ceil_char_boundary(ViewId view, Position pos) {
  if (pos == 0) return 0;
  const intptr_t q = sci(view, SCI_POSITIONBEFORE, hold(view, pos));
  return upos(sci(view, SCI_POSITIONAFTER, upos(q)));
}

std::pair<size_t, size_t> line_span(ViewId view, Position start, Position end) {
  const size_t first = line_from_position(view, start);
  const size_t last = line_from_position(view, end);
  if (first == last) return {first, last + 1};
  return {first, end == position_from_line(view, last) ? last : last + 1};
}

void goto_pos(ViewId view, Position pos) {
  const Position p = ceil_char_boundary(view, pos);
  sci(view, SCI_ENSUREVISIBLE, line_from_position(view, p));
  sci(view, SCI_GOTOPOS, p);
}

void goto_pos_centered(ViewId view, Position pos) {
  const Position p = floor_char_boundary(view, hold(view, pos));
  const size_t line = line_from_position(view, p);
  sci(view, SCI_ENSUREVISIBLE, line);
  sci(view, SCI_GOTOPOS, p);
  const size_t v = upos(sci(view, SCI_VISIBLEFROMDOCLINE, line));
  const size_t half = lines_on_screen(view) / 2;
  sci(view, SCI_SETFIRSTVISIBLELINE, v < half ? 0 : v - half);
  sci(view, SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  sci(view, SCI_SCROLLCARET);
}

void goto_line(ViewId view, size_t line) {
  const size_t target = std::min(line, get_line_count(view) - 1);
  sci(view, SCI_ENSUREVISIBLE, target);
  sci(view, SCI_GOTOLINE, target);
}

Range word_range_at(ViewId view, Position pos) {
  return {upos(sci(view, SCI_WORDSTARTPOSITION, pos, 1)), upos(sci(view, SCI_WORDENDPOSITION, pos, 1))};
}

std::optional<std::pair<Position, Position>> find_matching_brace(ViewId view) {
  const Position c = get_current_pos(view);
  for (Position at : {c, c == 0 ? Position{0} : c - 1}) {
    if (!is_brace(get_char_at(view, at))) continue;
    const intptr_t m = sci(view, SCI_BRACEMATCH, at, 0);
    if (m >= 0) return std::pair{at, static_cast<Position>(m)};
  }
  return std::nullopt;
}

void highlight_matching_brace(ViewId view) {
  if (auto pair = find_matching_brace(view))
    sci(view, SCI_BRACEHIGHLIGHT, pair->first, spos(pair->second));
  else
    sci(view, SCI_BRACEHIGHLIGHT, static_cast<uintptr_t>(-1), -1);
}

Range visible_range(ViewId view) {
  const size_t f = get_first_visible_line(view);
  const size_t h = lines_on_screen(view);
  const size_t n = get_line_count(view);
  const size_t start_line = std::min(upos(sci(view, SCI_DOCLINEFROMVISIBLE, f)), n - 1);
  const size_t end_line = upos(sci(view, SCI_DOCLINEFROMVISIBLE, f + std::min<size_t>(h, 400)));
  const Position end = end_line >= n - 1 ? get_length(view) : position_from_line(view, end_line + 1);
  return {position_from_line(view, start_line), end};
}

namespace {

constexpr size_t kLongLine = 4096;   // bytes; a longer line is cut to what is shown of it
constexpr intptr_t kFarRight = 32767;  // pixels, right of any view's text area

// The part of the long line `line` (from `start` to `end`) shown in display
// rows `first_row` to `past_row`, widened by `margin` bytes on each side.
// Reads the positions of its layout, which the painting keeps. The line is
// styled first, as the painting would: laid out with its styles still to
// come, it would be laid out again once they are set.
Range shown_part_of_line(ViewId view, size_t line, Range whole, size_t first_row, size_t past_row, size_t margin) {
  const Position styled = upos(sci(view, SCI_GETENDSTYLED));
  if (styled < whole.second)
    sci(view, SCI_COLOURISE, position_from_line(view, line_from_position(view, styled)), spos(whole.second));
  const size_t row = upos(sci(view, SCI_VISIBLEFROMDOCLINE, line));
  const size_t wraps = sci(view, SCI_GETWRAPMODE) == SC_WRAP_NONE ? 1 : std::max<size_t>(1, upos(sci(view, SCI_WRAPCOUNT, line)));
  const size_t top = std::max(row, first_row), bottom = std::min(row + wraps, past_row);
  if (top >= bottom) return whole;
  const intptr_t h = text_height(view);
  const auto y_of = [&](size_t r) { return static_cast<intptr_t>(r - first_row) * h + h / 2; };
  const Position a = upos(sci(view, SCI_POSITIONFROMPOINT, 0, y_of(top)));
  const Position b = upos(sci(view, SCI_POSITIONFROMPOINT, kFarRight, y_of(bottom - 1)));
  const Position left = std::clamp(std::min(a, b), whole.first, whole.second);
  const Position right = std::clamp(std::max(a, b), whole.first, whole.second);
  const Position from = left - whole.first > margin ? floor_char_boundary(view, left - margin) : whole.first;
  const Position to = whole.second - right > margin ? floor_char_boundary(view, right + margin) : whole.second;
  return {from, to};
}

}  // namespace

std::vector<Range> visible_line_ranges(ViewId view, size_t margin) {
  std::vector<Range> ranges;
  const size_t n = get_line_count(view);
  const size_t length = get_length(view);
  const size_t f = get_first_visible_line(view);
  const size_t count = std::min<size_t>(lines_on_screen(view), 400) + 1;
  size_t last = std::numeric_limits<size_t>::max();
  for (size_t k = 0; k < count; ++k) {
    const intptr_t d = sci(view, SCI_DOCLINEFROMVISIBLE, f + k);
    if (d < 0 || static_cast<size_t>(d) >= n) break;
    const size_t line = static_cast<size_t>(d);
    if (line == last) continue;  // another row of a wrapped line
    last = line;
    const Position start = position_from_line(view, line);
    const Position end = line + 1 == n ? length : position_from_line(view, line + 1);
    const Range part = end - start > kLongLine ? shown_part_of_line(view, line, {start, end}, f, f + count, margin)
                                               : Range{start, end};
    if (!ranges.empty() && ranges.back().second >= part.first)
      ranges.back().second = std::max(ranges.back().second, part.second);
    else
      ranges.push_back(part);
  }
  return ranges;
}

// ---- selections and indentation ----

std::vector<Selection> collect_selections(ViewId view) {
  std::vector<Selection> out;
  const size_t n = get_selections(view);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i)
    out.emplace_back(upos(sci(view, SCI_GETSELECTIONNANCHOR, i)), upos(sci(view, SCI_GETSELECTIONNCARET, i)));
  return out;
}

void set_selection_n(ViewId view, size_t index, Position start, Position end) {
  if (index >= get_selections(view)) return;
  sci(view, SCI_SETSELECTIONNSTART, index, spos(floor_char_boundary(view, start)));
  sci(view, SCI_SETSELECTIONNEND, index, spos(floor_char_boundary(view, end)));
}

void restore_selections(ViewId view, const std::vector<Selection>& selections, size_t main_index) {
  constexpr size_t max_selections = 100000;
  set_stream_selection(view);
  if (!selections.empty()) {
    const auto [anchor, caret] = selections.front();
    set_sel(view, floor_char_boundary(view, anchor), floor_char_boundary(view, caret));
    const size_t n = std::min(selections.size(), max_selections);
    for (size_t i = 1; i < n; ++i)
      sci(view, SCI_ADDSELECTION, floor_char_boundary(view, selections[i].second),
          spos(floor_char_boundary(view, selections[i].first)));
  }
  if (main_index < get_selections(view)) sci(view, SCI_SETMAINSELECTION, main_index);
}

void multi_select_add(ViewId view, bool each, bool match_case, bool whole_word, bool skip) {
  const auto [start, end] = get_selection_range(view);
  if (each && start == end) {
    const auto [ws, we] = word_range_at(view, get_current_pos(view));
    if (ws == we) return;
    set_sel(view, ws, we);
  }
  sci(view, SCI_TARGETWHOLEDOCUMENT);
  sci(view, SCI_SETSEARCHFLAGS, (match_case ? SCFIND_MATCHCASE : 0) | (whole_word ? SCFIND_WHOLEWORD : 0));
  sci(view, each ? SCI_MULTIPLESELECTADDEACH : SCI_MULTIPLESELECTADDNEXT);
  const size_t count = get_selections(view);
  if (skip && count > 1) sci(view, SCI_DROPSELECTIONN, count - 2);
}

void set_line_indentation(ViewId view, size_t line, size_t width) {
  if (get_read_only(view)) return;
  const size_t w = std::min<size_t>(width, 65536);
  auto reindent = [&](size_t target, Position s, Position e) {
    const Position old_indent = get_line_indent_position(view, target);
    sci(view, SCI_SETLINEINDENTATION, target, static_cast<intptr_t>(w));
    const Position new_indent = get_line_indent_position(view, target);
    return std::pair{follow_indent(s, old_indent, new_indent), follow_indent(e, old_indent, new_indent)};
  };
  const size_t n = get_selections(view);
  if (n < 2) {
    const auto [s, e] = get_selection_range(view);
    const auto [ms, me] = reindent(line, s, e);
    set_sel(view, ms, me);
    return;
  }
  UndoGroup group(view);
  for (size_t i = 0; i < n; ++i) {
    const Position s = upos(sci(view, SCI_GETSELECTIONNSTART, i));
    const Position e = upos(sci(view, SCI_GETSELECTIONNEND, i));
    const auto [ms, me] = reindent(line_from_position(view, s), s, e);
    set_selection_n(view, i, ms, me);
  }
}

void indent_by_tab(ViewId view, bool indent) {
  if (get_read_only(view)) return;
  const auto [start, end] = get_selection_range(view);
  const size_t line = line_from_position(view, start);
  if (line != line_from_position(view, end) || get_selections(view) >= 2) {
    sci(view, indent ? SCI_TAB : SCI_BACKTAB);
    return;
  }
  const size_t t = get_tab_width(view);
  const size_t c = get_line_indentation(view, line);
  size_t width;
  if (indent)
    width = __builtin_add_overflow(c, t, &width) ? std::numeric_limits<size_t>::max() : width;
  else
    width = c < t ? 0 : c - t;
  set_line_indentation(view, line, width);
}

UndoGroup::UndoGroup(ViewId view) : view_(view) { sci(view_, SCI_BEGINUNDOACTION); }
UndoGroup::~UndoGroup() { sci(view_, SCI_ENDUNDOACTION); }

// The history's action `index`. The history is read in order from action 0,
// which the editor needs to find each action's text in one pass.
RevocableEdit::Action RevocableEdit::read_action(ViewId view, int index) {
  const auto at = static_cast<uintptr_t>(index);
  Action action{static_cast<int>(sci(view, SCI_GETUNDOACTIONTYPE, at)), upos(sci(view, SCI_GETUNDOACTIONPOSITION, at)),
                std::string(static_cast<size_t>(sci(view, SCI_GETUNDOACTIONTEXT, at)), '\0')};
  if (!action.text.empty()) sci(view, SCI_GETUNDOACTIONTEXT, at, text_arg(action.text.data()));
  return action;
}

RevocableEdit::RevocableEdit(ViewId view, size_t keep_redo_up_to)
    : view_(view),
      current_(static_cast<int>(sci(view, SCI_GETUNDOCURRENT))),
      save_point_(static_cast<int>(sci(view, SCI_GETUNDOSAVEPOINT))),
      detach_(static_cast<int>(sci(view, SCI_GETUNDODETACH))),
      tentative_(static_cast<int>(sci(view, SCI_GETUNDOTENTATIVE))) {
  // The group's start marks the action before it as the end of its step: its
  // own mark is kept to be put back.
  if (current_ > 0)
    last_type_ = static_cast<int>(sci(view, SCI_GETUNDOACTIONTYPE, static_cast<uintptr_t>(current_) - 1));
  const int actions = static_cast<int>(sci(view, SCI_GETUNDOACTIONS));
  if (actions > current_) {
    size_t bytes = 0;
    sci(view, SCI_GETUNDOACTIONTEXT, 0);
    for (int i = current_; i < actions && bytes <= keep_redo_up_to; ++i)
      bytes += static_cast<size_t>(sci(view, SCI_GETUNDOACTIONTEXT, static_cast<uintptr_t>(i)));
    if (bytes <= keep_redo_up_to) {
      sci(view, SCI_GETUNDOACTIONTEXT, 0);
      for (int i = current_; i < actions; ++i) redo_.push_back(read_action(view, i));
    }
  }
  sci(view, SCI_BEGINUNDOACTION);
}

RevocableEdit::~RevocableEdit() {
  if (open_) sci(view_, SCI_ENDUNDOACTION);
}

void RevocableEdit::take_back() {
  if (!open_) return;
  open_ = false;
  if (sci(view_, SCI_GETUNDOCURRENT) == current_) {
    // Nothing was changed, so nothing of the history was cut off.
    sci(view_, SCI_ENDUNDOACTION);
    redo_.clear();
    return;
  }
  // Undone before the step is closed, so that the editor remembers no
  // selection for redoing it.
  sci(view_, SCI_UNDO);
  sci(view_, SCI_ENDUNDOACTION);
  // The actions before the current one are read back, and the history is
  // built again from them and the kept ones; the editor takes a history
  // only into an empty one.
  std::vector<Action> before;
  before.reserve(static_cast<size_t>(current_));
  if (current_ > 0) sci(view_, SCI_GETUNDOACTIONTEXT, 0);
  for (int i = 0; i < current_; ++i) before.push_back(read_action(view_, i));
  if (!before.empty()) before.back().type = last_type_;
  sci(view_, SCI_EMPTYUNDOBUFFER);
  for (auto* part : {&before, &redo_})
    for (Action& action : *part) {
      sci(view_, SCI_PUSHUNDOACTIONTYPE, static_cast<uintptr_t>(action.type), spos(action.position));
      sci(view_, SCI_CHANGELASTUNDOACTIONTEXT, action.text.size(), text_arg(action.text.data()));
      std::string().swap(action.text);
    }
  redo_.clear();
  sci(view_, SCI_SETUNDOSAVEPOINT, static_cast<uintptr_t>(save_point_));
  sci(view_, SCI_SETUNDODETACH, static_cast<uintptr_t>(detach_));
  sci(view_, SCI_SETUNDOTENTATIVE, static_cast<uintptr_t>(tentative_));
  // The editor checks the history against the text here; it cannot fail
  // on one that was its own over this same text.
  sci(view_, SCI_SETUNDOCURRENT, static_cast<uintptr_t>(current_));
}

}  // namespace pellucor
