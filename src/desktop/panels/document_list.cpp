// The Document List panel: one row per tab of both panes, grouped and sorted as the
// settings say, with its column menus and the commands on the selected rows.
#include "src/desktop/panels/document_list.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menu_texts.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"

namespace pellucor {
namespace {

// Builds the list's rows from the tabs of both panes and handles clicks, menus, commands and width
// changes. refresh_document_list is the centre: it reads the selection back from the window layer,
// rebuilds and sorts the rows, and sends them out only when a reset or a difference calls for it.
// The rows kept in state.document_list must stay the ones on screen, because events and selection
// queries refer to them by index. Rows and tabs are matched by pane and document together, so a
// document open in both panes has two separate rows.
constexpr uint64_t kMinWidth = 16, kMaxWidth = 4096;
constexpr uint32_t kName = 0, kExtension = 1, kPath = 2;

using PaneDocument = std::pair<uint32_t, uint64_t>;  // pane, document

bool shows_list(const AppState& state) { return state.left_panel_mode.kind == PanelModeKind::Documents; }

// Applied both when a width is stored and when it is shown, so a value from the settings outside
// 16 to 4096 is also brought into range.
uint64_t held_width(uint64_t width) { return std::clamp(width, kMinWidth, kMaxWidth); }

bool column_shown(const Columns& columns, uint32_t column) {
  return column == kName || (column == kExtension && columns.extension) || (column == kPath && columns.path);
}

// The display index of a shown column.
uint32_t display_index(const Columns& columns, uint32_t column) {
  if (column == kName) return 0;
  if (column == kExtension) return 1;
  return columns.extension ? 2 : 1;
}

// Read-only is tested first, so a read-only document with unsaved changes shows 2, not 1.
uint8_t row_state(AppState& state, const Document& document) {
  if (document_id_read_only(state, document.id)) return 2;
  return has_unsaved_changes(state, document.id) ? 1 : 0;
}

std::optional<size_t> tab_of(const AppState& state, uint32_t pane, uint64_t id) {
  const std::vector<Tab>& tabs = state.panes[pane].tabs;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].document == id) return i;
  return std::nullopt;
}

// An active index past the end, as in a pane without tabs, gives no document.
std::optional<uint64_t> active_document(const AppState& state, uint32_t pane) {
  const Pane& p = state.panes[pane];
  if (p.active >= p.tabs.size()) return std::nullopt;
  return p.tabs[p.active].document;
}

std::vector<size_t> selected_rows(const AppState& state) {
  std::vector<size_t> rows;
  for (size_t i = 0; i < state.document_list.rows.size(); ++i)
    if (host::document_list_row_selected(static_cast<int32_t>(i))) rows.push_back(i);
  return rows;
}

void activate_row(AppState& state, const DocumentListRow& row) {
  // The row may be older than the tabs; when its tab is gone, nothing is activated.
  if (auto tab = tab_of(state, row.pane, row.id)) activate_pane(state, row.pane, *tab);
}

std::string menu_text(std::string_view command, bool spanish) {
  const Command* entry = command_by_name(command);
  // A command absent from the table shows its own name as the text.
  return entry ? plain_menu_text(spanish ? entry->es : entry->en) : std::string(command);
}

void show_row_menu(AppState& state) {
  const bool es = state.settings.spanish;
  const std::string close = menu_text("IDM_DOCLIST_FILESCLOSE", es);
  const std::string others = menu_text("IDM_DOCLIST_FILESCLOSEOTHERS", es);
  const std::string names = menu_text("IDM_DOCLIST_COPYNAMES", es);
  const std::string paths = menu_text("IDM_DOCLIST_COPYPATHS", es);
  // The texts are already in the chosen language, so the same one fills both language places.
  show_popup_menu({{43501, close, close}, {43502, others, others}, {0, {}, {}}, {43503, names, names},
                   {43504, paths, paths}},
                  es);
}

void show_header_menu(AppState& state) {
  const bool es = state.settings.spanish;
  const Columns& c = state.settings.documents;
  show_popup_menu({{7601, "Ext.", "Ext.", true, c.extension},
                   {7602, "Ruta", "Path", true, c.path},
                   {0, {}, {}},
                   {7604, "Agrupar por vistas", "Group by View", true, c.groups}},
                  es);
}

