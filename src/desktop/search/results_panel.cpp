// The search results panel: the results model in view 4 with its tabs and commands (open,
// fold, copy, delete, purge, wrap), its context menu and Find in search results.
#include "src/desktop/search/results_panel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/search/find_view.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/search.h"
#include "src/utf8.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Keeps a results model and the editor view that renders it in step. The active tab's model is
// state.find.results, while the other tabs hold theirs in ResultsTab; swap_results_tab exchanges
// them. Code that changes the model calls reload afterwards, because view positions and line
// numbers index the rendered text. Clicks, keys and menu items arrive as codes in
// results_panel_command, and opening a hit runs through open_result_line and jump_to_result. The
// dialog for searching within the results checks its query here and hands the search to
// start_find_in_files.
constexpr uint32_t kView = kResultsView;
constexpr uint32_t kPanelArea = 1;

// Editor messages sent to view 4.
enum : uint32_t {
  kSciGetLength = 2006, kSciGetCurrentPos = 2008, kSciGetAnchor = 2009, kSciSetAnchor = 2026,
  kSciSetCurrentPos = 2141, kSciGetSelectionStart = 2143, kSciGetSelectionEnd = 2145,
  kSciGetFirstVisibleLine = 2152, kSciGetLineCount = 2154, kSciSetSel = 2160, kSciLineFromPosition = 2166,
  kSciPositionFromLine = 2167, kSciScrollCaret = 2169, kSciGetFoldLevel = 2223, kSciGetFoldParent = 2225,
  kSciGetLineVisible = 2228, kSciToggleFold = 2231, kSciEnsureVisible = 2232, kSciXOffsetSet = 2397,
  kSciGetXOffset = 2398, kSciScrollRange = 2569, kSciSetFirstVisibleLine = 2613, kSciFoldAll = 2662,
};
// The bit in a Scintilla fold level that marks a line as a fold header.
constexpr intptr_t kFoldHeaderFlag = 0x2000;
// Fold all contracts every level; expanding (Unfold all) always opens every level.
constexpr uintptr_t kFoldContractEveryLevel = 4, kFoldExpand = 1;

intptr_t sci(uint32_t message, uintptr_t w = 0, intptr_t l = 0) { return host::editor_message(kView, message, w, l); }
// Negative answers become 0; cast directly, a -1 would turn into a huge size.
size_t sci_size(uint32_t message, uintptr_t w = 0) { return static_cast<size_t>(std::max<intptr_t>(0, sci(message, w))); }

bool es(const AppState& state) { return state.settings.spanish; }
const char* pick(const AppState& state, const char* spanish, const char* english) {
  return es(state) ? spanish : english;
}
const char* plain_title(const AppState& state) { return pick(state, "Encontrar resultados", "Search results"); }

// The model of the active tab; the reference stays the same across a tab swap, but its contents
// change.
SearchResults& model(AppState& state) { return state.find.results; }
ResultsPanelState& panel(AppState& state) { return state.find.panel; }

void load_view(AppState& state) { load_results_view(model(state)); }

// The results line of a rendered position.
std::optional<size_t> line_at(const SearchResults& results, size_t position) {
  if (results.lines.empty()) return std::nullopt;
  auto after = std::upper_bound(results.lines.begin(), results.lines.end(), position,
                                [](size_t p, const ResultLine& l) { return p < l.start; });
  if (after == results.lines.begin()) return size_t{0};
  return static_cast<size_t>(after - results.lines.begin() - 1);
}

// The line of the position and the selected line range of view 4 (the last
// selected line is left out when the selection ends at the start of a line
// below the first).
struct ViewLines {
  size_t position = 0, line = 0, first = 0, last = 0;
};
ViewLines view_lines(int64_t position) {
  ViewLines v;
  // A negative position stands for the caret, for commands that come without a place in the text.
  v.position = position < 0 ? sci_size(kSciGetCurrentPos) : static_cast<size_t>(position);
  v.line = sci_size(kSciLineFromPosition, v.position);
  const size_t start = sci_size(kSciGetSelectionStart), end = sci_size(kSciGetSelectionEnd);
  v.first = sci_size(kSciLineFromPosition, start);
  v.last = sci_size(kSciLineFromPosition, end);
  if (v.last > v.first && sci_size(kSciPositionFromLine, v.last) == end) --v.last;
  return v;
}

