// The Windows dialog: the active pane's tabs in a sortable five-column list with its
// buttons, and the tab-list copy and context commands.
#include "src/desktop/documents/windows_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/file_io.h"
#include "src/file_order.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kWindowsDialogKind;
constexpr int32_t kActivate = 1, kOk = 2, kSave = 7002, kClose = 7003, kSortTabs = 7004;
// An unsorted dialog lists its entries in the order of the pane's tabs.
constexpr uint8_t kAscending = 0, kDescending = 1, kUnsorted = 2;
constexpr ControlRect kListRect{8, 8, 557, 472};
// Both sets of widths add up to 535, which fits in the 557 of the list. A change to one column has
// to be made up for in another.
constexpr int32_t kWidths[5] = {138, 77, 100, 100, 120};
// The Spanish "Hora de modificación" needs a wider column than "Modified
// time": Type and Size give it the room, so that Path keeps its own.
constexpr int32_t kSpanishWidths[5] = {138, 77, 85, 85, 150};

// FILETIME ticks (100 ns since 1601) to seconds since 1970.
constexpr int64_t kTicksPerSecond = 10'000'000, kEpochOffset = 11'644'473'600;

// The folder keeps its trailing separator, so plain joining gives the displayed path back.
std::string full_path(const TabEntry& e) { return e.folder + e.name; }

TabEntry entry_for(AppState& state, const Document& d) {
  TabEntry e;
  e.name = d.name;
  const std::string shown = d.disk ? display_path(d.disk->path) : d.name;
  // The folder is whatever precedes the name: "/home/a/x.txt" with name "x.txt" leaves 13 - 5 = 8
  // characters, "/home/a/". The size test comes first because the subtraction is unsigned. A
  // document without a file is shown by its name and gets an empty folder.
  if (shown.size() >= d.name.size() && shown.compare(shown.size() - d.name.size(), d.name.size(), d.name) == 0)
    e.folder = shown.substr(0, shown.size() - d.name.size());
  // A language name that starts with "udl:" leaves the type cell empty; rfind from position 0
  // tests just the prefix.
  if (d.language.rfind("udl:", 0) != 0) e.type = d.language;
  e.size = document_length(state, d.id);
  if (d.stamp) e.modified_time = d.stamp->write_time;
  e.id = d.id;
  e.modified = has_unsaved_changes(state, d.id);
  e.read_only = document_id_read_only(state, d.id);
  return e;
}

std::vector<TabEntry> collect_tab_entries(AppState& state, uint32_t pane) {
  std::vector<TabEntry> out;
  for (const Tab& tab : state.panes[pane].tabs) {
    auto found = state.documents.find(tab.document);
    // Each tab has to name an open document. A tab that does not means broken state, and the
    // program stops rather than list it.
    if (found == state.documents.end()) {
      std::fprintf(stderr, "Pellucor · assertion failed: the document of a tab\n");
      std::abort();
    }
    out.push_back(entry_for(state, found->second));
  }
  return out;
}

void sort_entries(TabDialogState& dialog) {
  if (dialog.direction == kUnsorted) return;
  std::stable_sort(dialog.entries.begin(), dialog.entries.end(), [&](const TabEntry& a, const TabEntry& b) {
    return compare_tab_entries(a, b, dialog.sort_column, dialog.direction == kDescending);
  });
}

std::string title_of(size_t count, bool spanish) {
  return spanish ? "Pesta\u00F1as - Total de documentos: " + std::to_string(count)
                 : "Windows - Total documents:  " + std::to_string(count);
}

// Activate needs exactly one selected row, Save and Close at least one.
void set_buttons(const TabSelection& selection) {
  host::enable_control(kDialog, kActivate, selection.size() == 1);
  host::enable_control(kDialog, kSave, !selection.empty());
  host::enable_control(kDialog, kClose, !selection.empty());
}

// Redraws the whole list from state.tab_dialog and does nothing when that is empty, so a caller
// that took the dialog state out must put it back first.
void refresh_windows_dialog(AppState& state, const TabSelection& selection) {
  if (!state.tab_dialog) return;
  const TabDialogState& dialog = *state.tab_dialog;
  const bool es = state.settings.spanish;
  const std::vector<std::string> headers = tab_list_headers(dialog, es);
  std::vector<ListColumn> columns;
  for (size_t c = 0; c < headers.size(); ++c) columns.push_back({headers[c], es ? kSpanishWidths[c] : kWidths[c]});
  std::vector<std::vector<std::string>> lines;
  std::vector<bool> selected;
  // Row i of the list is entries[i]; list_selection relies on this when it turns rows back into
  // ids.
  for (const TabEntry& e : dialog.entries) {
    lines.push_back(format_tab_row(e));
    selected.push_back(selection.count(e.id) != 0);
  }
  show_list_rows(kDialog, title_of(dialog.entries.size(), es), kListRect, columns, lines, selected);
  set_buttons(selection);
}

