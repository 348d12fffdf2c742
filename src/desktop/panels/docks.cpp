// The two docks' bookkeeping: which panels are docked where, their titles and pages, what
// each zone shows, the page events, and the panels docked at start.
#include "src/desktop/panels/docks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/search/find.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/panels/folder_workspace_panel.h"
#include "src/desktop/panels/project_panels.h"
#include "src/desktop/panels/document_list.h"
#include "src/desktop/panels/document_map.h"
#include "src/desktop/panels/function_list_panel.h"
#include "src/desktop/window/ui_state.h"
#include "src/shared_ops.h"
#include "src/utf8.h"

namespace pellucor {
namespace {

// A dockable panel: the number that stands for it in `Dock::panels` and in page events, and its
// title in both languages as UTF-8.
struct PanelEntry {
  uint32_t id;
  const char* spanish;
  const char* english;
};

// This table decides what `known` accepts and where panel_title finds its text. A panel left out
// has an empty title, its page events are ignored and the start does not dock it. The array size
// must match the rows: a larger size would add entries with null titles.
constexpr std::array<PanelEntry, 9> kPanels = {{
    {44070, "Lista de documentos", "Document List"},
    {44080, "Mapa del documento", "Document Map"},
    {44081, "Proyecto 1", "Project Panel 1"},
    {44082, "Proyecto 2", "Project Panel 2"},
    {44083, "Proyecto 3", "Project Panel 3"},
    {44084, "Lista de funciones", "Function List"},
    {44085, "Carpeta como espacio de trabajo", "Folder as Workspace"},
    {42051, "Panel de entrada c\u00F3digos ASCII", "ASCII Codes Insertion Panel"},
    {42052, "Historial del Portapapeles", "Clipboard History"},
}};

constexpr uint32_t kCharacterPanel = 42051;
constexpr uint32_t kClipboardPanel = 42052;
constexpr uint32_t kDocumentMap = 44080;

// The keep_panel index of a panel's kind (with -nosession).
size_t keep_index(uint32_t panel) {
  // The three project panels share slot 4, so they are kept or dropped together. Numbers not
  // listed fall to slot 0.
  switch (panel) {
    case 44070: return 1;
    case 42051: return 2;
    case 44085: return 3;
    case 44081: case 44082: case 44083: return 4;
    case 44080: return 5;
    case 44084: return 6;
    default: return 0;
  }
}

bool known(uint32_t panel) {
  return std::any_of(kPanels.begin(), kPanels.end(), [panel](const PanelEntry& p) { return p.id == panel; });
}

bool docked(const Dock& dock, uint32_t panel) {
  return std::find(dock.panels.begin(), dock.panels.end(), panel) != dock.panels.end();
}

uint32_t characters_in(std::string_view text) {
  // Counts characters of UTF-8 text by skipping the continuation bytes, those of the form
  // 10xxxxxx: "códigos" has 8 bytes and gives 7.
  return static_cast<uint32_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The host numbers the zones differently from the docks: dock 0 is area 0, dock 1 is area 2.
uint32_t zone_area(int dock) { return dock == 0 ? 0 : 2; }

// With the Document Map in front the focus goes to the active editor view instead of the zone.
void focus_dock(AppState& state, int dock) {
  if (state.docks[dock].selected == kDocumentMap) host::focus_view(static_cast<int32_t>(state.active_pane));
  else host::focus_panel(zone_area(dock));
}

void insert_entry(AppState& state, const std::string& entry) {
  const uint32_t view = state.active_pane;
  // Kept in a local because the message below passes only its address; the text has to live until
  // that call returns.
  const std::string text = to_c_string(entry);
  host::editor_message(view, 2170 /* SCI_REPLACESEL */, 0, reinterpret_cast<intptr_t>(text.c_str()));
  host::editor_message(view, 2169 /* SCI_SCROLLCARET */, 0, 0);
  host::focus_view(static_cast<int32_t>(view));
}

[[noreturn]] void icon_out_of_range() {
  std::fprintf(stderr, "Pellucor · assertion failed: icon < 11\n");
  std::abort();
}

// Packs each row as three bytes, depth, icon and expander, so row 2 starts at byte 6. The callers
// pass the number of rows, not of bytes. An icon outside the range ends the program rather than
// reaching the host.
std::vector<uint8_t> tree_row_bytes(const std::vector<TreeRow>& rows) {
  std::vector<uint8_t> bytes;
  bytes.reserve(rows.size() * 3);
  for (const TreeRow& row : rows) {
    if (row.icon >= kTreeIcons) icon_out_of_range();
    bytes.insert(bytes.end(), {row.depth, row.icon, row.expander});
  }
  return bytes;
}

}  // namespace

void set_left_panel_tree_rows(const std::vector<TreeRow>& rows) {
  const std::vector<uint8_t> bytes = tree_row_bytes(rows);
  host::set_left_panel_rows(bytes.data(), static_cast<uint32_t>(rows.size()));
}

void set_function_list_rows_text(const std::vector<TreeRow>& rows, std::string_view search, bool value) {
  const std::vector<uint8_t> bytes = tree_row_bytes(rows);
  host::set_function_list_rows(bytes.data(), static_cast<uint32_t>(rows.size()), to_c_string(search).c_str(), value);
}

std::string_view panel_title(uint32_t panel, bool spanish) {
  for (const PanelEntry& p : kPanels)
    if (p.id == panel) return spanish ? p.spanish : p.english;
  return {};
}

int dock_of_panel(uint32_t panel) { return panel_zone(panel); }

bool panel_has_contents(uint32_t panel) {
  return panel == kCharacterPanel || panel == kClipboardPanel || panel == kDocumentMap ||
         panel == kFunctionListPanel || panel == kDocumentListPanel || panel == kFolderWorkspacePanelId ||
         project_panel_of(panel).has_value();
}

void dock_tab_strip(const AppState& state, int dock, bool spanish) {
  const Dock& d = state.docks[dock];
  uint32_t longest = 0;
  // Measured over all the docked titles, not just the active one, and in the language asked for,
  // since the same panel's title differs in length between the two.
  for (uint32_t id : d.panels)
    longest = std::max<uint32_t>(longest, characters_in(panel_title(id, spanish)));
  // The host is told 0 when no page is selected.
  const uint32_t active = d.selected == kNoDockedPanel ? 0 : d.selected;
  host::set_page_strip(static_cast<uint32_t>(dock), d.panels.data(), static_cast<uint32_t>(d.panels.size()), active,
                       longest);
}

std::vector<CharacterRow> character_rows() {
  std::vector<CharacterRow> rows;
  // 32 to 126 and 160 to 255 make 191 rows; the gap leaves out DEL and the control codes after it.
  // The codes are Unicode code points, so 233 gives "é" as two bytes of UTF-8.
  for (uint32_t code = 32; code <= 255; ++code) {
    if (code >= 127 && code <= 159) continue;
    std::string entry = utf8_of(static_cast<char32_t>(code));
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%3u     0x%02X       ", code, code);
    // The first text is the row as shown, the second what a pick inserts: code 65 shows " 65
    // 0x41       A" and inserts "A".
    rows.push_back({prefix + entry, entry});
  }
  return rows;
}

namespace {

// A page that is none of the three kinds, no page included, leaves the mode at its default, and
// lay_out_left_zone then reports that it showed nothing.
PanelMode left_mode_of(uint32_t page) {
  PanelMode mode;
  if (page == 44070) mode.kind = PanelModeKind::Documents;
  else if (page == kFolderWorkspacePanelId) mode.kind = PanelModeKind::Folder;
  else if (auto project = project_panel_of(page)) mode = PanelMode{PanelModeKind::Project, *project};
  return mode;
}

// The left zone follows its active page; leaving Folder as Workspace stops
// its reader, and the Find dialog searches no project panel that left the zone.
// Showing Folder as Workspace reads its folders again with `read_folders`.
bool lay_out_left_zone(AppState& state, bool read_folders) {
  const PanelMode mode = left_mode_of(state.docks[0].selected);
  // Read before `left_panel_mode` is overwritten below; the old mode tells which panel has to be
  // put away.
  const bool list_was_shown = state.left_panel_mode.kind == PanelModeKind::Documents;
  if (state.left_panel_mode.kind == PanelModeKind::Folder && mode.kind != PanelModeKind::Folder)
    drop_folder_reader(state.folder_reader);
  state.left_panel_mode = mode;
  if (list_was_shown && mode.kind != PanelModeKind::Documents) show_document_list_panel(state, false);
  forget_undocked_project_searches(state);
  dock_tab_strip(state, 0, state.settings.spanish);
  if (mode.kind == PanelModeKind::Folder) {
    show_folder_tree(state);
    // Skipped when just the language changed: the tree is shown again without a new reading of the
    // folders.
    if (read_folders) refresh_folder_tree(state);
    return true;
  }
  if (mode.kind == PanelModeKind::Project) {
    show_project_tree(state, static_cast<size_t>(mode.project));
    return true;
  }
  // Reached by the Document List and by a zone with nothing to show. Both first clear the rows and
  // texts that a folder or project tree may have left.
  set_left_panel_tree_rows({});
  host::set_left_panel_texts("", "");
  if (mode.kind == PanelModeKind::Documents) {
    show_document_list_panel(state, true);
    return true;
  }
  // False hands the zone back to lay_out_zone, which gives it a title and no rows.
  return false;
}

void lay_out_zone(AppState& state, int dock, bool read_folders) {
  const bool spanish = state.settings.spanish;
  // Noted before either path below, so that show_docks_in_language can tell whether this dock
  // still needs redrawing.
  state.docks[dock].shown_in_spanish = spanish;
  if (dock == 0 && lay_out_left_zone(state, read_folders)) return;
  const uint32_t active = state.docks[dock].selected;
  dock_tab_strip(state, dock, spanish);
  std::string title(panel_title(active, spanish));
  if (dock == 1) {
    // The old value is needed after the update: the window state is pushed and the map
    // synchronized just when the map appears or goes, not at each layout of the right zone.
    const bool map_was_shown = state.document_map_shown;
    state.document_map_shown = active == kDocumentMap;
    // Emptied with each layout, so a row picked later cannot insert an entry of the panel shown
    // before.
    state.right_zone_entries.clear();
    if (active == kFunctionListPanel) {
      // The Function List fills the zone itself.
      show_function_list(state, true);
    } else {
      if (state.function_list.shown) show_function_list(state, false);
      std::string items;
      // Adds to the shown lines and to the entries in step, so row N of the zone inserts
      // `right_zone_entries[N]`.
      auto add = [&](const std::string& text, const std::string& entry) {
        items += (items.empty() ? "" : "\n") + text;
        state.right_zone_entries.push_back(entry);
      };
      if (active == kCharacterPanel)
        for (const CharacterRow& row : character_rows()) add(row.text, row.entry);
      // The row shows the entry with its line breaks flattened, because a break would split it
      // into two rows and shift those after it. The entry itself keeps its breaks for the
      // insertion.
      if (active == kClipboardPanel)
        for (const std::string& entry : state.clipboard_history) add(flatten_line_breaks(entry), entry);
      host::set_zone_content(2, to_c_string(title).c_str(), to_c_string(items).c_str(), -1);
    }
    if (map_was_shown != state.document_map_shown) {
      push_ui_state(state);
      sync_document_map(state);
    }
    return;
  }
  // The left zone's panels that are not in this program leave it closed.
  if (!panel_has_contents(active)) title.clear();
  host::set_zone_content(0, to_c_string(title).c_str(), "", -1);
}

}  // namespace

void layout_panels(AppState& state, int dock) { lay_out_zone(state, dock, true); }

void show_docks_in_language(AppState& state) {
  for (int dock = 0; dock < 2; ++dock) {
    const Dock& d = state.docks[dock];
    // Docks with no page in front, or drawn in this language already, are left as they are.
    if (d.selected != kNoDockedPanel && d.shown_in_spanish != state.settings.spanish)
      lay_out_zone(state, dock, false);
  }
}

void toggle_docked_panel(AppState& state, uint32_t panel) {
  if (!panel_has_contents(panel)) return;
  const int dock = dock_of_panel(panel);
  Dock& d = state.docks[dock];
  // A docked panel is closed even when another page is in front of it; toggling does not bring it
  // forward.
  if (docked(d, panel)) return close_docked_panel(state, panel);
  d.panels.push_back(panel);
  d.selected = panel;
  layout_panels(state, dock);
  focus_dock(state, dock);
}

void close_docked_panel(AppState& state, uint32_t panel) {
  const int dock = dock_of_panel(panel);
  Dock& d = state.docks[dock];
  if (!docked(d, panel)) return;
  // Asked before anything is changed: when the project panel may not close, it stays docked and
  // selected as it was.
  if (auto project = project_panel_of(panel); project && !may_close_project_panel(state, *project)) return;
  auto at = std::find(d.panels.begin(), d.panels.end(), panel);
  const size_t index = static_cast<size_t>(at - d.panels.begin());
  d.panels.erase(at);
  // When the closed page was in front, the one that moves into its place follows, or the new last
  // one. Of A, B, C, closing B (index 1) selects C; closing C (index 2) takes min(2, 1) = 1, which
  // is B. Closing a page behind leaves the selection alone.
  if (d.selected == panel)
    d.selected = d.panels.empty() ? kNoDockedPanel : d.panels[std::min(index, d.panels.size() - 1)];
  layout_panels(state, dock);
  if (d.selected != kNoDockedPanel) focus_dock(state, dock);
  else host::focus_view(static_cast<int32_t>(state.active_pane));
}

void activate_panel_page(AppState& state, int64_t page, int64_t action) {
  // The range is checked before the narrowing: 4294967296 + 44070 would otherwise wrap round to
  // 44070 and act on the Document List.
  if (page < 0 || page > UINT32_MAX || !known(static_cast<uint32_t>(page))) return;
  const uint32_t panel = static_cast<uint32_t>(page);
  const int dock = dock_of_panel(panel);
  Dock& d = state.docks[dock];
  if (!docked(d, panel)) return;
  if (action == 1) return close_docked_panel(state, panel);
  // Action 1 closes the page, 2 inserts the selected row into the active editor view, and other
  // values bring the page to the front.
  if (action == 2) {
    const int32_t row = host::zone_list_selection();
    // A negative row, or one past the entries of the present layout, inserts nothing.
    if (row >= 0 && static_cast<size_t>(row) < state.right_zone_entries.size())
      insert_entry(state, state.right_zone_entries[static_cast<size_t>(row)]);
    return;
  }
  // Clicking the page already in front moves the focus without a new layout, so Folder as
  // Workspace does not read its folders again.
  const bool changed = d.selected != panel;
  d.selected = panel;
  if (changed) layout_panels(state, dock);
  focus_dock(state, dock);
}

// Nothing is lost when another page is in front: the layout reads the whole history once this page
// comes forward.
void clipboard_history_changed(AppState& state) {
  if (state.docks[1].selected == kClipboardPanel) layout_panels(state, 1);
}

namespace {

// The dock as the settings record it (the panels `kept` takes), then the
// panels it showed already that the record leaves out; `front` in front when
// it is docked, else the last one.
void dock_recorded_panels(AppState& state, int dock, const std::function<bool(uint32_t)>& kept, bool shown_in_front) {
  const DockSide& side = state.settings.docks.docks[dock];
  Dock& d = state.docks[dock];
  // A copy, because the list is cleared next and both the panels and the selection shown before
  // are needed after that.
  const Dock shown = d;
  d.panels.clear();
  // Panels recorded under the wrong dock and repeated ones are dropped, so a panel stands once in
  // its own dock whatever the settings hold.
  for (uint32_t panel : side.panels)
    if (kept(panel) && dock_of_panel(panel) == dock && !docked(d, panel)) d.panels.push_back(panel);
  for (uint32_t panel : shown.panels)
    if (!docked(d, panel)) d.panels.push_back(panel);
  const uint32_t recorded = side.front.value_or(kNoDockedPanel);
  // With A and B recorded, A in front, and C already shown and selected, the dock becomes A, B, C.
  // At the start C is in front; after an import, where `shown_in_front` is false, it is A.
  const uint32_t front = shown_in_front && shown.selected != kNoDockedPanel ? shown.selected : recorded;
  d.selected = docked(d, front) ? front : d.panels.empty() ? kNoDockedPanel : d.panels.back();
  d.width = static_cast<uint32_t>(side.width);
}

}  // namespace

void dock_panels_at_start(AppState& state) {
  const Settings& s = state.settings;
  // Without the session a panel also needs its keep setting. `known` is tested first, so
  // keep_index is asked just for panels in the table.
  auto kept = [&](uint32_t panel) {
    return known(panel) && (!state.no_session || s.keep_panel[keep_index(panel)]);
  };
  // A panel the command line showed already (folders opened as a workspace)
  // stays, after the recorded ones and in front.
  for (int dock = 0; dock < 2; ++dock) dock_recorded_panels(state, dock, kept, true);
  // The single-panel settings count only when neither dock got a panel from the recorded docks or
  // from the command line.
  if (state.docks[0].selected == kNoDockedPanel && state.docks[1].selected == kNoDockedPanel) {
    uint32_t carried = kNoDockedPanel;
    switch (s.panels.left.kind) {
      case PanelModeKind::Documents: carried = 44070; break;
      case PanelModeKind::Folder: carried = 44085; break;
      case PanelModeKind::Project:
        // Projects 0 to 2 give 44081 to 44083. The bound matters, as 3 would give 44084, the
        // Function List.
        if (s.panels.left.project <= 2) carried = 44081 + static_cast<uint32_t>(s.panels.left.project);
        break;
      case PanelModeKind::Clipboard: carried = 42052; break;
      case PanelModeKind::Characters: carried = kCharacterPanel; break;
      default: break;
    }
    // Each carried panel becomes the selected one of its dock, so the order of the calls decides:
    // with both the map and the outline in the right dock, the Function List ends up in front.
    auto carry = [&](uint32_t panel) {
      if (panel == kNoDockedPanel || !kept(panel)) return;
      Dock& d = state.docks[dock_of_panel(panel)];
      if (!docked(d, panel)) d.panels.push_back(panel);
      d.selected = panel;
    };
    carry(carried);
    if (s.panels.map) carry(kDocumentMap);
    if (s.panels.outline) carry(44084);
  }
  // The width is handed over for both docks, empty ones too, and before the layout; an empty dock
  // is not laid out.
  for (int dock = 0; dock < 2; ++dock) {
    host::host_size_value(static_cast<uint32_t>(dock), static_cast<int32_t>(state.docks[dock].width));
    if (state.docks[dock].selected != kNoDockedPanel) layout_panels(state, dock);
  }
}

void dock_imported_panels(AppState& state) {
  // Closing comes before the recorded order is applied, and goes over a copy since each close
  // erases from the dock's own list. A project panel that refused to close is still docked then,
  // and dock_recorded_panels puts it after the recorded ones.
  for (int dock = 0; dock < 2; ++dock) {
    const std::vector<uint32_t>& recorded = state.settings.docks.docks[dock].panels;
    // What the import leaves out closes as its close box would close it (a
    // project panel with unsaved edits asks first, and stays when told to).
    for (uint32_t panel : std::vector<uint32_t>(state.docks[dock].panels))
      if (std::find(recorded.begin(), recorded.end(), panel) == recorded.end()) close_docked_panel(state, panel);
    dock_recorded_panels(state, dock, known, false);
    host::host_size_value(static_cast<uint32_t>(dock), static_cast<int32_t>(state.docks[dock].width));
    // Laid out even when empty, unlike at the start, because the zone may still show what was
    // docked before the import.
    layout_panels(state, dock);
  }
}

// The panels registered here share toggle_docked_panel, so one command both opens and closes. The
// folder, project and document list modules add their own commands.
void register_panel_commands() {
  register_commands([](AppState& state, std::string_view) { toggle_docked_panel(state, kCharacterPanel); },
                    {"IDM_EDIT_CHAR_PANEL"});
  register_folder_workspace_commands();
  register_project_panel_commands();
  register_commands([](AppState& state, std::string_view) { toggle_docked_panel(state, kClipboardPanel); },
                    {"IDM_EDIT_CLIPBOARDHISTORY_PANEL"});
  register_commands([](AppState& state, std::string_view) { toggle_docked_panel(state, kFunctionListPanel); },
                    {"IDM_VIEW_FUNC_LIST"});
  register_commands([](AppState& state, std::string_view) { toggle_docked_panel(state, kDocumentMap); },
                    {"IDM_VIEW_DOC_MAP"});
  register_commands([](AppState& state, std::string_view) { toggle_docked_panel(state, kDocumentListPanel); },
                    {"IDM_VIEW_DOCLIST"});
  register_document_list_commands();
}

}  // namespace pellucor
