// The Column Editor's insertion into the active view: at every selection of a rectangular
// or multiple selection, or at the caret's column on the lines below; one undo step.
#include "src/desktop/editing/columns.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/src/editing.h"
#include "src/column.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/editing/column_editor.h"
#include "src/desktop/documents/documents.h"

namespace pellucor {
namespace {

// Puts a column's items into a view in one of two ways, chosen by apply_column_edit from the
// current selections. With several selections it gathers one SelectionItem for each, sorts them by
// position and refuses overlaps before the first edit; insert_at_selections then works down the
// document, correcting later positions for the text already added. Otherwise
// insert_at_caret_column writes an item on each line from the caret's to the last.
// install_column_editor connects this to the dialog and the menu command.
struct SelectionItem {
  Position start = 0, end = 0;
  // The selection's number in the view, kept because sorting changes the order of the items.
  size_t index = 0;
  bool forward = true;
  size_t least_virtual = 0, greatest_virtual = 0;
};

std::string item_text(const Column& column, uint64_t k, uint64_t n) { return column_item_text(column, k, n); }

// Needs items sorted by start and free of overlaps, since a single running shift corrects the
// positions.
void insert_at_selections(ViewId view, const std::vector<SelectionItem>& items, const Column& column) {
  UndoGroup group(view);
  int64_t shift = 0;
  std::map<size_t, Selection> placed;
  for (size_t k = 0; k < items.size(); ++k) {
    const SelectionItem& item = items[k];
    const std::string text = item_text(column, k, items.size());
    Position s = static_cast<Position>(static_cast<int64_t>(item.start) + shift);
    Position e = static_cast<Position>(static_cast<int64_t>(item.end) + shift);
    // Both ends in virtual space past the line end: real spaces up to the
    // selection's right edge, the item in place of its width.
    if (item.least_virtual > 0) {
      // Example: start and end 5, virtual space 2 to 4. Four spaces go in at 5, then the range 7
      // to 9 is replaced by the item.
      insert_spaces(view, s, item.greatest_virtual);
      s += item.least_virtual;
      e += item.greatest_virtual;
    }
    replace_range(view, s, e, text);
    placed[item.index] = item.forward ? Selection{s, s + text.size()} : Selection{s + text.size(), s};
    // Example: ranges 2-4 and 10-12 with three-byte items. The first now ends at 5, so shift is 1
    // and the second is replaced at 11-13; it ends at 14 and shift becomes 2.
    shift = static_cast<int64_t>(s + text.size()) - static_cast<int64_t>(item.end);
  }
  // Each selection gets its old number back and covers its item, in its former direction.
  for (const auto& [index, selection] : placed) set_selection_n(view, index, selection.first, selection.second);
}

void insert_at_caret_column(ViewId view, size_t first_line, size_t caret_column, uint64_t count,
                            const Column& column) {
  UndoGroup group(view);
  const size_t lines = get_line_count(view);
  for (size_t line = first_line; line < lines; ++line) {
    const Position start = position_from_line(view, line), end = get_line_end_position(view, line);
    std::string text(view_text_range(view, start, end - start));
    const std::string item = item_text(column, line - first_line, count);
    const size_t end_column = get_column(view, end);
    if (end_column < caret_column) {
      // A line ending at column 3 with the caret at column 8 gets five spaces before the item.
      text += std::string(caret_column - end_column, ' ') + item;
    } else {
      const Position at = find_column(view, line, caret_column);
      // Columns and byte offsets differ where there are tabs or multibyte characters, hence the
      // position from find_column. The offset is held within the line's text.
      const size_t offset = std::min(at > start ? at - start : 0, text.size());
      text.insert(offset, item);
    }
    replace_range(view, start, end, text);
  }
}

}  // namespace

Status apply_column_edit(ViewId view, const Column& column) {
  if (get_read_only(view)) return failure_es("Documento de solo lectura.");
  if (!column.numeric && column.text.empty()) return {};
  const std::vector<Selection> selections = collect_selections(view);
  const bool rectangular = selection_is_rectangle(view);
  if (!rectangular && selections.size() < 2) {
    const Position caret = get_current_pos(view);
    const size_t line = line_from_position(view, caret);
    insert_at_caret_column(view, line, get_column(view, caret), get_line_count(view) - line, column);
    return {};
  }
  if (selections.size() < 2) return {};
  std::vector<SelectionItem> items;
  for (size_t j = 0; j < selections.size(); ++j) {
    const auto [anchor, caret] = selections[j];
    const auto [anchor_virtual, caret_virtual] = selection_virtual_space(view, j);
    SelectionItem item;
    item.start = std::min(anchor, caret);
    item.end = std::max(anchor, caret);
    item.index = j;
    // On a zero-width row of a rectangle both positions are equal, so the virtual space alone
    // tells the direction.
    item.forward = anchor == caret && rectangular ? anchor_virtual < caret_virtual : anchor <= caret;
    item.least_virtual = std::min(anchor_virtual, caret_virtual);
    item.greatest_virtual = std::max(anchor_virtual, caret_virtual);
    items.push_back(item);
  }
  std::sort(items.begin(), items.end(), [](const SelectionItem& a, const SelectionItem& b) {
    return std::tie(a.start, a.end, a.index) < std::tie(b.start, b.end, b.index);
  });
  // Touching ranges are allowed: a start equal to the previous end passes. Checking here, before
  // any edit, is what leaves the document unchanged on failure.
  for (size_t k = 1; k < items.size(); ++k)
    if (items[k].start < items[k - 1].end)
      return failure_es("Hay selecciones superpuestas.");
  insert_at_selections(view, items, column);
  return {};
}

void install_column_editor() {
  column_edit_applier() = [](AppState& state, const Column& column) {
    // The pane is looked up when OK runs, so the insertion goes to the pane active then, not the
    // one active when the dialog opened.
    return apply_column_edit(pane_view(state.active_pane), column);
  };
  register_commands([](AppState& state, std::string_view) { show_column_editor(state); }, {"IDM_EDIT_COLUMNMODE"});
}

}  // namespace pellucor
