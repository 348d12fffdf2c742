// The Edit menu's text transformations on the active view (sort, duplicates, case, blanks,
// line ends, comments), the bookmark-line commands, and Enter with its indentation.
#include "src/desktop/editing/lines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/src/auto_indent.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "engine/src/sci_commands.h"
#include "engine/src/text_edits.h"
#include "host/host.h"
#include "src/case_convert.h"
#include "src/comments.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/selection_marks.h"
#include "src/languages.h"
#include "src/line_removal.h"
#include "src/sort_lines.h"
#include "src/transforms.h"

namespace pellucor {

// From engine/src/editing.h, whose selection pair clashes with the
// transformations' Selection record (see engine/src/text_edits.h).
std::string_view view_text(ViewId view);
std::string_view view_text_range(ViewId view, Position start, size_t length);
Position floor_char_boundary(ViewId view, Position pos);
void set_line_indentation(ViewId view, size_t line, size_t width);

namespace {

constexpr std::string_view kSortPrefix = "SORTLINES_";

// How far back a typed "}" looks for the "{" it closes: a brace opened further
// back leaves the line as it is.
constexpr Position kBraceScanLimit = 1 << 20;

constexpr std::array<std::string_view, 9> kCaseNames = {
    "UPPERCASE",          "LOWERCASE",  "PROPERCASE_FORCE", "PROPERCASE_BLEND", "SENTENCECASE_FORCE",
    "SENTENCECASE_BLEND", "INVERTCASE", "RANDOMCASE",       "REDACT_SELECTION"};
constexpr std::array<std::string_view, 7> kBlankNames = {"TRIMTRAILING", "TRIMLINEHEAD", "TRIM_BOTH",     "TRIMALL",
                                                         "TAB2SW",       "SW2TAB_ALL",   "SW2TAB_LEADING"};
constexpr std::array<std::string_view, 5> kCommentNames = {"BLOCK_COMMENT", "BLOCK_COMMENT_SET", "BLOCK_UNCOMMENT",
                                                           "STREAM_COMMENT", "STREAM_UNCOMMENT"};
constexpr std::array<std::string_view, 3> kRemovalNames = {"REMOVEEMPTYLINES", "REMOVEEMPTYLINESWITHBLANK",
                                                           "REMOVE_CONSECUTIVE_DUP_LINES"};

template <size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

CommentMarkers markers_of(const AppState& state, const Document& document) {
  const Language& language = find_language(language_context(state), document.language);
  return CommentMarkers{language.line, language.start, language.end};
}

enum class Kind { Sort, Case, Blanks, LineEnds, Comment, Removal };

std::optional<Kind> kind_of(std::string_view name) {
  if (name.starts_with(kSortPrefix) || name == "REMOVE_ANY_DUP_LINES") return Kind::Sort;
  if (among(kCaseNames, name)) return Kind::Case;
  if (among(kBlankNames, name)) return Kind::Blanks;
  if (name == "EOL2WS") return Kind::LineEnds;
  if (among(kCommentNames, name)) return Kind::Comment;
  if (among(kRemovalNames, name)) return Kind::Removal;
  return std::nullopt;
}

// The edit of a command on the view, or the failure to show.
Result<TextEdit> edit_for(Kind kind, const AppState& state, const Document& document, ViewId view,
                          std::string_view name) {
  const std::string_view text = view_text(view);
  const ViewSelection sel = view_selection(view);
  switch (kind) {
    case Kind::Sort:
      return sort_lines_command(text, sel, name.starts_with(kSortPrefix) ? name.substr(kSortPrefix.size()) : name);
    case Kind::Case:
      return change_case_command(text, sel, name);
    case Kind::Blanks:
      return convert_blanks(text, sel, name, get_tab_width(view));
    case Kind::LineEnds:
      return eol_to_space(sel);
    case Kind::Comment:
      return comment_lines_command(text, sel, name, markers_of(state, document));
    case Kind::Removal:
      return remove_empty_or_duplicate_lines(text, sel, name);
  }
  return TextEdit{};
}

// Whether the document has room for the edit whole; if not, the person is
// told, and nothing is to change.
bool room_for_edit(const AppState& state, ViewId view, const TextEdit& edit) {
  if (!edit.changes_text() || get_read_only(view) || room_for_text_edit(view, edit)) return true;
  tell_no_room_for_change(state);
  return false;
}

}  // namespace

int64_t begin_end_select(AppState& state, bool column) {
  const ViewId view = pane_view(state.active_pane);
  std::optional<SelectionMark>& mark = selection_mark(state.active_pane);
  const Position caret = get_current_pos(view);
  // The first use remembers the caret.
  if (!mark) {
    mark = SelectionMark{static_cast<uint64_t>(caret), column};
    return caret;
  }
  // A mark of the other mode stays until its own command completes it.
  if (mark->column != column) return 1;
  const auto length = static_cast<uint64_t>(get_length(view));
  const auto start = static_cast<Position>(std::min(mark->position, length));
  mark.reset();
  if (column) {
    set_rectangular_selection(view, start, std::min<Position>(caret, static_cast<Position>(length)));
  } else {
    set_stream_selection(view);
    set_sel(view, start, caret);
  }
  return 1;
}

bool run_line_command(AppState& state, std::string_view name) {
  if (name == "BEGINENDSELECT" || name == "BEGINENDSELECT_COLUMNMODE") {
    if (active_tab(state)) begin_end_select(state, name == "BEGINENDSELECT_COLUMNMODE");
    return true;
  }
  const std::optional<Kind> kind = kind_of(name);
  if (!kind) return false;
  if (!active_tab(state)) return true;
  const Document& document = active_document(state);
  // A read-only document: every one of these commands does nothing, silently.
  if (document_read_only(state, document)) return true;
  const ViewId view = pane_view(state.active_pane);
  // Worked out from the text, then taken whole or not at all: a result
  // without room is refused before the editor starts on it.
  const std::optional<Result<TextEdit>> edit =
      without_room_told(state, [&] { return edit_for(*kind, state, document, view, name); });
  if (!edit) return true;
  if (!*edit) {
    show_error_message(edit->error(), state.settings.spanish);
    return true;
  }
  if (room_for_edit(state, view, edit->value())) apply_text_edit(view, edit->value());
  return true;
}

bool run_bookmark_command(AppState& state, std::string_view name) {
  static constexpr std::array<std::string_view, 6> kNames = {"CUTMARKEDLINES",    "COPYMARKEDLINES",
                                                             "PASTEMARKEDLINES",  "DELETEMARKEDLINES",
                                                             "DELETEUNMARKEDLINES", "INVERSEMARKS"};
  if (!among(kNames, name)) return false;
  if (!active_tab(state)) return true;
  const ViewId view = pane_view(state.active_pane);
  std::optional<std::string> clipboard;
  if (name == "PASTEMARKEDLINES")
    if (const char* text = host::clipboard_text()) clipboard = std::string(text);
  const std::optional<BookmarkOutcome> outcome = without_room_told(state, [&] {
    return bookmarked_lines_command(view_text(view), collect_marked_lines(view), name, get_read_only(view), clipboard);
  });
  if (!outcome || !room_for_edit(state, view, outcome->edit)) return true;
  // A clipboard that cannot be written does not stop a cut.
  if (outcome->clipboard) host::set_clipboard_text(outcome->clipboard->c_str());
  for (size_t line : outcome->toggle_marks) toggle_marker(view, line);
  apply_text_edit(view, outcome->edit);
  return true;
}

void insert_newline(AppState& state) {
  const ViewId view = pane_view(state.active_pane);
  const uint8_t mode = state.settings.auto_indent.mode;
  const bool completion_takes_enter =
      state.settings.edit.accept_enter && send_message(view, 2102 /* SCI_AUTOCACTIVE */) != 0;
  // Plain Enter while a macro records or plays (the recorded step replays the
  // same way), without auto-indent, on a read-only view, or when Enter accepts
  // a shown completion.
  if (state.macro.recording || state.macro.playing || mode == kIndentNone || get_read_only(view) ||
      completion_takes_enter || !active_tab(state)) {
    send_command_by_name(view, "SCI_NEWLINE");
    return;
  }
  const std::string language = active_document(state).language;
  if (get_selections(view) > 1 || !get_selection_empty(view)) {
    newline_auto_indent_all_selections(view, mode, language);
    return;
  }
  send_command_by_name(view, "SCI_NEWLINE");
  auto_indent_step(view, mode, language);
}

namespace {

// A "{" typed where only blanks stand before it on its line takes the
// indentation of the nearest earlier line that is not empty, one tab width
// deeper when that line holds a "{" too; with no such line, none. The look
// back stops within the same distance as the one of a "}": an earlier line
// further back leaves the line as it is.
void indent_opening_brace(ViewId view, size_t line, Position brace) {
  const Position start = position_from_line(view, line);
  const std::string_view before = view_text_range(view, start, brace - start);
  if (before.find_first_not_of(" \t") != std::string_view::npos) return;
  size_t width = 0;
  for (size_t earlier = line; earlier > 0;) {
    --earlier;
    const Position from = position_from_line(view, earlier), to = get_line_end_position(view, earlier);
    if (brace - from > kBraceScanLimit) return;
    if (to == from) continue;
    width = get_line_indentation(view, earlier);
    if (view_text_range(view, from, to - from).find('{') != std::string_view::npos) width += get_tab_width(view);
    break;
  }
  set_line_indentation(view, line, width);
}

}  // namespace

void typed_character(AppState& state, uint32_t pane, intptr_t character) {
  const ViewId view = pane_view(pane);
  const uint8_t mode = state.settings.auto_indent.mode;
  const std::string& language = active_document(state).language;
  const intptr_t line_end = get_eol_mode(view) == 1 /* CR */ ? '\r' : '\n';
  if (character == line_end) {
    auto_indent_step(view, mode, language);
    return;
  }
  if ((character != '{' && character != '}') || mode != kIndentAdvanced || !is_brace_language(language) ||
      get_read_only(view))
    return;
  const Position caret = get_current_pos(view);
  if (caret < 1) return;
  const size_t line = line_from_position(view, caret);
  if (character == '{') {
    indent_opening_brace(view, line, caret - 1);
    return;
  }
  // A "}" typed in a brace language takes the indentation of the line of
  // the "{" it closes, looked for in the text just before it only.
  const Position from = caret - 1 > kBraceScanLimit ? floor_char_boundary(view, caret - 1 - kBraceScanLimit) : 0;
  const auto found = find_unmatched_open_brace(view_text_range(view, from, caret - 1 - from), caret - 1 - from);
  if (!found) return;
  const Position open = from + *found;
  const size_t opener = line_from_position(view, open);
  if (opener != line) set_line_indentation(view, line, get_line_indentation(view, opener));
}

void install_line_commands() {
  constexpr std::string_view kEdit = "IDM_EDIT_";
  CommandHandler edit = [](AppState& state, std::string_view name) { run_line_command(state, name.substr(9)); };
  std::vector<std::string> names = table_command_names("IDM_EDIT_SORTLINES_");
  for (const auto& group : {std::vector<std::string_view>(kCaseNames.begin(), kCaseNames.end()),
                            std::vector<std::string_view>(kBlankNames.begin(), kBlankNames.end()),
                            std::vector<std::string_view>(kCommentNames.begin(), kCommentNames.end()),
                            std::vector<std::string_view>(kRemovalNames.begin(), kRemovalNames.end()),
                            std::vector<std::string_view>{"REMOVE_ANY_DUP_LINES", "EOL2WS", "BEGINENDSELECT",
                                                          "BEGINENDSELECT_COLUMNMODE"}})
    for (std::string_view rest : group) names.push_back(std::string(kEdit) + std::string(rest));
  register_commands(edit, names);
  register_commands([](AppState& state, std::string_view name) { run_bookmark_command(state, name.substr(11)); },
                    {"IDM_SEARCH_CUTMARKEDLINES", "IDM_SEARCH_COPYMARKEDLINES", "IDM_SEARCH_PASTEMARKEDLINES",
                     "IDM_SEARCH_DELETEMARKEDLINES", "IDM_SEARCH_DELETEUNMARKEDLINES", "IDM_SEARCH_INVERSEMARKS"});
}

}  // namespace pellucor
