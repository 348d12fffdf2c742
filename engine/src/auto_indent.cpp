/*
 * Indents new lines by gathering the surroundings of the caret into a NewLineContext, letting
 * auto_indent_action decide, and carrying out its answer in the view. The multi-selection entry
 * inserts the line breaks first and then repeats the single step inside one undo group, each step
 * working from the current caret. Both entry points leave read-only documents alone.
 */
#include "engine/src/auto_indent.h"

#include <optional>
#include <string>

#include "Scintilla.h"
#include "engine/src/editing.h"
#include "engine/src/sci_commands.h"
#include "src/indentation.h"

namespace pellucor {

namespace {

std::string_view line_end_text(int eol_mode) {
  return eol_mode == SC_EOL_CR ? "\r" : eol_mode == SC_EOL_LF ? "\n" : "\r\n";
}

std::string line_text(ViewId view, size_t line) {
  return get_text_range(view, position_from_line(view, line), get_line_end_position(view, line));
}

}  // namespace

void auto_indent_step(ViewId view, uint8_t mode, std::string_view language) {
  if (get_read_only(view)) return;
  const Position caret = get_current_pos(view);
  const size_t line = line_from_position(view, caret);
  if (line == 0) return;
  const std::string previous = line_text(view, line - 1);
  std::optional<std::string> before;
  if (line >= 2) before = line_text(view, line - 2);
  const Position previous_start = position_from_line(view, line - 1);

  NewLineContext context;
  context.language = language;
  context.previous_line = previous;
  if (before) context.line_before = *before;
  context.previous_indent = get_line_indentation(view, line - 1);
  context.tab_width = get_tab_width(view);
  context.at_caret = static_cast<char>(get_char_at(view, caret));
  // Takes byte offsets into the previous line, hence the added line start. It captures locals by
  // reference and must not outlive this call.
  context.style_in_previous = [&](size_t offset) { return get_style_index_at(view, previous_start + offset); };
  const IndentAction action = auto_indent_action(mode, context);

  if (action.split_braces) {
    // The "}" goes down with a line end of the document's kind; the caret
    // stays on its own line.
    replace_range(view, caret, caret, line_end_text(get_eol_mode(view)));
    // This line number exists only since the insertion above, which pushed the closing brace
    // there.
    send_message(view, SCI_SETLINEINDENTATION, line + 1, static_cast<intptr_t>(action.closing_indent));
  }
  if (action.indent) set_line_indentation(view, line, *action.indent);
}

void newline_auto_indent_all_selections(ViewId view, uint8_t mode, std::string_view language) {
  if (get_read_only(view)) return;
  const size_t runs = get_selections(view);
  UndoGroup group(view);
  send_command_by_name(view, "SCI_NEWLINE");
  for (size_t i = 0; i < runs; ++i) {
    const Position length = get_length(view);
    const Position caret = get_current_pos(view);
    auto_indent_step(view, mode, language);
    // A step that changes neither length nor caret shows there is nothing left to do, so the
    // remaining rounds are skipped.
    if (get_length(view) == length && get_current_pos(view) == caret) break;
  }
}

}  // namespace pellucor