void close_documents(AppState& state, bool selected) {
  std::set<PaneDocument> chosen;
  // Row indexes are turned into pane and document pairs at once, since closing tabs changes the
  // rows.
  for (size_t row : selected_rows(state)) chosen.insert({state.document_list.rows[row].pane, state.document_list.rows[row].id});
  // Without this return, closing the others with nothing selected would take every unpinned tab.
  if (chosen.empty()) return;
  const uint32_t noted_pane = state.active_pane;
  const std::optional<uint64_t> noted = active_document(state, noted_pane);
  std::vector<PaneDocument> taken;
  for (uint32_t pane : {1u, 0u}) {
    const std::vector<Tab>& tabs = state.panes[pane].tabs;
    for (size_t i = tabs.size(); i-- > 0;) {
      // Pinned tabs stay open in both modes, even when their rows are selected.
      if (tabs[i].pinned) continue;
      // Equal means take it: a chosen tab when closing the selected, an unchosen one when closing
      // the others. The list is complete before the first close, so no loop runs over tabs that
      // are being removed.
      if ((chosen.count({pane, tabs[i].document}) != 0) == selected) taken.push_back({pane, tabs[i].document});
    }
  }
  TabBatch batch(state);
  for (const auto& [pane, id] : taken) {
    // Looked up again by id, because earlier closes shift the tab positions.
    auto tab = tab_of(state, pane, id);
    if (!tab) continue;
    activate_pane(state, pane, *tab);
    // A result of 0 ends the whole run: the remaining tabs stay open, and neither the noted tab
    // nor the list is restored below.
    if (close_tab(state, false) == 0) return;
  }
  // Closing activated one tab after another; this returns to the document that was in front, if
  // its tab is still there.
  if (noted)
    if (auto tab = tab_of(state, noted_pane, *noted)) activate_pane(state, noted_pane, *tab);
  refresh_document_list(state, true);
}

void copy_rows(AppState& state, bool paths) {
  std::vector<DocumentListRow> rows;
  for (size_t row : selected_rows(state)) rows.push_back(state.document_list.rows[row]);
  // With no selected row the clipboard keeps its content.
  if (rows.empty()) return;
  host::set_clipboard_text(to_c_string(join_row_texts(rows, paths)).c_str());
}

void click_column(AppState& state, int64_t display) {
  const Columns& c = state.settings.documents;
  std::optional<uint32_t> column;
  if (display == 0) column = kName;
  else if (display == 1 && c.extension) column = kExtension;
  else if (c.path && display == static_cast<int64_t>(display_index(c, kPath))) column = kPath;
  if (column) {
    DocumentListPanel& panel = state.document_list;
    // Clicks on one column cycle 1, -1, 0 and then 1 again; a click on another column starts at 1.
    if (*column == panel.sort_column && panel.sort_direction != 0) panel.sort_direction = panel.sort_direction == 1 ? -1 : 0;
    else panel.sort_direction = 1;
    panel.sort_column = *column;
  }
  refresh_document_list(state, false);
}

void change_width(AppState& state, int64_t action, int64_t width) {
  Columns& c = state.settings.documents;
  uint64_t* target = nullptr;
  // Action 6 is display column 1, which is Ext. when shown and otherwise Path. Action 7 is display
  // column 2, which exists only with both shown and is then Path.
  if (action == 6) target = c.extension ? &c.ext_width : c.path ? &c.path_width : nullptr;
  else if (c.extension && c.path) target = &c.path_width;
  if (!target) return;
  *target = held_width(width < 0 ? 0 : static_cast<uint64_t>(width));
  save_settings_with_placement_now(state);
}

}  // namespace

DocumentListRow build_document_row(uint32_t pane, uint64_t id, std::string_view text, uint8_t state) {
  DocumentListRow row;
  row.display = std::string(text);
  // For "src/main.cpp" the name is "main.cpp", the folder "src/" and the split 4. A text ending in
  // a slash is kept whole as the name, with an empty folder.
  const size_t slash = row.display.find_last_of('/');
  row.name = slash == std::string::npos || slash + 1 == row.display.size() ? row.display
                                                                            : row.display.substr(slash + 1);
  row.folder = row.display.size() > row.name.size() && row.display.ends_with(row.name)
                   ? row.display.substr(0, row.display.size() - row.name.size())
                   : std::string();
  row.pane = pane;
  row.id = id;
  row.state = state;
  // A space after the last dot means no extension: "a.b c" finds the space at 3, so the split is
  // the full length, 5. In "read me.txt" the dot comes last and the split is 7.
  const size_t mark = row.name.find_last_of(". ");
  row.split = mark != std::string::npos && row.name[mark] == '.' ? mark : row.name.size();
  return row;
}

std::string row_sort_key(const DocumentListRow& row, const Columns& columns, uint32_t column) {
  switch (column) {
    case kName:
      return columns.extension ? row.name.substr(0, row.split) : row.name;
    case kExtension:
      // The key keeps its dot, and is empty for a name without an extension, where the split
      // equals the length.
      return row.name.substr(row.split);
    default:
      return row.folder;
  }
}

