// The Edit menu's commands that are not text transformations: undo and redo, cut, copy and
// paste in their forms, path copies, read-only, column mode, multi-select, date and time.
#include "src/desktop/editing/edit_commands.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "engine/src/sci_commands.h"
#include "host/host.h"
#include "src/dates.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/clipboard.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/documents/tabs.h"
#include "src/file_io.h"
#include "src/shortcuts.h"

namespace pellucor {
namespace {

// Carries out Edit menu commands by name on the active pane's view. install_edit_commands
// registers the names with their "IDM_EDIT_" prefix; the handler strips it and calls
// run_edit_command, which checks the name against the two tables and picks the branch. Some
// branches send a message straight to the editor, others go through the helpers here for the
// clipboard, paths, read-only states and selections. What lasts between commands is kept in
// AppState, such as the clipboard history and the match options of the last multi-select.
// convert_line_ends stands apart and is called directly with a mode.
constexpr uint32_t kSciUndo = 2176;
constexpr uint32_t kSciRedo = 2011;
constexpr uint32_t kSciLineDuplicate = 2404;
constexpr uint32_t kSciLineTranspose = 2339;

// run_edit_command sends these names to multi_select, which reads the options out of the name
// itself, so the spelling of MATCHCASE, WHOLEWORD and MULTISELECTALL matters.
constexpr std::array<std::string_view, 8> kMultiSelect = {
    "MULTISELECTALL",  "MULTISELECTALLMATCHCASE",  "MULTISELECTALLWHOLEWORD",  "MULTISELECTALLMATCHCASEWHOLEWORD",
    "MULTISELECTNEXT", "MULTISELECTNEXTMATCHCASE", "MULTISELECTNEXTWHOLEWORD", "MULTISELECTNEXTMATCHCASEWHOLEWORD"};

// Every name this module carries out, without "IDM_EDIT_".
constexpr std::string_view kNames[] = {
    // sent to the editor
    "UNDO", "REDO", "DELETE", "SELECTALL", "DUP_LINE", "TRANSPOSE_LINE", "LINE_UP", "LINE_DOWN", "INS_TAB",
    "RMV_TAB", "JOIN_LINES", "SPLIT_LINES", "MULTISELECTUNDO", "MULTISELECTSSKIP",
    // the clipboard
    "CUT", "COPY", "PASTE", "COPY_BINARY", "CUT_BINARY", "PASTE_BINARY", "PASTE_AS_HTML", "PASTE_AS_RTF",
    // names and paths
    "COPY_LINK", "FULLPATHTOCLIP", "FILENAMETOCLIP", "CURRENTDIRTOCLIP", "COPY_ALL_NAMES", "COPY_ALL_PATHS",
    // read-only states
    "TOGGLEREADONLY", "SETREADONLYFORALLDOCS", "CLEARREADONLYFORALLDOCS", "TOGGLESYSTEMREADONLY",
    // the rest
    "COLUMNMODETIP", "INSERT_DATETIME_SHORT", "INSERT_DATETIME_LONG", "INSERT_DATETIME_CUSTOMIZED",
    "BLANKLINEABOVECURRENT", "BLANKLINEBELOWCURRENT"};

bool is_multi_select(std::string_view name) {
  for (std::string_view n : kMultiSelect)
    if (n == name) return true;
  return false;
}

// A command missing from both tables is neither registered nor run, even if run_edit_command has a
// branch for it.
bool is_edit_command(std::string_view name) {
  if (is_multi_select(name)) return true;
  for (std::string_view n : kNames)
    if (n == name) return true;
  return false;
}

// Mode 1 is CR and mode 2 is LF; every other value gives CRLF.
std::string_view line_end(ViewId view) {
  switch (get_eol_mode(view)) {
    case 1: return "\r";
    case 2: return "\n";
    default: return "\r\n";
  }
}

// ---- clipboard ----

void cut_or_copy(AppState& state, ViewId view, bool cut) {
  if (!get_selection_empty(view)) {
    // The text is taken before the clipboard command, because a cut removes the selection.
    remember_clipboard_text(state.clipboard_history, get_selected_text(view));
    state.stale.clipboard_history = true;
    clipboard_command(view, cut ? "cut" : "copy");
  } else if (state.settings.edit.copy_line) {
    // With nothing selected the whole line is used if the setting allows it, and the history is
    // left alone. With the setting off the command does nothing.
    clipboard_command(view, cut ? "cut_line" : "copy_line");
  }
}

// Column rows over several selections, when the clipboard holds a column
// copy; the editor's own paste otherwise. A text the document has no room for
// is refused with a message, the document as it was.
void paste(AppState& state, ViewId view) {
  // The size is checked first, so a refusal comes before either way of pasting has changed
  // anything. A read-only view skips the check.
  if (!get_read_only(view) && !room_to_insert(view, paste_text_bytes())) {
    show_error_message(no_room_for_change(), state.settings.spanish);
    return;
  }
  // Rows are spread over the selections only if there are at least two, they are not a rectangle,
  // the view is writable and the clipboard is marked as a column copy. If no runs result, the
  // editor's own paste below still takes place.
  if (get_selections(view) >= 2 && !selection_is_rectangle(view) && !get_read_only(view) &&
      clipboard_has_column_select()) {
    const ColumnRuns rows = column_paste_runs(paste_text(), get_selections(view), line_end(view));
    if (!rows.runs.empty()) {
      replace_each_selection(view, rows.runs);
      // Shown in part 0 by the refresh that follows, while the caret stays there.
      if (rows.left_over)
        state.status_hint = StatusHint{
            {"Algunas filas siguen solo en el portapapeles.", "Some rows remain only on the clipboard."},
            active_document(state).id, get_current_pos(view)};
      return;
    }
  }
  clipboard_command(view, "paste");
}

// Nothing happens on an empty selection, so the clipboard keeps its content.
void copy_binary(ViewId view, bool cut) {
  const auto [start, end] = get_selection_range(view);
  if (start >= end) return;
  if (!copy_rich_text(view_text_range(view, start, end - start), "", "", true)) {
    show_message("No se pudo copiar al portapapeles.");
    return;
  }
  // The selection is deleted only after the copy has succeeded; a failed copy returns above and
  // the text stays.
  if (cut) replace_selection_bytes(view, "");
}

// The read has three outcomes: an error is shown, an empty optional does nothing, and bytes
// replace the selection. Hence the double dereference below.
void paste_format(ViewId view, uint32_t format) {
  const auto read = read_clipboard_format(format);
  if (!read) {
    show_message(read.text().es);
    return;
  }
  if (*read) replace_selection_bytes(view, **read);
}

// ---- names and paths ----

std::string document_path_text(const Document& document) {
  // A document without a path is given by its name, so COPY_ALL_PATHS still has a line for it.
  return document.path.empty() ? document.name : display_path(document.path);
}

// Goes through the panes in order and their tabs in order. Each line ends in CRLF, the last one
// included.
void copy_names(AppState& state, bool paths) {
  std::string text;
  std::vector<uint64_t> listed;
  for (const Pane& pane : state.panes)
    for (const Tab& tab : pane.tabs) {
      // A document with tabs in both panes is listed once, at its first tab.
      if (std::find(listed.begin(), listed.end(), tab.document) != listed.end()) continue;
      listed.push_back(tab.document);
      const Document& document = document_by_id(state, tab.document);
      text += (paths ? document_path_text(document) : document.name) + "\r\n";
    }
  if (!text.empty()) copy_text(text);
}

void copy_folder(const Document& document) {
  // Without a path there is no folder, and the clipboard is left as it was.
  if (document.path.empty()) return;
  const std::string folder = std::filesystem::path(document.path).parent_path().string();
  if (!folder.empty()) copy_text(display_path(folder));
}

void copy_link(ViewId view) {
  const Position caret = get_current_pos(view);
  // The link is the indicator range around the caret; with none there, neither the clipboard nor
  // the selection changes.
  const auto link = indicator_range_at(view, caret);
  if (!link) return;
  copy_text(get_text_range(view, link->first, link->second));
  // Leaves an empty selection at the caret, dropping whatever was selected.
  set_sel(view, caret, caret);
}

// ---- read-only states ----

void toggle_read_only(AppState& state) {
  const Document& document = active_document(state);
  // A standing request is withdrawn. Without one, a request is made only if the file itself is not
  // read-only; for a read-only file the value passed is false.
  set_document_read_only(state, document.read_only_request ? false : !document.file_read_only);
}

void set_read_only_for_all(AppState& state, bool on) {
  // While full_read_only is set, clearing is refused for every document; setting still goes
  // through.
  if (!on && state.full_read_only != 0) return;
  for (auto& [id, document] : state.documents) {
    document.read_only_request = on;
    // The view gets the result of document_read_only, worked out after the request has changed,
    // rather than the bare value of on.
    set_read_only(view_for_document(state, id), document_read_only(state, document));
  }
  // Both panes' tab bars are pushed, as the loop may have changed documents shown in either.
  push_tab_bar(state, 0);
  push_tab_bar(state, 1);
}

void toggle_file_read_only(AppState& state) {
  if (Status changed = set_file_read_only(state); !changed) show_error_message(changed.error(), state.settings.spanish);
}

// ---- selections ----

void column_mode_tip(const AppState& state) {
  const bool es = state.settings.spanish;
  std::string shortcut;
  // Only the first shortcut of the command is shown. The empty check has to come before front(),
  // which needs at least one element.
  if (auto it = state.settings_lookup.commands.find("IDM_EDIT_BEGINENDSELECT_COLUMNMODE");
      it != state.settings_lookup.commands.end() && !it->second.empty())
    shortcut = format_shortcut(it->second.front());
  std::string text = es ? "Arrastre el ratón con Alt (Option en Mac)." : "Hold Alt (Option on Mac) and drag the mouse.";
  text += "\n\n";
  text += es ? "Mantenga pulsadas Alt y Mayús mientras usa las flechas." : "Hold Alt+Shift and use the arrow keys.";
  text += "\n\n" + shortcut + "  \u00B7  ";
  text += es ? "Pulse al inicio y al final del rectángulo." : "Press at the start and end of the rectangle.";
  message_box(es ? "Selección por columnas" : "Column selection", text, {"OK"}, 0);
}

void multi_select(AppState& state, ViewId view, std::string_view name) {
  // Skipping uses the options stored by the last select command and must not reach the lines
  // below, where its own name would reset both to false.
  if (name == "MULTISELECTSSKIP") {
    multi_select_add(view, false, state.multi_select_case, state.multi_select_word, true);
    return;
  }
  // MULTISELECTNEXTMATCHCASE, for example, stores case true and word false, and a later
  // MULTISELECTSSKIP searches with the same pair.
  state.multi_select_case = name.find("MATCHCASE") != std::string_view::npos;
  state.multi_select_word = name.find("WHOLEWORD") != std::string_view::npos;
  multi_select_add(view, name.starts_with("MULTISELECTALL"), state.multi_select_case, state.multi_select_word, false);
}

// ---- text ----

void insert_date_time(const AppState& state, ViewId view, std::string_view name) {
  const Settings& s = state.settings;
  const std::string text =
      date_time_command_text(name, s.timestamp, s.legacy_timestamp, s.reverse_date, local_date_time(std::time(nullptr)));
  // An empty text must stop here, or the replacement below would delete the selection.
  if (text.empty()) return;
  UndoGroup group(view);
  replace_selection_bytes(view, text);
}

void blank_line(ViewId view, bool below) {
  const size_t line = line_from_position(view, get_current_pos(view));
  const Position at = below ? get_line_end_position(view, line) : position_from_line(view, line);
  replace_range(view, at, at, line_end(view));
  goto_line(view, below ? line + 1 : line);
}

}  // namespace

// The result tells whether the name belongs to this module, not whether anything changed: a failed
// or refused command also returns true.
bool run_edit_command(AppState& state, std::string_view name) {
  if (!is_edit_command(name)) return false;
  // The name is known but there is no tab to work on, so it counts as handled.
  if (!active_tab(state)) return true;
  const ViewId view = pane_view(state.active_pane);
  // A new command needs both an entry in kNames and a branch here; with the entry alone it would
  // do nothing and still return true.
  if (name == "UNDO") send_editor_command(view, kSciUndo);
  else if (name == "REDO") send_editor_command(view, kSciRedo);
  else if (name == "DELETE") send_command_by_name(view, "SCI_CLEAR");
  else if (name == "SELECTALL") send_command_by_name(view, "SCI_SELECTALL");
  else if (name == "DUP_LINE") send_editor_command(view, kSciLineDuplicate);
  else if (name == "TRANSPOSE_LINE") send_editor_command(view, kSciLineTranspose);
  else if (name == "LINE_UP" || name == "LINE_DOWN") move_selected_lines(view, name == "LINE_DOWN");
  else if (name == "INS_TAB" || name == "RMV_TAB") indent_by_tab(view, name == "INS_TAB");
  else if (name == "JOIN_LINES" || name == "SPLIT_LINES") join_or_split_lines(view, name == "SPLIT_LINES");
  else if (name == "MULTISELECTUNDO") drop_last_selection(view);
  else if (name == "MULTISELECTSSKIP" || is_multi_select(name)) multi_select(state, view, name);
  else if (name == "CUT" || name == "COPY") cut_or_copy(state, view, name == "CUT");
  else if (name == "PASTE") paste(state, view);
  else if (name == "COPY_BINARY" || name == "CUT_BINARY") copy_binary(view, name == "CUT_BINARY");
  else if (name == "PASTE_BINARY") paste_format(view, 0);
  else if (name == "PASTE_AS_HTML") paste_format(view, 1);
  else if (name == "PASTE_AS_RTF") paste_format(view, 2);
  else if (name == "COPY_LINK") copy_link(view);
  else if (name == "FULLPATHTOCLIP") copy_text(document_path_text(active_document(state)));
  else if (name == "FILENAMETOCLIP") copy_text(active_document(state).name);
  else if (name == "CURRENTDIRTOCLIP") copy_folder(active_document(state));
  else if (name == "COPY_ALL_NAMES" || name == "COPY_ALL_PATHS") copy_names(state, name == "COPY_ALL_PATHS");
  else if (name == "TOGGLEREADONLY") toggle_read_only(state);
  else if (name == "SETREADONLYFORALLDOCS" || name == "CLEARREADONLYFORALLDOCS")
    set_read_only_for_all(state, name == "SETREADONLYFORALLDOCS");
  else if (name == "TOGGLESYSTEMREADONLY") toggle_file_read_only(state);
  else if (name == "COLUMNMODETIP") column_mode_tip(state);
  else if (name.starts_with("INSERT_DATETIME_")) insert_date_time(state, view, name);
  else if (name == "BLANKLINEABOVECURRENT" || name == "BLANKLINEBELOWCURRENT")
    blank_line(view, name == "BLANKLINEBELOWCURRENT");
  return true;
}

void install_edit_commands() {
  std::vector<std::string> names;
  for (std::string_view name : kNames) names.push_back("IDM_EDIT_" + std::string(name));
  for (std::string_view name : kMultiSelect) names.push_back("IDM_EDIT_" + std::string(name));
  // "IDM_EDIT_" has nine characters, so "IDM_EDIT_UNDO" arrives as "UNDO". The names registered
  // here all carry the prefix, which keeps substr within range.
  register_commands([](AppState& state, std::string_view name) { run_edit_command(state, name.substr(9)); }, names);
}

// mode uses the same numbers as line_end: 0 for CRLF, 1 for CR, 2 for LF. A read-only view is left
// alone, its mode included.
void convert_line_ends(AppState& state, int mode) {
  const uint32_t view = state.active_pane;
  if (host::editor_message(view, 2140 /* SCI_GETREADONLY */, 0, 0) != 0) return;
  // Converting changes the line ends already in the text; the mode set next governs those typed
  // later. Both are needed, or new lines would differ from the old ones.
  host::editor_message(view, 2029 /* SCI_CONVERTEOLS */, static_cast<uintptr_t>(mode), 0);
  host::editor_message(view, 2031 /* SCI_SETEOLMODE */, static_cast<uintptr_t>(mode), 0);
}

}  // namespace pellucor
