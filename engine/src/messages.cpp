/*
 * Gives the rest of the layer typed functions over the editor's numeric messages. On the way in,
 * many positions are cut to the text's length and strings are copied so that they end in a NUL; on
 * the way out, negative replies mostly become 0. State such as the selection, the save point and
 * the current indicator stays in the editor, so functions that send several messages depend on
 * their order. Highlighting kinds are mapped to indicator numbers here, and links use an indicator
 * of their own.
 */
#include "engine/src/messages.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "Scintilla.h"
#include "host/view_bridge.h"

namespace pellucor {

using detail::sci;

namespace detail {

// The length itself is allowed, being the position after the last byte: in a text of 10 bytes, 15
// becomes 10 and 10 stays.
Position hold(ViewId view, Position pos) { return std::min(pos, get_length(view)); }

// The editor reads these strings up to the first NUL, so a text holding one would be cut short.
// Callers drop such a request entirely.
bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace detail

using detail::hold;
using detail::text_arg;

namespace {

size_t non_negative(intptr_t value) { return value < 0 ? 0 : static_cast<size_t>(value); }

// Indicators behind the highlighting kinds 0 to 10.
constexpr std::array<int, 11> kind_indicators{31, 25, 24, 23, 22, 21, 29, 30, 28, 27, 26};

bool within_document(ViewId view, Position start, Position end) { return start < end && end <= get_length(view); }

void indicator_range(ViewId view, int indicator, uint32_t message, Position start, Position end) {
  // Empty, reversed and overlong ranges send nothing, so the current indicator stays as it was
  // too.
  if (!within_document(view, start, end)) return;
  // The fill and clear messages carry no indicator number and act on the current one, so it must
  // be set first. It stays set afterwards.
  sci(view, SCI_SETINDICATORCURRENT, static_cast<uintptr_t>(indicator));
  // The last argument is a length, not an end: the range 5 to 9 is sent as 5 and 4.
  sci(view, message, start, static_cast<intptr_t>(end - start));
}

}  // namespace

std::optional<int> indicator_for_kind(uint32_t kind) {
  // Kind 0 gives indicator 31 and kind 10 gives 26; from 11 on there is none.
  if (kind >= kind_indicators.size()) return std::nullopt;
  return kind_indicators[kind];
}

// ---- document state ----

Position get_length(ViewId view) { return non_negative(sci(view, SCI_GETLENGTH)); }
bool is_document_empty(ViewId view) { return get_length(view) == 0; }
// The cast gives the raw byte, 0 to 255, even when the editor's char is signed. It is one byte of
// the UTF-8 text, not a character, and a position past the end reads as 0.
uint8_t get_char_at(ViewId view, Position pos) { return static_cast<uint8_t>(sci(view, SCI_GETCHARAT, pos)); }
int get_style_index_at(ViewId view, Position pos) { return static_cast<int>(sci(view, SCI_GETSTYLEINDEXAT, pos)); }
bool get_read_only(ViewId view) { return sci(view, SCI_GETREADONLY) != 0; }
void set_read_only(ViewId view, bool read_only) { sci(view, SCI_SETREADONLY, read_only ? 1 : 0); }
bool get_modify(ViewId view) { return sci(view, SCI_GETMODIFY) != 0; }
void set_save_point(ViewId view) { sci(view, SCI_SETSAVEPOINT); }
// No undo position is -1, so afterwards neither undo nor redo can bring the document back to its
// unmodified state.
void drop_save_point(ViewId view) { sci(view, SCI_SETUNDOSAVEPOINT, static_cast<uintptr_t>(-1)); }
bool can_undo(ViewId view) { return sci(view, SCI_CANUNDO) != 0; }
bool can_redo(ViewId view) { return sci(view, SCI_CANREDO) != 0; }
bool can_paste(ViewId view) { return sci(view, SCI_CANPASTE) != 0; }
bool get_overtype(ViewId view) { return sci(view, SCI_GETOVERTYPE) != 0; }

bool is_document_unstyled(ViewId view) {
  return (sci(view, SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE) != 0;
}

int get_eol_mode(ViewId view) {
  const intptr_t mode = sci(view, SCI_GETEOLMODE);
  // A mode other than CR or LF is reported as CRLF, so callers have three cases to handle.
  return mode == SC_EOL_CR || mode == SC_EOL_LF ? static_cast<int>(mode) : SC_EOL_CRLF;
}

void set_eol_mode(ViewId view, int mode) { sci(view, SCI_SETEOLMODE, static_cast<uintptr_t>(mode)); }

void convert_eols(ViewId view, int mode) {
  // Neither message is sent for a read-only document, so its mode does not drift from the line
  // ends it holds.
  if (get_read_only(view)) return;
  sci(view, SCI_CONVERTEOLS, static_cast<uintptr_t>(mode));
  // Converting changes the line ends already in the text; the mode decides what later typed lines
  // get. Without this the next Enter could insert the old kind.
  sci(view, SCI_SETEOLMODE, static_cast<uintptr_t>(mode));
}

void set_change_history(ViewId view, bool margin_markers, bool text_indicators) {
  // Markers and indicators each need the enabled bit as well, so either flag brings it in. With
  // both off the mode stays 0, which turns the history off.
  uintptr_t mode = 0;
  if (margin_markers) mode = SC_CHANGE_HISTORY_ENABLED | SC_CHANGE_HISTORY_MARKERS;
  if (text_indicators) mode |= SC_CHANGE_HISTORY_ENABLED | SC_CHANGE_HISTORY_INDICATORS;
  sci(view, SCI_SETCHANGEHISTORY, mode);
}

void clear_change_history(ViewId view) {
  const intptr_t caret = sci(view, SCI_GETCURRENTPOS);
  const intptr_t mode = sci(view, SCI_GETCHANGEHISTORY);
  // Change history can be turned on only while the undo history is empty, so that is emptied
  // first. Setting 0 drops the recorded changes, and setting the saved mode starts again from the
  // present text. The user's undo steps are lost.
  sci(view, SCI_EMPTYUNDOBUFFER);
  sci(view, SCI_SETCHANGEHISTORY, 0);
  sci(view, SCI_SETCHANGEHISTORY, static_cast<uintptr_t>(mode));
  // SCI_GOTOPOS puts the caret back without a selection and scrolls it into view.
  sci(view, SCI_GOTOPOS, static_cast<uintptr_t>(caret));
}

void set_macro_recording(ViewId view, bool on) { sci(view, on ? SCI_STARTRECORD : SCI_STOPRECORD); }
intptr_t send_editor_command(ViewId view, uint32_t message) { return sci(view, message); }
intptr_t send_raw_message(ViewId view, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return sci(view, message, wparam, lparam);
}
// An end of -1 stands for the end of the document.
void colourise(ViewId view) { sci(view, SCI_COLOURISE, 0, -1); }

void colourise_range(ViewId view, Position start, Position end) {
  sci(view, SCI_COLOURISE, static_cast<uintptr_t>(start), static_cast<intptr_t>(end));
}

void set_keywords(ViewId view, int set, std::string_view words) {
  if (detail::has_nul(words)) return;
  // A string_view need not end in a NUL, so the text is copied into a string that does and that
  // lives until the message returns.
  const std::string copy(words);
  sci(view, SCI_SETKEYWORDS, static_cast<uintptr_t>(set), text_arg(copy.c_str()));
}

void set_property(ViewId view, std::string_view key, std::string_view value) {
  if (detail::has_nul(key) || detail::has_nul(value)) return;
  const std::string k(key), v(value);
  sci(view, SCI_SETPROPERTY, reinterpret_cast<uintptr_t>(k.c_str()), text_arg(v.c_str()));
}

void marker_delete_all(ViewId view) { sci(view, SCI_MARKERDELETEALL, 0); }

bool contains_form_feed(ViewId view) {
  Sci_TextToFindFull find{{0, static_cast<Sci_Position>(get_length(view))}, "\f", {0, 0}};
  // The reply is the position of the match, so a form feed at the very start gives 0 and still
  // counts; -1 means none.
  return sci(view, SCI_FINDTEXTFULL, 0, reinterpret_cast<intptr_t>(&find)) >= 0;
}

// ---- positions and lines ----

Position get_current_pos(ViewId view) { return non_negative(sci(view, SCI_GETCURRENTPOS)); }
Position get_anchor(ViewId view) { return non_negative(sci(view, SCI_GETANCHOR)); }
size_t line_from_position(ViewId view, Position pos) { return non_negative(sci(view, SCI_LINEFROMPOSITION, hold(view, pos))); }
Position position_from_line(ViewId view, size_t line) { return non_negative(sci(view, SCI_POSITIONFROMLINE, line)); }
Position get_line_end_position(ViewId view, size_t line) { return non_negative(sci(view, SCI_GETLINEENDPOSITION, line)); }
// Never 0, so callers such as find_marked_line can take n - 1 without wrapping round.
size_t get_line_count(ViewId view) { return std::max<size_t>(1, non_negative(sci(view, SCI_GETLINECOUNT))); }
size_t get_column(ViewId view, Position pos) { return non_negative(sci(view, SCI_GETCOLUMN, hold(view, pos))); }
Position find_column(ViewId view, size_t line, size_t column) {
  return non_negative(sci(view, SCI_FINDCOLUMN, line, static_cast<intptr_t>(column)));
}
size_t count_characters(ViewId view, Position start, Position end) {
  // The editor counts by walking each character. Over a long span the
  // document's index of characters before each line start does the middle,
  // so that only the first and last lines are walked; the index is made on
  // first use and kept up to date by the editor from then on.
  constexpr Position kIndexedSpan = 65536;
  auto walk = [view](Position from, Position to) {
    return non_negative(sci(view, SCI_COUNTCHARACTERS, from, static_cast<intptr_t>(to)));
  };
  // Short spans are cheap to walk, and the editor keeps its line index for UTF-8 documents only.
  if (end <= start || end - start < kIndexedSpan || sci(view, SCI_GETCODEPAGE) != SC_CP_UTF8) return walk(start, end);
  const size_t first = line_from_position(view, start), last = line_from_position(view, end);
  // Within one line, the start of line first + 1 would lie beyond `end`, and the unsigned
  // subtraction below would wrap round.
  if (first == last) return walk(start, end);
  constexpr int kUtf32 = SC_LINECHARACTERINDEX_UTF32;
  // The editor counts requests for the index, so asking only when it is missing keeps repeated
  // calls from piling up references.
  if ((sci(view, SCI_GETLINECHARACTERINDEX) & kUtf32) == 0) sci(view, SCI_ALLOCATELINECHARACTERINDEX, kUtf32);
  auto before_line = [view](size_t line) { return non_negative(sci(view, SCI_INDEXPOSITIONFROMLINE, line, kUtf32)); };
  return walk(start, position_from_line(view, first + 1)) + (before_line(last) - before_line(first + 1)) +
         walk(position_from_line(view, last), end);
}
size_t get_line_indentation(ViewId view, size_t line) { return non_negative(sci(view, SCI_GETLINEINDENTATION, line)); }
Position get_line_indent_position(ViewId view, size_t line) {
  return non_negative(sci(view, SCI_GETLINEINDENTPOSITION, line));
}
size_t get_tab_width(ViewId view) { return non_negative(sci(view, SCI_GETTABWIDTH)); }

// ---- selections ----

Range get_selection_range(ViewId view) {
  return {non_negative(sci(view, SCI_GETSELECTIONSTART)), non_negative(sci(view, SCI_GETSELECTIONEND))};
}
bool get_selection_empty(ViewId view) { return sci(view, SCI_GETSELECTIONEMPTY) != 0; }
bool selection_is_rectangle(ViewId view) { return sci(view, SCI_SELECTIONISRECTANGLE) != 0; }
size_t get_selections(ViewId view) { return non_negative(sci(view, SCI_GETSELECTIONS)); }
size_t get_main_selection(ViewId view) { return non_negative(sci(view, SCI_GETMAINSELECTION)); }

void set_sel(ViewId view, Position anchor, Position caret) {
  // Holding both ends also keeps them from reaching SCI_SETSEL as negative numbers, which it reads
  // as special requests. The message scrolls the caret into view, unlike set_sel_in_place.
  const Position a = hold(view, anchor);
  sci(view, SCI_SETSEL, a, static_cast<intptr_t>(hold(view, caret)));
}

void set_sel_in_place(ViewId view, Position anchor, Position caret) {
  // This moves the anchor along with the caret, so the anchor has to be set second. Neither
  // message scrolls the view.
  sci(view, SCI_SETEMPTYSELECTION, hold(view, caret));
  sci(view, SCI_SETANCHOR, hold(view, anchor));
}

void set_rectangular_selection(ViewId view, Position anchor, Position caret) {
  sci(view, SCI_SETRECTANGULARSELECTIONANCHOR, hold(view, anchor));
  sci(view, SCI_SETRECTANGULARSELECTIONCARET, hold(view, caret));
}

std::pair<Position, Position> rectangular_selection_ends(ViewId view) {
  return {non_negative(sci(view, SCI_GETRECTANGULARSELECTIONANCHOR)),
          non_negative(sci(view, SCI_GETRECTANGULARSELECTIONCARET))};
}

std::pair<size_t, size_t> selection_virtual_space(ViewId view, size_t index) {
  // An index past the last selection gives two zeros, the same as a selection without virtual
  // space.
  if (index >= get_selections(view)) return {0, 0};
  return {non_negative(sci(view, SCI_GETSELECTIONNANCHORVIRTUALSPACE, index)),
          non_negative(sci(view, SCI_GETSELECTIONNCARETVIRTUALSPACE, index))};
}

std::optional<Range> line_selection_range(ViewId view, size_t line) {
  if (line >= get_line_count(view)) return std::nullopt;
  const intptr_t start = sci(view, SCI_GETLINESELSTARTPOSITION, line);
  const intptr_t end = sci(view, SCI_GETLINESELENDPOSITION, line);
  // The editor answers -1 when the selection does not touch the line. Equal ends are kept as an
  // empty range.
  if (start < 0 || end < start) return std::nullopt;
  return Range{static_cast<Position>(start), static_cast<Position>(end)};
}

void set_stream_selection(ViewId view) { sci(view, SCI_SETSELECTIONMODE, SC_SEL_STREAM); }

void drop_last_selection(ViewId view) {
  const size_t n = get_selections(view);
  // Selections count from 0, so the last is n - 1; the test keeps that from wrapping round at 0.
  if (n > 0) sci(view, SCI_DROPSELECTIONN, n - 1);
}

void move_selected_lines(ViewId view, bool down) {
  sci(view, down ? SCI_MOVESELECTEDLINESDOWN : SCI_MOVESELECTEDLINESUP);
}

// ---- scrolling, zoom and display ----

size_t get_first_visible_line(ViewId view) { return non_negative(sci(view, SCI_GETFIRSTVISIBLELINE)); }
// Counts lines as displayed, so with folded or wrapped text the number differs from the document's
// line number.
void set_first_visible_line(ViewId view, size_t visible_line) { sci(view, SCI_SETFIRSTVISIBLELINE, visible_line); }
size_t get_x_offset(ViewId view) { return non_negative(sci(view, SCI_GETXOFFSET)); }
void set_x_offset(ViewId view, size_t offset) { sci(view, SCI_SETXOFFSET, offset); }
void scroll_caret(ViewId view) { sci(view, SCI_SCROLLCARET); }
size_t lines_on_screen(ViewId view) { return non_negative(sci(view, SCI_LINESONSCREEN)); }

void ensure_line_visible(ViewId view, size_t line) {
  if (line < get_line_count(view)) sci(view, SCI_ENSUREVISIBLE, line);
}

void toggle_fold(ViewId view, size_t line) {
  if (line < get_line_count(view)) sci(view, SCI_TOGGLEFOLD, line);
}

int get_zoom(ViewId view) { return static_cast<int>(sci(view, SCI_GETZOOM)); }
// A step of 100 becomes 80 and one of -20 becomes -10. Negative steps pass through the unsigned
// parameter and are read back as signed.
void set_zoom(ViewId view, int step) { sci(view, SCI_SETZOOM, static_cast<uintptr_t>(std::clamp(step, -10, 80))); }
void set_technology(ViewId view, uint32_t technology) { sci(view, SCI_SETTECHNOLOGY, std::min<uint32_t>(technology, 4)); }

int text_height(ViewId view) {
  const intptr_t h = sci(view, SCI_TEXTHEIGHT, 0);
  // At least 1, so that callers may divide by it.
  return h <= 0 ? 1 : static_cast<int>(h);
}

int default_char_width(ViewId view) {
  const intptr_t w = sci(view, SCI_TEXTWIDTH, STYLE_DEFAULT, text_arg("P"));
  return w < 2 ? 1 : static_cast<int>(w);
}

void scroll_view(ViewId view, int64_t columns, int64_t lines) {
  if (lines != 0) sci(view, SCI_LINESCROLL, 0, static_cast<intptr_t>(lines));
  if (columns == 0) return;
  const int64_t width = default_char_width(view);
  int64_t delta;
  // Columns become pixels by the width of a "P" in the default style. A product too large for 64
  // bits is replaced by the limit on the side of its sign, so the scroll still goes the right way.
  if (__builtin_mul_overflow(columns, width, &delta))
    delta = columns < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  const uint64_t current = get_x_offset(view);
  uint64_t next;
  if (delta < 0) {
    // The smallest 64-bit number has no positive counterpart, so its magnitude, 2 to the power 63,
    // is written out instead of negated.
    const uint64_t down = delta == std::numeric_limits<int64_t>::min() ? uint64_t{1} << 63 : static_cast<uint64_t>(-delta);
    // Stops at the left edge: three columns back at width 8 is 24 pixels, which from an offset of
    // 10 gives 0.
    next = down >= current ? 0 : current - down;
  } else {
    const uint64_t up = static_cast<uint64_t>(delta);
    next = up > std::numeric_limits<uint64_t>::max() - current ? std::numeric_limits<uint64_t>::max() : current + up;
  }
  // The offset is capped at the largest 32-bit signed number.
  sci(view, SCI_SETXOFFSET, std::min<uint64_t>(next, 2147483647));
}

void set_text_margins(ViewId view, uint32_t divisor) {
  // The clamp also rules out a division by 0. A client width of 1200 with divisor 4 gives 300 on
  // each side and leaves 600 for text; the smallest divisor, 3, still leaves a third.
  const uint64_t d = std::clamp<uint32_t>(divisor, 3, 9);
  const intptr_t m = static_cast<intptr_t>(host::view_client_width(view.index()) / d);
  // Setting a margin redraws the whole view: only a change is sent.
  if (sci(view, SCI_GETMARGINLEFT) != m) sci(view, SCI_SETMARGINLEFT, 0, m);
  if (sci(view, SCI_GETMARGINRIGHT) != m) sci(view, SCI_SETMARGINRIGHT, 0, m);
}

void configure_peek_view(ViewId view) {
  // With no event bits set, the view sends no notifications of text changes.
  sci(view, SCI_SETMODEVENTMASK, 0);
  sci(view, SCI_SETVSCROLLBAR, 0);
  sci(view, SCI_SETHSCROLLBAR, 0);
  sci(view, SCI_SETCARETSTYLE, CARETSTYLE_INVISIBLE);
  sci(view, SCI_SETZOOM, static_cast<uintptr_t>(-10));
}

void update_brace_guide(ViewId view, std::optional<std::pair<Position, Position>> braces) {
  // Column 0 turns the highlighted guide off. It is what remains without a brace pair or when both
  // braces are on one line.
  intptr_t column = 0;
  if (braces) {
    const Position a = hold(view, braces->first), b = hold(view, braces->second);
    if (sci(view, SCI_LINEFROMPOSITION, a) != sci(view, SCI_LINEFROMPOSITION, b)) {
      sci(view, SCI_BRACEHIGHLIGHT, a, static_cast<intptr_t>(b));
      // The guide belongs to the outer column: an opening brace at column 11 and its closing one
      // at column 4 give 4.
      column = std::min(sci(view, SCI_GETCOLUMN, a), sci(view, SCI_GETCOLUMN, b));
    }
  }
  sci(view, SCI_SETHIGHLIGHTGUIDE, static_cast<uintptr_t>(column));
}

void set_style_charset(ViewId view, uint32_t style, uint8_t charset) {
  if (style < 256) sci(view, SCI_STYLESETCHARACTERSET, style, charset);
}

void set_eol_filled_styles(ViewId view, const std::vector<uint32_t>& styles) {
  for (uint32_t style : styles)
    if (style < 256) sci(view, SCI_STYLESETEOLFILLED, style, 1);
}

StyleAppearance style_appearance(ViewId view, uint8_t style) {
  StyleAppearance a;
  // The editor keeps red in the lowest byte, so pure red arrives as 0x0000FF before the swap. The
  // mask leaves just the 24 colour bits.
  a.foreground = swap_rgb(static_cast<uint32_t>(sci(view, SCI_STYLEGETFORE, style)) & 0xFFFFFF);
  a.background = swap_rgb(static_cast<uint32_t>(sci(view, SCI_STYLEGETBACK, style)) & 0xFFFFFF);
  // The flags add up: bold is 1, italic 2 and underline 4, so bold with underline gives 5.
  if (sci(view, SCI_STYLEGETBOLD, style)) a.flags |= 1;
  if (sci(view, SCI_STYLEGETITALIC, style)) a.flags |= 2;
  if (sci(view, SCI_STYLEGETUNDERLINE, style)) a.flags |= 4;
  return a;
}

// ---- auto-completion and call tips ----

bool autoc_active(ViewId view) { return sci(view, SCI_AUTOCACTIVE) != 0; }

void autoc_show(ViewId view, size_t typed, std::string_view words) {
  if (detail::has_nul(words)) return;
  const std::string copy(words);
  sci(view, SCI_AUTOCSHOW, typed, text_arg(copy.c_str()));
}

void autoc_cancel(ViewId view) { sci(view, SCI_AUTOCCANCEL); }

void autoc_set_ignore_case(ViewId view, bool ignore_case) {
  sci(view, SCI_AUTOCSETIGNORECASE, ignore_case ? 1 : 0);
  // The first setting governs how typed text matches the list, this one how entries differing only
  // in case are chosen. They change together so that the two agree.
  sci(view, SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR, ignore_case ? 1 : 0);
}

void calltip_show(ViewId view, Position pos, std::string_view text) {
  if (detail::has_nul(text)) return;
  const std::string copy(text);
  sci(view, SCI_CALLTIPSHOW, pos, text_arg(copy.c_str()));
}

void calltip_cancel(ViewId view) { sci(view, SCI_CALLTIPCANCEL); }
void calltip_set_highlight(ViewId view, Position start, Position end) {
  // Both numbers are offsets in the tip's own text, not positions in the document.
  sci(view, SCI_CALLTIPSETHLT, start, static_cast<intptr_t>(end));
}
bool calltip_active(ViewId view) { return sci(view, SCI_CALLTIPACTIVE) != 0; }

// ---- indicators ----

void fill_indicator(ViewId view, uint32_t kind, Position start, Position end) {
  if (auto i = indicator_for_kind(kind)) indicator_range(view, *i, SCI_INDICATORFILLRANGE, start, end);
}

void clear_indicator_range(ViewId view, uint32_t kind, Position start, Position end) {
  if (auto i = indicator_for_kind(kind)) indicator_range(view, *i, SCI_INDICATORCLEARRANGE, start, end);
}

// In an empty document the range is 0 to 0, which indicator_range refuses, so nothing is sent.
void clear_indicator(ViewId view, uint32_t kind) { clear_indicator_range(view, kind, 0, get_length(view)); }

void fill_link_indicator(ViewId view, Position start, Position end) {
  indicator_range(view, link_indicator, SCI_INDICATORFILLRANGE, start, end);
}

void clear_link_indicator_range(ViewId view, Position start, Position end) {
  indicator_range(view, link_indicator, SCI_INDICATORCLEARRANGE, start, end);
}

std::optional<Range> indicator_range_at(ViewId view, Position pos) {
  const Position length = get_length(view);
  // The position just after the last byte has no indicator, so a caret at the end of the text is
  // never on a link.
  if (pos >= length || sci(view, SCI_INDICATORVALUEAT, link_indicator, static_cast<intptr_t>(pos)) == 0)
    return std::nullopt;
  const intptr_t start = sci(view, SCI_INDICATORSTART, link_indicator, static_cast<intptr_t>(pos));
  const intptr_t end = sci(view, SCI_INDICATOREND, link_indicator, static_cast<intptr_t>(pos));
  // Accepts the reply only if start <= pos < end <= length. For a link from 10 to 15, positions 10
  // to 14 return it and 15 does not.
  if (start < 0 || static_cast<Position>(start) > pos || end <= static_cast<intptr_t>(pos) ||
      static_cast<Position>(end) > length)
    return std::nullopt;
  return Range{static_cast<Position>(start), static_cast<Position>(end)};
}

// ---- clipboard ----

void clipboard_command(ViewId view, std::string_view command) {
  if (command == "cut") {
    sci(view, SCI_CUT);
  } else if (command == "copy") {
    sci(view, SCI_COPY);
  } else if (command == "paste") {
    sci(view, SCI_PASTE);
  } else if (command == "copy_line") {
    // Copies the selection, or the caret's whole line when nothing is selected; plain "copy" has
    // no such fallback.
    sci(view, SCI_COPYALLOWLINE);
  } else if (command == "cut_line" && !get_read_only(view)) {
    // The copy comes before the deletion, while the line is still there. In a read-only document
    // neither happens, so the clipboard keeps its content; an unknown command likewise does
    // nothing.
    sci(view, SCI_COPYALLOWLINE);
    sci(view, SCI_LINEDELETE);
  }
}

}  // namespace pellucor