// Scrolls the caret into view; when its line is folded away, the header it
// is folded into instead, which is where the caret shows.
void scroll_caret_or_its_fold() {
  const intptr_t caret_line = sci(kSciLineFromPosition, static_cast<uintptr_t>(sci(kSciGetCurrentPos)));
  intptr_t line = caret_line;
  // Climbs through nested folds, as a parent header may itself be folded away. Scintilla answers
  // -1 for a line without a parent, which ends the loop and falls back to the plain caret scroll.
  while (line > 0 && sci(kSciGetLineVisible, static_cast<uintptr_t>(line)) == 0)
    line = sci(kSciGetFoldParent, static_cast<uintptr_t>(line));
  if (line == caret_line || line < 0) {
    sci(kSciScrollCaret);
    return;
  }
  const intptr_t at = sci(kSciPositionFromLine, static_cast<uintptr_t>(line));
  // Scrolls to the header without moving the caret or the selection.
  sci(kSciScrollRange, static_cast<uintptr_t>(at), at);
}

void copy_to_clipboard(const std::string& text) {
  // An empty result leaves the clipboard as it was instead of clearing it.
  if (!text.empty()) host::set_clipboard_text(to_c_string(text).c_str());
}

void save_after_toggle(AppState& state) { save_settings_now(state); }

// Renders the current model again from scratch. The caret and scroll position are not restored
// here; callers that want them set them afterwards.
void reload(AppState& state) {
  setup_results_panel(state);
  load_view(state);
  refresh_results_title(state);
}

void show_context_menu(AppState& state) {
  const bool has_text = sci(kSciGetLength) > 0;
  const bool has_selection = sci(kSciGetSelectionStart) != sci(kSciGetSelectionEnd);
  const FinderPreferences& f = state.settings.finder;
  // Menu ids are 3500 plus the code that results_panel_command switches on, so "Word wrap" with
  // code 10 is 3510. Renumbering one side needs the same change on the other.
  auto item = [&](int32_t code, const char* spanish, const char* english, const char* shortcut, uint32_t item_state) {
    host::menu_host_call(kMenuItem, 3500 + static_cast<uint32_t>(code), pick(state, spanish, english), 0, shortcut,
                         item_state);
  };
  auto separator = [] { host::menu_host_call(kMenuSeparator, 0, "", 0, "", 0); };
  const uint32_t with_text = has_text ? 1 : 0;
  // The popup is begun, filled item by item and shown last, so the order of these calls is the
  // order of the menu.
  host::menu_host_call(kMenuPopup, 0, "", 0, "", 0);
  item(12, "Buscar en estos resultados...", "Find in these search results...", "", with_text);
  separator();
  item(1, "Contraer todo", "Fold all", "", with_text);
  item(2, "Expandir todo", "Unfold all", "", with_text);
  separator();
  item(5, "Copiar", "Copy", "Ctrl+C", has_selection ? 1 : 0);
  item(3, "Copiar l\u00EDnea(s) seleccionada(s)", "Copy Selected Line(s)", "", with_text);
  item(4, "Copiar nombre(s) de ruta(s) seleccionada(s)", "Copy Selected Pathname(s)", "", with_text);
  item(6, "Seleccionar todo", "Select All", "Ctrl+A", with_text);
  item(7, "Limpiar todo", "Clear all", "", with_text);
  separator();
  item(8, "Abrir ruta(s) seleccionada(s)", "Open Selected Pathname(s)", "", with_text);
  separator();
  // A toggle can be used without any text, hence the fixed 1; the 2 is added while the option is
  // on, giving 3.
  item(10, "Ajustar longitud del texto", "Word wrap long lines", "", 1 | (f.wrap ? 2 : 0));
  item(9, "Depurar para cada b\u00FAsqueda", "Purge for every search", "", 1 | (f.purge ? 2 : 0));
  host::menu_host_call(kMenuShowPopup, 0, "", 0, "", 0);
}

// ---- the "Find in search results" dialog ----

constexpr int32_t kDialog = kFindInResultsDialogKind;
enum : int32_t {
  kFindAllButton = 1, kCloseButton = 2, kFindCombo = 1712, kOnlyFoundLines = 1713, kWholeWord = 1714,
  kMatchCase = 1715, kNormal = 1717, kExtended = 1718, kRegex = 1719, kDotAll = 1720,
};