int compare_row_texts(std::string_view a, std::string_view b) {
  // Created at the first call and kept, so the default locale of that moment applies from then on.
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status)) c.reset();
    if (c) {
      c->setStrength(icu::Collator::TERTIARY);
      // Shifted handling at tertiary strength ignores spaces and punctuation, so "a-b" and "ab"
      // compare equal.
      c->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
    }
    return c;
  }();
  // Without a collator the order falls back to comparing bytes.
  if (!collator) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result =
      collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return result == UCOL_LESS ? -1 : result == UCOL_EQUAL ? 0 : 1;
}

std::string join_row_texts(const std::vector<DocumentListRow>& rows, bool paths) {
  std::string out;
  for (const DocumentListRow& row : rows) {
    out += paths ? row.display : row.name;
    // The ending is added only when the output lacks one, so an empty text after another row adds
    // no blank line.
    if (!out.ends_with("\r\n")) out += "\r\n";
  }
  return out;
}

void refresh_document_list(AppState& state, bool reset) {
  if (!shows_list(state)) return;
  DocumentListPanel& panel = state.document_list;
  const uint32_t pane = state.active_pane;
  const std::optional<uint64_t> active = active_document(state, pane);
  if (!active) return;
  // 2. The rows to select.
  std::set<PaneDocument> chosen;
  // The user's selection is kept only while the same document in the same pane is active;
  // otherwise it shrinks to the active document.
  const bool same_place = panel.built && panel.last_pane == pane && panel.last_document == *active;
  if (!reset && same_place)
    for (size_t row : selected_rows(state)) chosen.insert({panel.rows[row].pane, panel.rows[row].id});
  if (chosen.empty()) chosen.insert({pane, *active});
  // 3. The rows, the first pane's first.
  if (!panel.built) panel.first_pane = pane;
  std::vector<DocumentListRow> rows;
  for (uint32_t p : {panel.first_pane, 1 - panel.first_pane})
    for (const Tab& tab : state.panes[p].tabs) {
      auto found = state.documents.find(tab.document);
      if (found == state.documents.end()) continue;
      const Document& d = found->second;
      rows.push_back(build_document_row(p, d.id, d.disk ? display_path(d.disk->path) : d.name, row_state(state, d)));
    }
  // 4.
  const Columns& columns = state.settings.documents;
  // A sort on a hidden column is ignored and the rows stay in tab order.
  const bool sorted = panel.sort_direction != 0 && column_shown(columns, panel.sort_column);
  if (sorted) {
    std::vector<std::pair<std::string, size_t>> keys;
    for (size_t i = 0; i < rows.size(); ++i) keys.emplace_back(row_sort_key(rows[i], columns, panel.sort_column), i);
    const int8_t direction = panel.sort_direction;
    // Stable, so rows with equal keys keep their tab order in both directions; multiplying by -1
    // only reverses unequal ones.
    std::stable_sort(keys.begin(), keys.end(), [direction](const auto& a, const auto& b) {
      return compare_row_texts(a.first, b.first) * direction < 0;
    });
    std::vector<DocumentListRow> ordered;
    for (const auto& key : keys) ordered.push_back(std::move(rows[key.second]));
    rows = std::move(ordered);
  }
  // 5, 6.
  std::vector<uint8_t> selection;
  for (const DocumentListRow& row : rows) selection.push_back(chosen.count({row.pane, row.id}) ? 1 : 0);
  // A reset never counts as the same rows, so changed columns, widths or language reach the window
  // layer even when the rows are equal.
  const bool same_rows = !reset && panel.built && rows == panel.rows;
  const bool unchanged = same_rows && selection == panel.shown_selection;
  // Recorded before the early returns, so the next call compares against the current pane and
  // document.
  panel.built = true;
  panel.last_pane = pane;
  panel.last_document = *active;
  if (unchanged) return;
  // Another active document among the same rows: only the selection moves.
  if (same_rows) {
    panel.shown_selection = selection;
    host::select_document_list_rows(selection.data(), static_cast<uint32_t>(selection.size()));
    return;
  }
  panel.rows = std::move(rows);
  panel.shown_selection = selection;
  // 7.
  const bool es = state.settings.spanish;
  // These vectors own the texts that the items below point into. They are filled completely first,
  // since growing them later could move the strings and leave the pointers dangling.
  std::vector<std::string> names, extensions;
  for (const DocumentListRow& row : panel.rows) {
    names.push_back(to_c_string(columns.extension ? row.name.substr(0, row.split) : row.name));
    extensions.push_back(to_c_string(row.name.substr(row.split)));
  }
  std::vector<std::string> folders, tips;
  for (const DocumentListRow& row : panel.rows) {
    folders.push_back(to_c_string(row.folder));
    tips.push_back(to_c_string(row.display));
  }
  std::vector<host::DocumentListItem> items;
  for (size_t i = 0; i < panel.rows.size(); ++i)
    items.push_back({names[i].c_str(), extensions[i].c_str(), folders[i].c_str(), tips[i].c_str(),
                     panel.rows[i].state, static_cast<int32_t>(panel.rows[i].pane + 1), selection[i]});
  // The sign is the direction and the size is the display index plus one, with 0 for unsorted:
  // Path descending with Ext. hidden gives -2.
  const int32_t sort = sorted ? panel.sort_direction * static_cast<int32_t>(display_index(columns, panel.sort_column) + 1) : 0;
  host::show_document_list(es ? "Lista de documentos" : "Document List", es ? "Nombre\nExt.\nRuta" : "Name\nExt.\nPath",
                           items.data(), static_cast<uint32_t>(items.size()),
                           columns.extension ? static_cast<int32_t>(held_width(columns.ext_width)) : 0,
                           columns.path ? static_cast<int32_t>(held_width(columns.path_width)) : 0,
                           columns.groups ? (es ? "Vista 1\nVista 2" : "View 1\nView 2") : "", sort);
}

