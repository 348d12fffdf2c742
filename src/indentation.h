// Automatic indentation: the per-language indentation table, the stored
// auto-indent mode and per-language settings, and the language rules that
// give a new line its indentation when Enter is pressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/regex.hpp>

#include "src/result.h"

namespace pellucor {

// One row of the embedded indentation table (data/indentation/table.json).
struct IndentationRow {
  std::string name;   // as in the languages table
  std::string label;  // shown to the user
  std::uint8_t packed = 0;  // bits 0..6 size (0: no own default), bit 7 spaces
  bool backspace = false;   // Backspace removes one indentation level

  std::size_t size() const { return packed & 0x7F; }
  bool spaces() const { return (packed & 0x80) != 0; }
};

// The table's rows in order, parsed once on first use.
const std::vector<IndentationRow>& indentation_table();

// The indentation settings of one language.
struct Indent {
  std::uint64_t size = 0;
  bool spaces = false;
  bool backspace = false;
  bool operator==(const Indent&) const = default;
};

// The `indents` of new settings: one entry per table row with a size.
std::map<std::string, Indent> default_indents();

// The stored auto-indent mode: 0 none, 1 advanced, 2 basic.
enum : std::uint8_t { kIndentNone = 0, kIndentAdvanced = 1, kIndentBasic = 2 };
struct SavedModeIndent {
  std::uint8_t mode = kIndentNone;
  bool operator==(const SavedModeIndent&) const = default;
};

// Its stored forms (a boolean, or an integer 0..255 where 0 and 2 stay and
// every other value reads as 1) are read by the settings codec.

// The brace languages, by exact language name.
bool is_brace_language(std::string_view language);

// A brace-less control statement (if, else if, for, while with a condition,
// or else), matched anywhere in a line; and a colon followed only by blanks
// and a comment or the end of the line.
const boost::regex& one_line_statement_pattern();
const boost::regex& colon_block_pattern();
bool matches_one_line_statement(std::string_view line);
// The offset of the colon of the first colon-block match in a line.
std::optional<std::size_t> colon_block_colon(std::string_view line);

// What the auto-indent step knows of the new line c (the caret's line).
struct NewLineContext {
  std::string_view language;                // the document's language name
  std::string_view previous_line;           // text of line c - 1
  std::optional<std::string_view> line_before;  // text of line c - 2, when there is one
  std::size_t previous_indent = 0;          // indentation of line c - 1 in columns
  std::size_t tab_width = 4;
  char at_caret = 0;                        // the byte at the caret, 0 at the end
  // The style of a byte of line c - 1, by its offset (Python's colon rule).
  std::function<int(std::size_t)> style_in_previous;
};

// What to do to the new line: first, when `split_braces`, insert the
// document's line end at the caret and give the line after it
// `closing_indent`; then set line c's indentation to `indent` when present.
struct IndentAction {
  std::optional<std::size_t> indent;
  bool split_braces = false;
  std::size_t closing_indent = 0;
  bool operator==(const IndentAction&) const = default;
};

// The indentation of a new line by the stored mode. The caller leaves out the
// first line and read-only views; an empty line above gives nothing.
IndentAction auto_indent_action(std::uint8_t mode, const NewLineContext& context);

// The Python lexer's operator style, which the colon of a block opener carries.
inline constexpr int kPythonOperatorStyle = 10;

// The position of the nearest "{" before `pos` that no "}" between them
// closes, or none.
std::optional<std::size_t> find_unmatched_open_brace(std::string_view text, std::size_t pos);

}  // namespace pellucor