// The ids of the rows the list shows selected.
TabSelection list_selection(const TabDialogState& dialog) {
  TabSelection out;
  // Must run before the entries are sorted again, or the rows on screen would map to the wrong
  // documents.
  for (size_t i = 0; i < dialog.entries.size(); ++i)
    if (host::dialog_list_row_selected(kDialog, static_cast<int32_t>(i))) out.insert(dialog.entries[i].id);
  return out;
}

std::optional<size_t> tab_index(const AppState& state, uint32_t pane, uint64_t id) {
  const std::vector<Tab>& tabs = state.panes[pane].tabs;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].document == id) return i;
  return std::nullopt;
}

void close_windows_dialog(AppState& state) {
  // Cleared before the host closes the window, so list notifications that come later find no
  // dialog and return.
  state.tab_dialog.reset();
  host::close_dialog(kDialog);
  host::focus_view(static_cast<int32_t>(state.active_pane));
}

bool modified_now(AppState& state, uint64_t id) {
  // The document may have been dropped by now; one that is gone counts as unmodified, and
  // has_unsaved_changes is not asked about it.
  return state.documents.count(id) && has_unsaved_changes(state, id);
}

// Save (7002) or Close window(s) (7003) on the selected entries; false when
// the dialog closed because the pane kept none of the tabs it had.
bool save_or_close(AppState& state, TabDialogState& dialog, TabSelection& selection,
                   const std::vector<uint64_t>& noted_ids, bool closing) {
  const uint32_t pane = dialog.pane;
  const std::vector<Tab>& tabs = state.panes[pane].tabs;
  const std::optional<uint64_t> active =
      state.panes[pane].active < tabs.size() ? std::optional(tabs[state.panes[pane].active].document) : std::nullopt;
  std::optional<size_t> first_selected;
  // Ids are gathered before any work starts, because tab indexes shift with each close.
  std::vector<uint64_t> chosen;
  for (size_t i = 0; i < dialog.entries.size(); ++i) {
    if (selection.count(dialog.entries[i].id) == 0) continue;
    if (!first_selected) first_selected = i;
    chosen.push_back(dialog.entries[i].id);
  }
  TabBatch batch(state);
  for (uint64_t id : chosen) {
    // Looked up anew for each id; a tab that has left the pane is passed over.
    auto index = tab_index(state, pane, id);
    if (!index) continue;
    // Save passes over unmodified documents, and Close passes over pinned tabs.
    if (!closing && !modified_now(state, id)) continue;
    if (closing && state.panes[pane].tabs[*index].pinned) continue;
    // Neither close_tab nor save_document takes a tab, so the chosen one has to be the active one.
    activate_pane(state, pane, *index);
    const bool done = closing ? close_tab(state, false) != 0 : save_document(state, false, false);
    // A cancelled question or a save that did not go through ends the run; tabs handled before it
    // stay closed or saved.
    if (!done) break;
  }
  if (active)
    if (auto index = tab_index(state, pane, *active)) activate_pane(state, pane, *index);
  // A pane with tabs is not proof enough: when pane 0 empties, close_tab moves the tabs of pane 1
  // into it or adds a new document. The dialog stays only if one of the tabs noted before the run
  // is still here.
  const bool kept_any = std::any_of(noted_ids.begin(), noted_ids.end(),
                                    [&](uint64_t id) { return tab_index(state, pane, id).has_value(); });
  if (state.panes[pane].tabs.empty() || !kept_any) {
    close_windows_dialog(state);
    return false;
  }
  dialog.entries = collect_tab_entries(state, pane);
  sort_entries(dialog);
  if (closing) {
    selection.clear();
    // Selects the row where the first chosen one stood, or the last row if the list became
    // shorter. With rows 2 and 4 of 0 to 4 closed, three are left and min(2, 2) picks row 2,
    // formerly row 3.
    if (!dialog.entries.empty())
      selection.insert(dialog.entries[std::min(first_selected.value_or(0), dialog.entries.size() - 1)].id);
  }
  return true;
}