void show_find_in_results_dialog(AppState& state) {
  // The options of the last search whose query compiled; edits in a dialog that was closed without
  // searching are not kept.
  const FindInResultsOptions& o = panel(state).find_options;
  open_dialog(kDialog, pick(state, "Buscar en los resultados de las b\u00FAsquedas", "Find in search results"), 548,
              202);
  add_control(kDialog, kRightLabel, 1711, {10, 14, 96, 22}, pick(state, "&Buscar:", "&Find what:"), 0);
  add_history_combo(kDialog, kFindCombo, {112, 14, 300, 23}, o.find_text, state.settings.find_history);
  add_check_box(kDialog, kOnlyFoundLines, {14, 48, 380, 20},
                pick(state, "Buscar s&olo en las l\u00EDneas encontradas", "Search &only in found lines"),
                o.only_found_lines);
  add_check_box(kDialog, kWholeWord, {14, 70, 380, 20},
                pick(state, "Buscar &solo palabra completa", "Match &whole word only"), o.whole);
  add_check_box(kDialog, kMatchCase, {14, 92, 380, 20}, pick(state, "Buscar &tama\u00F1o", "Match &case"),
                o.match_case);
  add_control(kDialog, kGroupBox, 1716, {10, 116, 400, 78}, pick(state, "Modo de b\u00FAsqueda", "Search Mode"), 0);
  add_control(kDialog, kRadioButton, kNormal, {20, 134, 380, 18}, "&Normal", o.mode == 0);
  add_control(kDialog, kRadioButton, kExtended, {20, 152, 380, 18},
              pick(state, "E&xtendido (\\n, \\r, \\t, \\0, \\x...)", "E&xtended (\\n, \\r, \\t, \\0, \\x...)"),
              o.mode == 1);
  add_control(kDialog, kRadioButton, kRegex, {20, 170, 190, 18},
              pick(state, "Expresi\u00F3n re&gular", "Re&gular expression"), o.mode == 2);
  add_check_box(kDialog, kDotAll, {214, 170, 190, 18},
                pick(state, "&. coincide con la nueva l\u00EDnea", "&. matches newline"), o.dot_all);
  add_control(kDialog, kDefaultButton, kFindAllButton, {424, 14, 110, 26}, pick(state, "Buscar todo", "Find All"), 0);
  add_button(kDialog, kCloseButton, {424, 48, 110, 26}, pick(state, "Cerrar", "Close"));
  // Whole word has no place in regular expression mode and the dot option only matters there, so
  // one is hidden whenever the other shows. run_find_in_results_action repeats this when the mode
  // changes.
  host::show_control(kDialog, kWholeWord, o.mode != 2);
  host::show_control(kDialog, kDotAll, o.mode == 2);
  host::show_dialog(kDialog, kFindCombo, true);
}

uint8_t dialog_mode() {
  // Normal is the fallback when neither of the other buttons is checked.
  return control_checked(kDialog, kRegex) ? 2 : control_checked(kDialog, kExtended) ? 1 : 0;
}

void find_in_results(AppState& state) {
  FindInResultsOptions o;
  o.find_text = control_text(kDialog, kFindCombo);
  o.mode = dialog_mode();
  o.match_case = control_checked(kDialog, kMatchCase);
  // The hidden box may still be checked from another mode, so it is ignored for regular
  // expressions.
  o.whole = o.mode != 2 && control_checked(kDialog, kWholeWord);
  o.dot_all = control_checked(kDialog, kDotAll);
  o.only_found_lines = control_checked(kDialog, kOnlyFoundLines);
  const SearchMode mode = o.mode == 2 ? SearchMode::Regex : o.mode == 1 ? SearchMode::Extended : SearchMode::Normal;
  const uint32_t flags = search_flags(mode, o.match_case, o.whole, o.dot_all);
  // Compiled once just to check it. On failure the dialog stays open with what was typed, and the
  // stored options and any running search are untouched.
  if (auto compiled = compile_search_query(o.find_text, flags); !compiled) {
    show_error_message(compiled.error(), es(state));
    return;
  }
  SearchGroup group = new_search_group(o.find_text, flags, es(state), state.settings.finder.single, false);
  panel(state).find_options = o;
  host::close_dialog(kDialog);
  cancel_find_in_files_quietly(state);
  // The files to search are those in the results as they stand now, so this is read before the new
  // search can publish its group.
  FilesScope scope{distinct_result_files(model(state)), o.only_found_lines};
  if (Status started = start_find_in_files(state, std::move(group), std::move(scope)); !started)
    show_error_message(started.error(), es(state));
}

