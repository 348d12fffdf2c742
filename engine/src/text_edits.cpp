#include "engine/src/text_edits.h"

#include "Scintilla.h"

namespace pellucor {

// From engine/src/editing.h, whose selection pair clashes with the
// transformations' Selection record.
bool room_to_replace(ViewId view, size_t pieces, size_t removed, size_t inserted);

using detail::sci;
using detail::text_arg;

ViewSelection view_selection(ViewId view) {
  ViewSelection out;
  const size_t n = get_selections(view);
  out.ranges.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const intptr_t anchor = sci(view, SCI_GETSELECTIONNANCHOR, i);
    const intptr_t caret = sci(view, SCI_GETSELECTIONNCARET, i);
    out.ranges.push_back(Selection{static_cast<size_t>(anchor < 0 ? 0 : anchor),
                                   static_cast<size_t>(caret < 0 ? 0 : caret)});
  }
  if (out.ranges.empty()) out.ranges.push_back(Selection{});
  out.main = get_main_selection(view);
  out.rectangular = selection_is_rectangle(view);
  return out;
}

namespace {

// The replacements must lie inside the document, ascend and not overlap;
// anything else is refused whole so that no edit is half made.
bool replacements_fit(ViewId view, const std::vector<Replacement>& replacements) {
  size_t past = 0;
  for (const Replacement& r : replacements) {
    if (r.start < past || r.end < r.start) return false;
    past = r.end;
  }
  return past <= get_length(view);
}

void set_selection_after(ViewId view, const SelectionAfter& after) {
  const Position length = get_length(view);
  const Position anchor = after.anchor < length ? after.anchor : length;
  const Position caret = after.caret < length ? after.caret : length;
  switch (after.kind) {
    case SelectionAfter::Kind::Leave:
      break;
    case SelectionAfter::Kind::Stream:
      set_stream_selection(view);
      set_sel(view, anchor, caret);
      break;
    case SelectionAfter::Kind::Rectangle:
      set_rectangular_selection(view, anchor, caret);
      break;
  }
}

}  // namespace

bool room_for_text_edit(ViewId view, const TextEdit& edit) {
  size_t removed = 0, inserted = 0, pieces = edit.replacements.size();
  for (const Replacement& r : edit.replacements) {
    removed += r.end - r.start;
    inserted += r.text.size();
  }
  if (edit.join) {
    // Each line end becomes a space; a CRLF is two bytes.
    const size_t lines = get_line_count(view);
    pieces += lines;
    removed += 2 * lines;
    inserted += lines;
  }
  return room_to_replace(view, pieces, removed, inserted);
}

bool apply_text_edit(ViewId view, const TextEdit& edit) {
  bool changed = false;
  if (edit.changes_text()) {
    if (get_read_only(view) || !replacements_fit(view, edit.replacements)) return false;
    sci(view, SCI_BEGINUNDOACTION);
    // From the last to the first, so that the offsets of the earlier ones
    // still name the same bytes.
    for (auto it = edit.replacements.rbegin(); it != edit.replacements.rend(); ++it) {
      sci(view, SCI_SETTARGETRANGE, it->start, static_cast<intptr_t>(it->end));
      sci(view, SCI_REPLACETARGET, it->text.size(), text_arg(it->text.data()));
    }
    if (edit.join) {
      const Position length = get_length(view);
      const Position start = edit.join->start() < length ? edit.join->start() : length;
      const Position end = edit.join->end() < length ? edit.join->end() : length;
      if (start < end)
        sci(view, SCI_SETTARGETRANGE, start, static_cast<intptr_t>(end));
      else
        sci(view, SCI_TARGETWHOLEDOCUMENT);
      sci(view, SCI_LINESJOIN);
    }
    sci(view, SCI_ENDUNDOACTION);
    changed = true;
  }
  set_selection_after(view, edit.selection);
  return changed;
}

}  // namespace pellucor