void sort_pane_tabs(AppState& state, TabDialogState& dialog, TabSelection& selection,
                    const std::vector<uint64_t>& noted_ids) {
  // With no column chosen yet, the tabs are sorted by name, ascending, and the list shows that
  // sort too.
  if (dialog.direction == kUnsorted) {
    dialog.sort_column = 0;
    dialog.direction = kAscending;
    sort_entries(dialog);
  }
  std::unordered_map<uint64_t, size_t> position;
  for (size_t i = 0; i < dialog.entries.size(); ++i) position.emplace(dialog.entries[i].id, i);
  const std::vector<Tab>& tabs = state.panes[dialog.pane].tabs;
  // Equal counts and every tab found mean that the entries cover the pane's tabs; otherwise the
  // pane is left as it is.
  const bool matches = position.size() == tabs.size() &&
                       std::all_of(tabs.begin(), tabs.end(), [&](const Tab& t) { return position.count(t.document); });
  if (!matches) return;
  // The selection stays on the same rows, whatever documents come there.
  TabSelection carried;
  // noted_ids is the tab order before the change. With 5, 7, 9 noted, 5 selected and entries now
  // 9, 5, 7, index 0 is the selected one, so 9 becomes selected.
  for (size_t i = 0; i < noted_ids.size() && i < dialog.entries.size(); ++i)
    if (selection.count(noted_ids[i])) carried.insert(dialog.entries[i].id);
  std::vector<uint64_t> order;
  for (const TabEntry& e : dialog.entries) order.push_back(e.id);
  order_pane_tabs(state, dialog.pane, order);
  selection = std::move(carried);
}

}  // namespace

bool compare_tab_entries(const TabEntry& a, const TabEntry& b, uint32_t column, bool descending) {
  int order = 0;
  switch (column) {
    case 0: order = natural_compare(a.name, b.name); break;
    case 1: order = natural_compare(full_path(a), full_path(b)); break;
    case 2: order = natural_compare(a.type, b.type); break;
    case 3: order = a.size < b.size ? -1 : a.size > b.size ? 1 : 0; break;
    case 4:
      // An entry without a time sorts before one that has it when ascending; two without are a
      // tie.
      if (a.modified_time && b.modified_time)
        order = *a.modified_time < *b.modified_time ? -1 : *a.modified_time > *b.modified_time ? 1 : 0;
      else order = a.modified_time ? 1 : b.modified_time ? -1 : 0;
      break;
    default: break;
  }
  if (order == 0 && column != 1) order = natural_compare(full_path(a), full_path(b));
  // Negates the order rather than the result, which also reverses the tie-break. Equal entries
  // stay at 0 and return false both ways, as std::stable_sort requires.
  if (descending) order = -order;
  return order < 0;
}

std::string tab_list_copy_text(const std::vector<TabEntry>& entries, const TabSelection& selection, bool with_folder) {
  std::string out;
  // Walks the entries and not the selection, whose unordered set has no display order.
  for (const TabEntry& e : entries) {
    if (selection.count(e.id) == 0) continue;
    if (with_folder) out += e.folder;
    out += e.name + "\r\n";
  }
  return out;
}

std::vector<std::string> format_tab_row(const TabEntry& e) {
  std::string time;
  if (e.modified_time) {
    // Whole seconds; the fraction is cut off. 116444736000000000 ticks give 11644473600 seconds,
    // and minus the offset that is 0, the start of 1970 in UTC.
    const std::time_t seconds = static_cast<std::time_t>(*e.modified_time / kTicksPerSecond - kEpochOffset);
    std::tm local{};
    char text[32];
    // If the conversion fails, the cell stays empty.
    if (localtime_r(&seconds, &local) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local)) time = text;
  }
  // The unsaved mark wins: a modified document that is also read-only shows just the "*".
  return {e.name + (e.modified ? "*" : e.read_only ? " [Read Only]" : ""), e.folder, e.type, std::to_string(e.size),
          time};
}

std::vector<std::string> tab_list_headers(const TabDialogState& dialog, bool spanish) {
  static constexpr const char* kEnglish[5] = {"Name", "Path", "Type", "Size", "Modified time"};
  static constexpr const char* kSpanish[5] = {"Nombre", "Ruta", "Tipo", "Tama\u00F1o", "Hora de modificaci\u00F3n"};
  std::vector<std::string> out;
  for (uint32_t c = 0; c < 5; ++c) {
    // Columns not sorted by show the double arrow. The sorted one gets a triangle, pointing down
    // for ascending and up for descending.
    const char* mark = "\u21F5";
    if (dialog.direction != kUnsorted && dialog.sort_column == c)
      mark = dialog.direction == kAscending ? "\u25BD" : "\u25B3";
    out.push_back(std::string(mark) + " " + (spanish ? kSpanish[c] : kEnglish[c]));
  }
  return out;
}