// A position moved forward to the start of a character and held to the text.
size_t character_boundary(std::string_view text, uint64_t position) {
  // Stored positions date from the search and the document may have been edited since. In "é" (C3
  // A9) position 1 moves to 2, and one past the end becomes the size.
  size_t p = static_cast<size_t>(std::min<uint64_t>(position, text.size()));
  while (p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) ++p;
  return p;
}

}  // namespace

void refresh_results_title(AppState& state) {
  const SearchResults& results = model(state);
  const std::string caption = results.groups.empty() ? plain_title(state) : results_title_text(results.groups.front());
  ResultsPanelState& p = panel(state);
  // Marks the panel as set up, which lets show_results_panel skip the work next time.
  p.shown = true;
  std::string labels;
  // One label per tab, joined by line feeds and all alike; three tabs give the title three times.
  for (size_t i = 0; i < p.tabs.size(); ++i) labels += (i ? "\n" : "") + std::string(plain_title(state));
  host::set_zone_content(kPanelArea, to_c_string(caption).c_str(), to_c_string(labels).c_str(),
                         static_cast<int32_t>(p.active));
}

void show_results_panel(AppState& state) {
  // A panel already showing is just focused, which keeps its folds, caret and scroll position.
  if (!panel(state).shown) {
    setup_results_panel(state);
    load_view(state);
    refresh_results_title(state);
  }
  host::focus_panel(kPanelArea);
}

// Takes a finished search into the panel. The Find dialog closes only if there were hits and the
// user did not ask to keep it open.
void publish_search_group(AppState& state, SearchGroup group) {
  // Made now, since the group is moved into the model before the message is shown.
  const std::string title = results_title_text(group);
  if (group.hits > 0 && !state.settings.find.keep_open && host::is_dialog_open(kFindDialogKind)) {
    // The highlights and the remembered selection belong to the dialog's session, so both are
    // cleared before it closes.
    if (std::unique_ptr<FindView> view = active_find_view(state))
      view->clear_indicator(kSlotFindHighlight, 0, view->text().size());
    state.find.in_selection.reset();
    host::close_dialog(kFindDialogKind);
  }
  // New results go to the first tab, so that one is made active before the group is added; another
  // tab's results are parked rather than overwritten. The returned position is not needed, as the
  // text is about to change.
  swap_results_tab(state, 0);
  add_search_group(model(state), std::move(group), state.settings.finder.purge);
  reload(state);
  show_find_message(state, title);
}

// Exchanges the models but does not touch the view, so the caller must reload. The view must still
// show the leaving tab on entry, because its folds and position are read from there.
ResultsViewPosition swap_results_tab(AppState& state, size_t index) {
  ResultsPanelState& p = panel(state);
  // An unknown or already active tab changes nothing and gives a default position. This also
  // covers an empty tab list, before p.tabs[p.active] is used.
  if (index == p.active || index >= p.tabs.size()) return {};
  SearchResults& current = model(state);
  // Folds live in the view, not in the model, and would be lost with the next reload.
  current.folded_lines = results_view_folded_lines();
  ResultsTab& leaving = p.tabs[p.active];
  leaving.position = {static_cast<uint64_t>(sci_size(kSciGetAnchor)), static_cast<uint64_t>(sci_size(kSciGetCurrentPos)),
                      static_cast<uint64_t>(sci_size(kSciGetFirstVisibleLine)),
                      static_cast<uint64_t>(sci_size(kSciGetXOffset))};
  leaving.model = std::move(current);
  ResultsTab& entering = p.tabs[index];
  current = entering.model ? std::move(*entering.model) : SearchResults{};
  // Keeps the rule that the active tab has no model of its own; it is in the state until the next
  // swap.
  entering.model.reset();
  const ResultsViewPosition position = entering.position;
  entering.position = {};
  p.active = index;
  return position;
}

void select_results_tab(AppState& state, size_t index) {
  ResultsPanelState& p = panel(state);
  if (index != p.active && index < p.tabs.size()) {
    const ResultsViewPosition position = swap_results_tab(state, index);
    // Loads the entering tab's text first, since the saved positions only make sense in it.
    reload(state);
    // Anchor and caret are set one by one, which restores the selection with its direction and
    // does not scroll; the saved first line and horizontal offset then settle the view.
    sci(kSciSetAnchor, static_cast<uintptr_t>(position.anchor));
    sci(kSciSetCurrentPos, static_cast<uintptr_t>(position.caret));
    sci(kSciSetFirstVisibleLine, static_cast<uintptr_t>(position.first_line));
    sci(kSciXOffsetSet, static_cast<uintptr_t>(position.x_offset));
  }
  host::focus_panel(kPanelArea);
}