void document_list_event(AppState& state, int64_t action, int64_t value) {
  if (!shows_list(state) || action < 0 || action > 7) return;
  DocumentListPanel& panel = state.document_list;
  switch (action) {
    case 0:
    case 1: {
      if (value < 0 || static_cast<size_t>(value) >= panel.rows.size()) return;
      // A copy, because a refresh replaces panel.rows while this row is still needed after the
      // activation.
      const DocumentListRow row = panel.rows[static_cast<size_t>(value)];
      activate_row(state, row);
      // The check keeps a stale row from closing whichever other tab happens to be active.
      if (action == 1 && tab_of(state, row.pane, row.id))
        close_tab(state, false);
      return;
    }
    case 2:
      return click_column(state, value);
    case 3:
    case 4: {
      const std::vector<size_t> selected = selected_rows(state);
      // One selected row gets the document's own menu, after being activated; two or more get the
      // row menu, and none falls through to the header menu.
      if (action == 3 && selected.size() == 1) {
        activate_row(state, panel.rows[selected.front()]);
        return show_context_menu(state, true);
      }
      if (action == 3 && selected.size() >= 2) return show_row_menu(state);
      return show_header_menu(state);
    }
    case 5:
      return new_document(state);
    default:
      return change_width(state, action, value);
  }
}

void document_list_command(AppState& state, std::string_view name) {
  if (!shows_list(state)) return;
  if (name == "IDM_DOCLIST_FILESCLOSE") close_documents(state, true);
  else if (name == "IDM_DOCLIST_FILESCLOSEOTHERS") close_documents(state, false);
  else if (name == "IDM_DOCLIST_COPYNAMES") copy_rows(state, false);
  else if (name == "IDM_DOCLIST_COPYPATHS") copy_rows(state, true);
}

void toggle_document_list_column(AppState& state, uint32_t id) {
  Columns& columns = state.settings.documents;
  // Any id other than 7601 and 7602 switches the grouping.
  bool& flag = id == 7601 ? columns.extension : id == 7602 ? columns.path : columns.groups;
  flag = !flag;
  DocumentListPanel& panel = state.document_list;
  // Only the column falls back; the direction stays, so hiding Ext. while it sorts descending
  // leaves Name descending.
  if (!column_shown(columns, panel.sort_column)) panel.sort_column = kName;
  save_settings_with_placement_now(state);
  refresh_document_list(state, true);
}

void show_document_list_panel(AppState& state, bool shown) {
  if (shown) {
    // The mode must be set before the refresh, which does nothing unless the left zone shows this
    // list.
    state.left_panel_mode = PanelMode{PanelModeKind::Documents, 0};
    // Makes the refresh choose the first pane anew from the active one.
    state.document_list.built = false;
    return refresh_document_list(state, true);
  }
  // Drops the sort along with the rows, so the panel opens unsorted next time.
  state.document_list = DocumentListPanel{};
  host::show_document_list("", "", nullptr, 0, 0, 0, "", 0);
}

void register_document_list_commands() {
  // The names listed here must match those compared in document_list_command; a name it does not
  // know has no effect.
  register_commands([](AppState& state, std::string_view name) { document_list_command(state, name); },
                    {"IDM_DOCLIST_FILESCLOSE", "IDM_DOCLIST_FILESCLOSEOTHERS", "IDM_DOCLIST_COPYNAMES",
                     "IDM_DOCLIST_COPYPATHS"});
}

}  // namespace pellucor