void show_windows_dialog(AppState& state) {
  const bool es = state.settings.spanish;
  const uint32_t pane = state.active_pane;
  std::vector<TabEntry> entries = collect_tab_entries(state, pane);
  // 20 wider than the layout drew it, for buttons whose labels show whole in
  // both languages.
  open_dialog(kDialog, title_of(entries.size(), es), 695, 488);
  add_control(kDialog, kDefaultButton, kActivate, {577, 20, 110, 23}, es ? "&Activar" : "&Activate", 0);
  add_button(kDialog, kSave, {577, 55, 110, 23}, es ? "&Guardar" : "&Save");
  add_button(kDialog, kClose, {577, 90, 110, 23}, es ? "&Cerrar pesta\u00F1as" : "&Close window(s)");
  add_button(kDialog, kSortTabs, {577, 125, 110, 23}, es ? "&Ordenar pesta\u00F1as" : "Sort &tabs");
  add_button(kDialog, kOk, {577, 457, 110, 23}, es ? "Ace&ptar" : "&OK");
  // Stored before the refresh below, which reads it. The list opens unsorted, in tab order.
  state.tab_dialog = TabDialogState{std::move(entries), 0, kUnsorted, pane};
  TabSelection selection;
  const Pane& p = state.panes[pane];
  if (p.active < p.tabs.size()) selection.insert(p.tabs[p.active].document);
  refresh_windows_dialog(state, selection);
  host::show_dialog(kDialog, kListControl, true);
}

void tab_list_context_command(AppState& state, int64_t code) {
  if (!state.tab_dialog) return;
  TabDialogState& dialog = *state.tab_dialog;
  // Read before a header click sorts the entries; kept as ids, the selection follows its documents
  // to their new rows.
  const TabSelection selection = list_selection(dialog);
  if (code >= 0 && code <= 4) {
    const uint32_t column = static_cast<uint32_t>(code);
    // A second click on the same header turns ascending into descending and a third turns it back;
    // another column starts ascending.
    const bool again = dialog.direction == kAscending && dialog.sort_column == column;
    dialog.sort_column = column;
    dialog.direction = again ? kDescending : kAscending;
    sort_entries(dialog);
    return refresh_windows_dialog(state, selection);
  }
  switch (code) {
    case -1:
      // Only the buttons depend on the selection, so the list is not rebuilt.
      return set_buttons(selection);
    case -2:
      return run_windows_dialog(state, kActivate);
    case -3:
    case -4: {
      if (selection.empty()) return;
      const std::string text = tab_list_copy_text(dialog.entries, selection, code == -3);
      if (!text.empty()) host::set_clipboard_text(to_c_string(text).c_str());
      return;
    }
    case -5:
      if (selection.empty()) return;
      show_popup_menu({{7610, "Copiar nombre(s)", "Copy Name(s)"},
                       {7611, "Copiar ruta(s)", "Copy Path(s)", true, false, "Ctrl+C"}},
                      state.settings.spanish);
      return;
    default:
      return;
  }
}

void run_windows_dialog(AppState& state, int32_t id) {
  if (id == kOk) return close_windows_dialog(state);
  if (!state.tab_dialog) return;
  // The state is taken out while the command runs, so list notifications that arrive during a save
  // question find no dialog and do nothing. Each way out below either closes the dialog or puts
  // the state back.
  TabDialogState dialog = std::move(*state.tab_dialog);
  state.tab_dialog.reset();
  const uint32_t pane = dialog.pane;
  TabSelection selection;
  // Ids without a tab in the pane are left out, which is why tab_index can be dereferenced below
  // without a check.
  for (uint64_t picked : list_selection(dialog))
    if (tab_index(state, pane, picked)) selection.insert(picked);
  // The tabs as they are before the command, for save_or_close and sort_pane_tabs to compare with
  // afterwards.
  std::vector<uint64_t> noted_ids;
  for (const Tab& tab : state.panes[pane].tabs) noted_ids.push_back(tab.document);

  if (id == kActivate && selection.size() == 1) {
    const size_t index = *tab_index(state, pane, *selection.begin());
    close_windows_dialog(state);
    activate_pane(state, pane, index);
    return;
  }
  if ((id == kSave || id == kClose) && !selection.empty()) {
    if (!save_or_close(state, dialog, selection, noted_ids, id == kClose)) return;
  } else if (id == kSortTabs) {
    sort_pane_tabs(state, dialog, selection, noted_ids);
  }
  // Also reached when the button had nothing to act on; the dialog is then just drawn again with
  // the same selection.
  state.tab_dialog = std::move(dialog);
  refresh_windows_dialog(state, selection);
  host::show_dialog(kDialog, kListControl, false);
}

// Drops the state alone and, unlike close_windows_dialog, neither closes the window nor moves the
// focus.
void drop_windows_dialog(AppState& state) { state.tab_dialog.reset(); }

void install_windows_dialog() {
  register_commands([](AppState& state, std::string_view) { show_windows_dialog(state); }, {"IDM_WINDOW_WINDOWS"});
}

void register_windows_dialog_events() {
  register_dialog_events(kWindowsDialogKind, &run_windows_dialog);
}

}  // namespace pellucor