// A closed document gives an empty target. A document never saved has no path, so its target rests
// on the id and the name.
FileTarget result_target_of_document(AppState& state, uint64_t document) {
  auto found = state.documents.find(document);
  if (found == state.documents.end()) return {};
  const Document& d = found->second;
  const std::optional<std::string> path = d.path.empty() ? std::nullopt : std::optional<std::string>(d.path);
  return static_cast<FileTarget>(result_file_for_document(static_cast<uint32_t>(document), path, d.name));
}

bool jump_to_result(AppState& state, const FileTarget& target) {
  if (target.document) {
    // The active pane comes first, so a document open in both panes does not switch the user to
    // the other one. The panes are numbered 0 and 1, hence 1 - active_pane.
    for (uint32_t pane : {state.active_pane, 1 - state.active_pane}) {
      const auto& tabs = state.panes[pane].tabs;
      for (size_t t = 0; t < tabs.size(); ++t) {
        if (tabs[t].document != *target.document) continue;
        activate_pane(state, pane, t);
        return true;
      }
    }
  }
  // Reached when there is no document id or its tab is gone; a file on disk can still be opened
  // again by its path.
  if (target.path) return open_paths(state, *target.path);
  show_find_message(state, pick(state, "El documento ya se cerr\u00F3.", "This document has been closed."));
  return false;
}

// Opens a hit by its index in results.spans: first the document, then the selection in it, then
// the matching place in the panel. A failed jump returns before either selection moves.
void open_result_line(AppState& state, size_t span_index) {
  SearchResults& results = model(state);
  if (span_index >= results.spans.size()) return;
  // The span and the target below are copies, so they stay valid even if opening a document
  // changes the results.
  const ResultSpan span = results.spans[span_index];
  if (span.line >= results.lines.size()) return;
  const ResultLine& line = results.lines[span.line];
  // Lines without a file lead nowhere; the index checks guard the lookup that follows.
  if (!line.file || line.group >= results.groups.size() || *line.file >= results.groups[line.group].files.size())
    return;
  const FileTarget target = results.groups[line.group].files[*line.file];
  if (!jump_to_result(state, target)) return;
  if (std::unique_ptr<FindView> view = active_find_view(state)) {
    const std::string_view text = view->text();
    const size_t start = character_boundary(text, span.document_start);
    // Keeps the end from falling before the start. A hit at 40 to 45 in a text now 30 bytes long
    // becomes an empty selection at 30.
    const size_t end = std::max(start, character_boundary(text, span.document_end));
    view->select(start, end);
  }
  results.current = span_index;
  if (!panel(state).shown) refresh_results_title(state);
  const size_t rendered_line = sci_size(kSciLineFromPosition, span.rendered_start);
  // Unfolds whatever hides the line before the hit is selected, so the scroll has a visible line
  // to go to.
  sci(kSciEnsureVisible, rendered_line);
  sci(kSciSetSel, span.rendered_start, static_cast<intptr_t>(span.rendered_end));
  sci(kSciScrollCaret);
  // The focus ends in the document, so the user can type there at once.
  host::focus_view(static_cast<int32_t>(state.active_pane));
}

void goto_adjacent_result(AppState& state, bool backward) {
  // Starts from the selection in the panel, not from the document's caret. open_result_line
  // selects the hit it opens, so repeated calls walk on; with no further hit nothing happens.
  const size_t start = sci_size(kSciGetSelectionStart), end = sci_size(kSciGetSelectionEnd);
  if (auto span = adjacent_span(model(state), backward, start, end)) open_result_line(state, *span);
}

