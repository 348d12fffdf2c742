/*
 * Works out how a new line is indented after Enter and supplies the per-language defaults, read
 * from an embedded JSON table. auto_indent_action makes no edit itself: it turns the mode, the
 * language and the text around the caret into an IndentAction that its caller carries out. Brace
 * languages and Python have their own rules, and cases these leave open fall back to the
 * indentation of the line above. The table and both patterns are function-local statics, built at
 * first use and shared from then on.
 */
#include "src/indentation.h"

#include <array>
#include <cassert>
#include <charconv>

#include "src/embedded.h"
#include "src/records.h"

namespace pellucor {

const std::vector<IndentationRow>& indentation_table() {
  // Rows [language key, display name, packed size and spaces, backspace]. The
  // table is our own data: one that does not read is a build fault (a test
  // reads it), not a user error.
  static const std::vector<IndentationRow> table = [] {
    using Row = std::tuple<std::string, std::string, std::uint8_t, bool>;
    const auto text = embedded_file("indentation/table.json");
    auto read = text ? read_json_text<std::vector<Row>>(*text) : JsonRead<std::vector<Row>>(JsonReadError{"not embedded"});
    assert(read && "the embedded indentation table is malformed");
    std::vector<IndentationRow> rows;
    if (read)
      for (auto& [name, label, packed, backspace] : read.value())
        rows.push_back(IndentationRow{std::move(name), std::move(label), packed, backspace});
    return rows;
  }();
  return table;
}

std::map<std::string, Indent> default_indents() {
  std::map<std::string, Indent> out;
  // A packed value of 132 (0x84) gives size 4 with spaces; 128 gives size 0 and so no entry,
  // although its spaces bit is set.
  for (const IndentationRow& row : indentation_table())
    if (row.size() != 0) out[row.name] = Indent{row.size(), row.spaces(), row.backspace};
  return out;
}

bool is_brace_language(std::string_view language) {
  static constexpr std::array<std::string_view, 18> names = {
      "c",    "cs",    "go",    "cpp",   "php",        "jsp",        "css",        "java", "objc",
      "perl", "rust",  "json",  "json5", "swift",      "javascript", "powershell", "typescript", "javascript.js"};
  for (std::string_view n : names)
    if (n == language) return true;
  return false;
}

const boost::regex& one_line_statement_pattern() {
  static const boost::regex pattern("(?i)((else[ \\t]+)?if|for|while)[ \\t]*[(].*[)][ \\t]*|else[ \\t]*");
  return pattern;
}

const boost::regex& colon_block_pattern() {
  static const boost::regex pattern(":[ \\t]*(#|$)");
  return pattern;
}

bool matches_one_line_statement(std::string_view line) {
  return boost::regex_search(line.begin(), line.end(), one_line_statement_pattern());
}

std::optional<std::size_t> colon_block_colon(std::string_view line) {
  boost::match_results<std::string_view::const_iterator> m;
  // The match begins with the colon itself, so its start is the offset: "if x:  # note" gives 4,
  // and "d[a:b]:" gives 6 because a "b" follows the first colon.
  if (!boost::regex_search(line.begin(), line.end(), m, colon_block_pattern())) return std::nullopt;
  return static_cast<std::size_t>(m[0].first - line.begin());
}

IndentAction auto_indent_action(std::uint8_t mode, const NewLineContext& c) {
  IndentAction action;
  if (mode == kIndentNone || c.previous_line.empty()) return action;
  const std::size_t u = c.previous_indent;
  const std::size_t w = c.tab_width;
  auto copy_above = [&] {
    if (u > 0) action.indent = u;
    return action;
  };
  if (mode == kIndentBasic) return copy_above();

  if (is_brace_language(c.language)) {
    if (c.previous_line.back() == '{') {
      // With u = 4 and w = 4, Enter between "{" and "}" puts the closing brace at column 4 and the
      // new line at 8.
      if (c.at_caret == '}') {
        action.split_braces = true;
        action.closing_indent = u;
      }
      action.indent = u + w;
      return action;
    }
    // This has to come before the one-line statement test, which would push a brace below "if (x)"
    // one level too far in.
    if (c.at_caret == '{') return action.indent = u, action;
    const std::string_view lang = c.language;
    if (lang == "powershell" || lang == "json5" || lang == "perl" || lang == "rust" || lang == "json")
      return action.indent = u, action;
    if (matches_one_line_statement(c.previous_line)) return action.indent = u + w, action;
    // The line above was the single statement of a brace-less "if" or loop, so the level goes
    // back: u = 8 and w = 4 give 4. The test for w > u keeps the unsigned subtraction from
    // wrapping.
    if (u > 0 && c.line_before && matches_one_line_statement(*c.line_before))
      return action.indent = w > u ? 0 : u - w, action;
    return copy_above();
  }
  if (c.language == "python") {
    const auto colon = colon_block_colon(c.previous_line);
    if (colon && c.style_in_previous && c.style_in_previous(*colon) == kPythonOperatorStyle)
      return action.indent = u + w, action;
  }
  return copy_above();
}

std::optional<std::size_t> find_unmatched_open_brace(std::string_view text, std::size_t pos) {
  std::size_t depth = 0;
  for (std::size_t i = std::min(pos, text.size()); i > 0; --i) {
    const char c = text[i - 1];
    if (c == '}') {
      ++depth;
    } else if (c == '{') {
      // At depth 0 nothing to the right closes this brace. In "{ { } " with pos 6, "}" raises the
      // depth to 1, the inner "{" brings it back to 0, and the outer one at 0 is returned.
      if (depth == 0) return i - 1;
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace pellucor
