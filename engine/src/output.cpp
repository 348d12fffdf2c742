/*
 * Fills views with text whose styles come from the caller, and saves and restores which folds are
 * contracted. Both loaders check the style count before touching the view, then set text, then
 * styles, and make the result read-only last. The line numbers that collecting returns are in the
 * form that restoring takes.
 */
#include "engine/src/output.h"

#include "Scintilla.h"
#include "engine/src/editing.h"

namespace pellucor {

using detail::sci;

namespace {

void require_one_style_per_byte(std::string_view text, const std::vector<uint8_t>& styles) {
  if (styles.size() != text.size()) internal_fault("assertion failed: one style byte per text byte");
}

void set_styles(ViewId view, const std::vector<uint8_t>& styles) {
  sci(view, SCI_STARTSTYLING, 0);
  sci(view, SCI_SETSTYLINGEX, styles.size(), reinterpret_cast<intptr_t>(styles.data()));
}

}  // namespace

void load_styled_output(ViewId view, std::string_view text, const std::vector<uint8_t>& styles,
                        const std::vector<uint32_t>& fold_levels, const std::vector<size_t>& folded_lines) {
  require_one_style_per_byte(text, styles);
  sci(view, SCI_FOLDALL, SC_FOLDACTION_EXPAND | SC_FOLDACTION_CONTRACT_EVERY_LEVEL);
  scroll_caret(view);
  load_text(view, text);
  if (!text.empty()) set_styles(view, styles);
  const size_t n = get_line_count(view);
  // Levels go in before any contraction, since only a line with the header flag can fold: 0x2400
  // passes the mask whole, a header at base level 0x400.
  for (size_t j = 0; j < n && j < fold_levels.size(); ++j) {
    sci(view, SCI_SETFOLDLEVEL, j, fold_levels[j] & 0x3FFF);
    sci(view, SCI_SETFOLDEXPANDED, j, 1);
  }
  // Bottom up, so with an ascending list nested headers contract before the one around them.
  for (auto it = folded_lines.rbegin(); it != folded_lines.rend(); ++it)
    if (*it < n) sci(view, SCI_FOLDLINE, *it, SC_FOLDACTION_CONTRACT);
  set_read_only(view, true);
  sci(view, SCI_SETFIRSTVISIBLELINE, 0);
  sci(view, SCI_SETXOFFSET, 0);
}

void load_styled_document(ViewId view, std::string_view text, const std::vector<uint8_t>& styles) {
  require_one_style_per_byte(text, styles);
  {
    // Attach, then drop our reference: the view holds the only one.
    DocumentHandle doc = create_document(view, false);
    attach_document(view, doc);
  }
  // The lexer belongs to the document, so it is removed after attaching; one left in place could
  // restyle over the given bytes.
  sci(view, SCI_SETILEXER, 0, 0);
  load_text(view, text);
  set_styles(view, styles);
  set_read_only(view, true);
}

std::vector<size_t> collect_folded_lines(ViewId view) {
  std::vector<size_t> lines;
  const size_t n = get_line_count(view);
  for (size_t from = 0;;) {
    const intptr_t c = sci(view, SCI_CONTRACTEDFOLDNEXT, from);
    // Also stops on an answer that would not move forward, so the loop must end.
    if (c < 0 || static_cast<size_t>(c) >= n || static_cast<size_t>(c) < from) break;
    lines.push_back(static_cast<size_t>(c));
    from = static_cast<size_t>(c) + 1;
  }
  return lines;
}

void apply_folded_lines(ViewId view, const std::vector<size_t>& lines) {
  if (lines.empty()) return;
  // Header flags come from the lexer's folding, so the text is colourised before they are tested.
  colourise(view);
  const size_t n = get_line_count(view);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (*it < n && (sci(view, SCI_GETFOLDLEVEL, *it) & SC_FOLDLEVELHEADERFLAG))
      sci(view, SCI_FOLDLINE, *it, SC_FOLDACTION_CONTRACT);
}

}  // namespace pellucor