// The codes come from the context menu, less 3500, and from other events of the panel. position is
// a place in the text, negative for the caret, except for code 16, where it is a tab index.
void results_panel_command(AppState& state, int32_t code, int64_t position) {
  SearchResults& results = model(state);
  FinderPreferences& finder = state.settings.finder;
  const ViewLines v = view_lines(position);
  switch (code) {
    case 0: {
      // A line that is no hit is never opened: a header folds or unfolds, and other lines do
      // nothing.
      if (v.line < results.lines.size() && !results.lines[v.line].hit) {
        if (sci(kSciGetFoldLevel, v.line) & kFoldHeaderFlag) sci(kSciToggleFold, v.line);
        return;
      }
      if (auto span = span_at_position(results, v.position)) open_result_line(state, *span);
      return;
    }
    case 1:
    case 2:
      // Every level, the file lines too; then the caret back on screen, which
      // may have been scrolled past everything a fold leaves.
      sci(kSciFoldAll, code == 1 ? kFoldContractEveryLevel : kFoldExpand);
      return scroll_caret_or_its_fold();
    case 3:
      return copy_to_clipboard(copy_result_lines(results, v.first, v.last));
    case 4: {
      std::string text;
      // One path per line, each ended by CR LF, the last one too.
      for (const FileTarget& t : selected_result_files(results, v.first, v.last)) text += t.display + "\r\n";
      return copy_to_clipboard(text);
    }
    case 5: {
      const size_t s = sci_size(kSciGetSelectionStart), e = sci_size(kSciGetSelectionEnd);
      // Cut from the model's text by view positions, which works because the view renders that
      // text; the bound guards against the two differing.
      if (s < e && e <= results.text.size()) copy_to_clipboard(results.text.substr(s, e - s));
      return;
    }
    case 6:
      // The anchor goes to the end and the caret to 0, so selecting all leaves the view at the
      // top.
      sci(kSciSetSel, static_cast<uintptr_t>(sci(kSciGetLength)), 0);
      return;
    case 7:
      clear_search_results(results);
      return reload(state);
    case 8:
      // Opened in order, so the last one that can be opened stays in front; a failure does not
      // stop the rest.
      for (const FileTarget& t : selected_result_files(results, v.first, v.last)) jump_to_result(state, t);
      return;
    case 9:
      // Takes effect when the next group is added; the results already listed stay.
      finder.purge = !finder.purge;
      return save_after_toggle(state);
    case 10:
      finder.wrap = !finder.wrap;
      // Wrapping concerns how the view is set up, so it is applied at once, without loading the
      // text again.
      setup_results_panel(state);
      return save_after_toggle(state);
    case 11:
      finder.single = !finder.single;
      return save_after_toggle(state);
    case 12:
      // With no groups there are no files to search, so the dialog stays away.
      if (!results.groups.empty()) show_find_in_results_dialog(state);
      return;
    case 13: {
      remove_result_line(results, v.line);
      reload(state);
      const size_t lines = sci_size(kSciGetLineCount);
      const size_t line = std::min(v.line, lines > 0 ? lines - 1 : 0);
      const size_t at = sci_size(kSciPositionFromLine, line);
      sci(kSciSetSel, at, static_cast<intptr_t>(at));
      sci(kSciScrollCaret);
      return;
    }
    case 14:
      // Hides the panel but keeps the models; the cleared flag makes the next show_results_panel
      // set up and load the view again.
      panel(state).shown = false;
      host::set_zone_content(kPanelArea, "", "", -1);
      host::focus_view(static_cast<int32_t>(state.active_pane));
      return;
    case 15:
      return show_context_menu(state);
    case 16:
      if (position >= 0) select_results_tab(state, static_cast<size_t>(position));
      return;
    default:
      return;
  }
}

void run_find_in_results_action(AppState& state, int32_t id) {
  if (id == kNormal || id == kExtended || id == kRegex) {
    // All three buttons are set explicitly, so exactly one ends up checked whichever was pressed.
    for (int32_t mode : {kNormal, kExtended, kRegex}) set_control_checked(kDialog, mode, mode == id);
    host::show_control(kDialog, kWholeWord, id != kRegex);
    host::show_control(kDialog, kDotAll, id == kRegex);
    return;
  }
  if (id == kFindAllButton) return find_in_results(state);
  if (id == kCloseButton) host::close_dialog(kDialog);
}

void register_results_panel_commands() {
  register_commands([](AppState& state, std::string_view) { show_results_panel(state); },
                    {"IDM_FOCUS_ON_FOUND_RESULTS"});
  register_commands(
      [](AppState& state, std::string_view name) { goto_adjacent_result(state, name == "IDM_SEARCH_GOTOPREVFOUND"); },
      {"IDM_SEARCH_GOTONEXTFOUND", "IDM_SEARCH_GOTOPREVFOUND"});
}

void register_find_in_results_events() {
  register_dialog_events(kFindInResultsDialogKind, &run_find_in_results_action);
}

}  // namespace pellucor
