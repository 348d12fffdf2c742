// The summary box of the active document: its text, selections and lines taken from the
// active editor view, its file times from the disk, and the box shown.
#include "src/desktop/frame/summary.h"

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/document_summary.h"

namespace pellucor {
namespace {

// The characters of one range, line by line, as the editor counts the part of
// each line that its selection covers.
uint64_t editor_characters(ViewId view, Position start, Position end) {
  uint64_t characters = 0;
  for (size_t line = line_from_position(view, start), last = line_from_position(view, end); line <= last; ++line)
    if (auto part = line_selection_range(view, line)) characters += count_characters(view, part->first, part->second);
  return characters;
}

}  // namespace

void show_document_summary(AppState& state) {
  if (!active_tab(state)) return;
  const Document& document = active_document(state);
  const ViewId view = pane_view(state.active_pane);
  const std::string text = get_text(view);
  SummaryInput input;
  if (!document.path.empty()) {
    input.path = document.path;
    input.times = read_file_times(document.path);
  }
  input.text = text;
  input.encoding = document.encoding;
  for (const auto& [anchor, caret] : collect_selections(view)) input.selections.emplace_back(anchor, caret);
  input.rectangular = selection_is_rectangle(view);
  input.line_count = get_line_count(view);
  input.eol_mode = get_eol_mode(view);
  const bool utf8 = document.encoding.kind == EncodingKind::Utf8 || document.encoding.kind == EncodingKind::Utf8Bom;
  if (utf8 && input.selections.size() > 1)
    for (const auto& [anchor, caret] : input.selections)
      input.editor_characters.push_back(editor_characters(view, std::min(anchor, caret), std::max(anchor, caret)));
  const bool spanish = state.settings.spanish;
  message_box(spanish ? "Resumen" : "Summary", document_summary_text(input, spanish), {"OK"}, 0);
}

}  // namespace pellucor
