// Text transformations as pure functions: a document text (UTF-8) and its
// selections go in, the edit to make and the selection to set come out. The
// command layer applies a TextEdit to a view inside one undo action: it
// replaces the ranges from the last to the first, then sets the selection,
// then joins lines when asked (the join moves the selection with the text).
//
// This file holds the shared edit records, the line helpers (lines end at
// "\r\n", "\n" or "\r", as the editor component counts them) and the blank
// conversions (trims, tabs and spaces, line joining).
#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "src/utf8.h"

namespace pellucor {

// One selection of a view: anchor and caret, byte offsets.
struct Selection {
  std::size_t anchor = 0;
  std::size_t caret = 0;

  std::size_t start() const { return anchor < caret ? anchor : caret; }
  std::size_t end() const { return anchor < caret ? caret : anchor; }
  bool empty() const { return anchor == caret; }
  bool operator==(const Selection&) const = default;
};

// The selections of a view as the editor component reports them: every
// selection in its order, which one is the main one, and whether they form a
// rectangle (then there is one selection per line of the rectangle).
struct ViewSelection {
  std::vector<Selection> ranges;
  std::size_t main = 0;
  bool rectangular = false;

  const Selection& primary() const { return ranges[main < ranges.size() ? main : 0]; }
  static ViewSelection single(std::size_t anchor, std::size_t caret) {
    return ViewSelection{{Selection{anchor, caret}}, 0, false};
  }
};

// Bytes start..end of the original text are replaced by `text`.
struct Replacement {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
  bool operator==(const Replacement&) const = default;
};

// What to do with the selection once the replacements are made (positions in
// the new text).
struct SelectionAfter {
  enum class Kind {
    Leave,      // the editor component keeps and moves the selection itself
    Stream,     // one selection from anchor to caret
    Rectangle,  // a rectangular selection from anchor to caret
  };
  Kind kind = Kind::Leave;
  std::size_t anchor = 0;
  std::size_t caret = 0;
  bool operator==(const SelectionAfter&) const = default;
};

struct TextEdit {
  // Ascending, not overlapping, in offsets of the original text. Empty: the
  // document is not touched.
  std::vector<Replacement> replacements;
  // After the replacements: join the lines of this range of the new text, or
  // of the whole document when the range is empty (the editor's line join).
  std::optional<Selection> join;
  SelectionAfter selection;

  bool changes_text() const { return !replacements.empty() || join.has_value(); }
};

// Applies the replacements and the join of an edit to a text.
std::string apply_edit(std::string_view text, const TextEdit& edit);

// Where an original position lands after the replacements: positions before a
// replaced range stay, positions after it move by its change of length, and a
// position inside it goes to the end of the new text when at the range's end,
// else to its start.
std::size_t map_position(const std::vector<Replacement>& replacements, std::size_t pos);

// The lines of a text: line i runs from starts[i] to the start of line i+1,
// its text ending before its line end. A text ending with a line end has an
// empty last line, as in the editor component.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  std::size_t count() const { return starts_.size(); }
  std::size_t start(std::size_t line) const;  // text length for line == count()
  std::size_t text_end(std::size_t line) const;  // before the line end
  std::size_t line_of(std::size_t pos) const;    // pos clamped to the length
  std::string_view text(std::size_t line) const;
  std::string_view line_end(std::size_t line) const;
  std::size_t length() const { return text_.size(); }
  // The first line and one past the last line that a..b covers; a range over
  // several lines that ends exactly at a line start does not cover that line.
  std::pair<std::size_t, std::size_t> span(std::size_t a, std::size_t b) const;
  std::string_view whole() const { return text_; }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// The end-of-line text of a document's kind: 0 CRLF, 1 CR, 2 LF.
std::string_view eol_text(int eol_mode);

// One character of a UTF-8 text: its code point and its length in bytes. A
// byte that does not start a valid sequence is a character of its own, of
// length 1, with `valid` false and the byte's value as its code point.
struct Utf8Char {
  char32_t cp = 0;
  std::size_t len = 1;
  bool valid = true;
};
Utf8Char decode_utf8(std::string_view s, std::size_t pos);
// The start of the character that holds byte `pos` (at most 3 bytes back).
std::size_t utf8_char_start(std::string_view s, std::size_t pos);
bool is_utf8_boundary(std::string_view s, std::size_t pos);

// The calling thread's random generator, seeded from the operating system
// (getrandom) on first use.
std::mt19937_64& thread_random();

// Appends `count` copies of the character `c`, UTF-8 encoded.
void push_repeated_char(std::string& out, std::size_t count, char32_t c);

// A line's text with its tabs and spaces converted: "TAB2SW", "SW2TAB_ALL" or
// "SW2TAB_LEADING"; the tab width is held to 1..64.
std::string convert_tabs_spaces(std::string_view name, std::string_view line, std::size_t tab_width);

// The blank commands on the lines of the main selection, or every line with an
// empty selection: "TRIMTRAILING", "TRIMLINEHEAD", "TRIM_BOTH", "TRIMALL",
// "TAB2SW", "SW2TAB_ALL", "SW2TAB_LEADING", with the view's tab width. A
// rectangular selection or an unknown name gives an empty edit.
TextEdit convert_blanks(std::string_view text, const ViewSelection& sel, std::string_view name,
                        std::size_t tab_width);

// "EOL2WS": joins the lines of the main selection, or of the whole document
// when it is empty; nothing for a rectangular selection.
TextEdit eol_to_space(const ViewSelection& sel);

// The editor component's line join over start..end: every line end in the
// range is removed, and a space goes in its place when the character before it
// is not a space.
std::vector<Replacement> join_lines(std::string_view text, std::size_t start, std::size_t end);

// Columns as the editor component counts them: one per character, a tab to
// the next stop; and the position of a column on a line.
std::size_t column_of(std::string_view text, const LineIndex& lines, std::size_t pos, std::size_t tab_width);
std::size_t position_of_column(std::string_view text, const LineIndex& lines, std::size_t line, std::size_t column,
                               std::size_t tab_width);

}  // namespace pellucor
