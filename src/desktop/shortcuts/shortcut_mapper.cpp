// The Shortcut mapper: the rows of its five tabs with filter, clashes and details, and
// its Modify, Delete and Clear actions, which change the settings at once.
#include "src/desktop/shortcuts/shortcut_mapper.h"

#include <memory>
#include <string>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Turns the settings into the rows of five tabs, draws the active one through its filter, and
// carries out the actions chosen on the selected row. Button, menu and list events meet in
// run_row_action; a stored change goes on to rebuild_mapper_after_change, which renews the lookup,
// the menus, the file and the rows. The functions share the record in state.shortcut_mapper, which
// exists while the window is open. Its filtered list holds indices into the rows, so new rows are
// followed by refresh_mapper_list, which ends by updating the details. While a Shortcut editor
// edit is pending, the mapper's own events are ignored.
constexpr int32_t kDialog = kShortcutMapperKind;
constexpr int32_t kConflicts = 2605, kFilterLabel = 2607, kFilter = 2608, kClearFilter = 2609;
constexpr int32_t kModify = 2602, kDelete = 2603, kClear = 2606, kReset = 2619, kImport = 2620;
constexpr int32_t kFirstTab = 2610, kClose = 1;
// Modify, for instance, is menu item 2602 + 5100 = 7702, which keeps menu items apart from the
// button ids.
constexpr int32_t kMenuOffset = 5100;  // context-menu item = action + 5100
constexpr ControlRect kListRect{6, 30, 663, 419};

// Popup-menu operations of the window layer.
constexpr uint32_t kBeginPopup = 6, kPopupItem = 3, kShowPopup = 7;

bool spanish(const AppState& state) { return state.settings.spanish; }

// Null while the window is closed. The pointer is borrowed from the state and dies when
// close_shortcut_mapper resets it.
ShortcutMapperState* mapper(AppState& state) { return state.shortcut_mapper.get(); }

// The selected row of the active tab, if any.
const MapperRow* selected_row(const ShortcutMapperState& m) {
  // Two steps lead to the row: with filtered {3, 8} and position 1 it is row 8 of the tab. An
  // empty filtered list gives null even at position 0. The result points into m.rows and must not
  // outlive a rebuild.
  const size_t position = m.selected[m.tab];
  if (position >= m.filtered.size()) return nullptr;
  const auto& tab = m.rows.tabs[m.tab];
  const size_t index = m.filtered[position];
  return index < tab.size() ? &tab[index] : nullptr;
}

// Only command rows can be unavailable; rows with another kind of target always pass.
bool row_available(const AppState& state, const MapperRow& row) {
  return row.target.kind != RowTarget::Kind::Command || command_available(state, row.target.id);
}

// Whether another row carries one of the row's effective codes.
bool row_clashes(const MapperRows& rows, const MapperRow& row) {
  // The conflict table may list the row itself under its own code, so an entry counts only when
  // its target differs. Two rows with the same target therefore do not clash.
  for (ShortcutCode code : row.codes) {
    auto carriers = rows.conflicts.find(code);
    if (carriers == rows.conflicts.end()) continue;
    for (const ConflictEntry& entry : carriers->second) {
      const auto& tab = rows.tabs[entry.page];
      if (entry.row < tab.size() && !tab[entry.row].target.same_as(row.target)) return true;
    }
  }
  return false;
}

MapperRows build_rows(AppState& state, const KeyChoices& choices) {
  return build_mapper_rows(shortcut_settings(state.settings), state.no_plugin, choices);
}

void set_tab_buttons(const ShortcutMapperState& m) {
  for (int32_t i = 0; i < 5; ++i) set_control_checked(kDialog, kFirstTab + i, i == m.tab);
}

// Needs an installed mapper and the dialog's controls, because the filter is read from its edit
// box each time and is not kept in the record.
void refresh_mapper_list(AppState& state) {
  ShortcutMapperState& m = *mapper(state);
  const bool es = spanish(state);
  set_tab_buttons(m);
  const std::string filter = control_text(kDialog, kFilter);
  const auto& tab = m.rows.tabs[m.tab];
  m.filtered.clear();
  for (size_t i = 0; i < tab.size(); ++i)
    if (row_matches_filter(tab[i], filter)) m.filtered.push_back(i);
  size_t& selected = m.selected[m.tab];
  // The selection is a position among the filtered rows, so a narrower filter can leave it past
  // the end. With position 7 and 3 rows left it becomes 2; with none left it becomes 0, which
  // selected_row reports as no row.
  if (selected >= m.filtered.size()) selected = m.filtered.empty() ? 0 : m.filtered.size() - 1;

  // The zero widths are placeholders that one of the branches below fills. Each layout adds up to
  // 643 of the list's 663 units, for example 33 + 376 + 136 + 98.
  std::vector<ListColumn> columns{{"", 33}, {es ? "Nombre" : "Name", 0}, {es ? "Acceso directo" : "Shortcut", 0}};
  if (m.tab == kMapperMainMenu) {
    columns[1].width = 376;
    columns[2].width = 136;
    columns.push_back({es ? "Categoría" : "Category", 98});
  } else if (m.tab == kMapperPluginCommands) {
    columns[1].width = 316;
    columns[2].width = 136;
    columns.push_back({es ? "Complemento" : "Plugin", 158});
  } else {
    columns[1].width = 385;
    columns[2].width = 225;
  }
  std::vector<std::vector<std::string>> lines;
  std::vector<bool> marked;
  for (size_t line = 0; line < m.filtered.size(); ++line) {
    const MapperRow& row = tab[m.filtered[line]];
    // The number is the line's place in the filtered list, not the row's index. The third visible
    // line shows "3", or "!3" when it clashes.
    std::vector<std::string> cells{(row_clashes(m.rows, row) ? "!" : "") + std::to_string(line + 1), row.label,
                                   row.text};
    // Keeps the number of cells equal to the number of columns; the tabs with three columns show
    // no category.
    if (columns.size() == 4) cells.push_back(row.category);
    lines.push_back(std::move(cells));
    marked.push_back(line == selected);
  }
  show_list_rows(kDialog, es ? "Configurador de accesos directos" : "Shortcut mapper", kListRect, columns, lines,
                 marked);
  // Filtering may have changed which row is selected, so the conflict text and the buttons are set
  // again.
  update_mapper_details(state);
}

void show_context_menu(AppState& state) {
  const ShortcutMapperState& m = *mapper(state);
  const MapperRow* row = selected_row(m);
  if (!row) return;
  const bool es = spanish(state);
  const bool named_page = m.tab == kMapperMacros || m.tab == kMapperRunCommands;
  auto item = [](int32_t action, const char* label, bool enabled) {
    host::menu_host_call(kPopupItem, static_cast<uint32_t>(action + kMenuOffset), label, 0, "", enabled ? 1 : 0);
  };
  const bool available = row_available(state, *row);
  host::menu_host_call(kBeginPopup, 0, "", 0, "", 0);
  item(kModify, es ? "Modificar" : "Modify", available);
  if (m.tab != kMapperEditorCommands) item(kClear, es ? "Borrar" : "Clear", available);
  if (named_page) item(kDelete, es ? "Eliminar" : "Delete", true);
  // Reset and Import are offered in this menu only; the window has no buttons for them.
  if (row->target.kind == RowTarget::Kind::Command) item(kReset, es ? "Restablecer atajo" : "Reset shortcut", true);
  item(kImport, es ? "Importar shortcuts.xml…" : "Import shortcuts.xml…", true);
  host::menu_host_call(kShowPopup, 0, "", 0, "", 0);
}

void delete_row(AppState& state, const MapperRow& row) {
  const bool es = spanish(state);
  const std::string question =
      es ? "¿Eliminar «" + row.label + "» del perfil?" : "Delete \u201C" + row.label + "\u201D from this profile?";
  const std::vector<std::string> choices =
      es ? std::vector<std::string>{"Eliminar", "Cancelar"} : std::vector<std::string>{"Delete", "Cancel"};
  // Only the first choice, index 0, deletes; any other answer leaves the settings as they are.
  if (message_box("Pellucor", question, choices, 1) != 0) return;
  ShortcutSettings settings = shortcut_settings(state.settings);
  // When nothing was deleted, the menus, the file and the rows are left alone.
  if (delete_mapper_row(row, settings)) rebuild_mapper_after_change(state);
}

void run_row_action(AppState& state, int32_t action) {
  ShortcutMapperState& m = *mapper(state);
  const MapperRow* found = selected_row(m);
  // Checked here as well as on the buttons, because activating a line or pressing the Delete key
  // arrives without passing through a button.
  if (!found || !row_available(state, *found)) return;
  // A copy, since the pointer leads into m.rows, which a rebuild replaces.
  const MapperRow row = *found;
  ShortcutSettings settings = shortcut_settings(state.settings);
  switch (action) {
    case kModify:
      // Set before the editor is shown. From here on both event functions return at once until the
      // pending edit is gone.
      m.pending = begin_shortcut_edit(row);
      show_shortcut_editor(state);
      break;
    case kClear:
      if (row.page == kMapperEditorCommands) return;
      // Clearing is an ordinary edit that keeps the label and passes an empty value for the
      // shortcut. If it fails, the error is shown and nothing is rebuilt or saved.
      if (Status cleared = apply_row_edit(row, settings, row.label, {}); !cleared)
        return show_error_message(cleared.error(), spanish(state));
      rebuild_mapper_after_change(state);
      break;
    case kDelete:
      if (row.page == kMapperMacros || row.page == kMapperRunCommands) delete_row(state, row);
      break;
    case kReset:
      if (row.target.kind != RowTarget::Kind::Command) return;
      reset_row_shortcut(row, settings);
      rebuild_mapper_after_change(state);
      break;
    default:
      break;
  }
}

// Each tab keeps its own selected position, so coming back to a tab finds it again, cut to the
// filter's current length.
void show_tab(AppState& state, uint8_t tab) {
  mapper(state)->tab = tab;
  refresh_mapper_list(state);
}

}  // namespace

KeyChoices build_key_choices() {
  // The window layer offers no layout names yet: the fixed keys only, each
  // named by the key-name table.
  KeyChoices choices;
  for (uint16_t key : assignable_shortcut_keys(nullptr).keys) choices.keys.push_back(static_cast<uint8_t>(key));
  return choices;
}

void show_shortcut_mapper(AppState& state, int tab) {
  // The tab indexes arrays of five, so any other number opens nothing.
  if (tab < 0 || tab > 4) return;
  const bool es = spanish(state);
  auto m = std::make_shared<ShortcutMapperState>();
  m->choices = build_key_choices();
  m->rows = build_rows(state, m->choices);
  m->tab = static_cast<uint8_t>(tab);
  // Installed before the list is filled, because refresh_mapper_list finds the record through the
  // state. A record from an earlier opening is replaced, along with any pending edit it held.
  state.shortcut_mapper = m;

  open_dialog(kDialog, es ? "Configurador de accesos directos" : "Shortcut mapper", 675, 574);
  static constexpr int32_t kSpanishWidths[5] = {99, 58, 151, 182, 147};
  static constexpr int32_t kEnglishWidths[5] = {91, 60, 114, 128, 147};
  // The tab buttons stand edge to edge: in English they start at 8, 99, 159, 273 and 401.
  int32_t x = 8;
  for (uint8_t page = 0; page < 5; ++page) {
    const int32_t width = es ? kSpanishWidths[page] : kEnglishWidths[page];
    add_control(kDialog, kToggle, kFirstTab + page, {x, 9, width, 21}, mapper_tab_name(page).pick(es),
                page == tab ? 1 : 0);
    x += width;
  }
  add_control(kDialog, kReadOnlyMultiLine, kConflicts, {6, 460, 663, 47}, "", 0);
  add_control(kDialog, kLabel, kFilterLabel, {6, 514, 42, 20}, es ? "Filtro:" : "Filter:", 0);
  add_control(kDialog, kEdit, kFilter, {48, 514, 603, 20}, "", 0);
  add_button(kDialog, kClearFilter, {653, 514, 18, 20}, "✕");
  add_button(kDialog, kModify, {180, 541, 71, 23}, es ? "Modificar" : "Modify");
  add_button(kDialog, kClear, {261, 541, 71, 23}, es ? "Limpiar" : "Clear");
  add_button(kDialog, kDelete, {342, 541, 71, 23}, es ? "Borrar" : "Delete");
  add_control(kDialog, kDefaultButton, kClose, {423, 541, 71, 23}, es ? "Cerrar" : "Close", 0);
  // Comes after the controls are added, since it reads the filter box and writes the conflict box
  // and the button states.
  refresh_mapper_list(state);
  host::show_dialog(kDialog, kListControl, true);
}

void update_mapper_details(AppState& state) {
  ShortcutMapperState* m = mapper(state);
  if (!m) return;
  const bool es = spanish(state);
  const MapperRow* row = selected_row(*m);
  // Starting values for an available row; the branch for an unavailable one turns both off again.
  bool modify = row != nullptr, clear = row != nullptr && m->tab != kMapperEditorCommands;
  std::string text;
  if (!row) {
    text = es ? "No hay conflictos de acceso para este elemento." : "No shortcut conflicts for this item.";
  } else if (!row_available(state, *row)) {
    text = es ? "Comando de referencia no disponible en esta plataforma." : "Reference command unavailable on this platform.";
    modify = clear = false;
  } else {
    text = conflict_text(m->rows, *row, row->codes, es);
    if (text.empty()) text = es ? "No hay conflictos de acceso para este elemento." : "No shortcut conflicts for this item.";
  }
  set_control(kDialog, kConflicts, text);
  host::enable_control(kDialog, kModify, modify);
  host::enable_control(kDialog, kClear, clear);
  host::enable_control(kDialog, kDelete, row && (m->tab == kMapperMacros || m->tab == kMapperRunCommands));
}

// The lookup is replaced before the menus are refreshed. Lookup, menus and file are brought up to
// date even with no mapper open; only the rows need one.
void rebuild_mapper_after_change(AppState& state) {
  // The key map, the menus and config.json follow the settings at once.
  state.settings_lookup = build_settings_lookup(state.settings.profile, state.settings.overrides);
  refresh_menus(state);
  save_settings_now(state);
  ShortcutMapperState* m = mapper(state);
  if (!m) return;
  m->rows = build_rows(state, m->choices);
  refresh_mapper_list(state);
}

void shortcut_mapper_action(AppState& state, uint32_t id) {
  ShortcutMapperState* m = mapper(state);
  if (!m || m->pending) return;
  switch (static_cast<int32_t>(id)) {
    case kClearFilter:
      set_control(kDialog, kFilter, "");
      m->selected[m->tab] = 0;
      refresh_mapper_list(state);
      host::edit_control_selection(kDialog, kFilter, 0, 0);
      return;
    case kFilter:
      // The old position counted lines under the previous filter text, so the selection returns to
      // the first line.
      m->selected[m->tab] = 0;
      refresh_mapper_list(state);
      return;
    case kClose:
      return close_shortcut_mapper(state);
    case kModify:
    case kClear:
    case kDelete:
    case kReset:
      return run_row_action(state, static_cast<int32_t>(id));
    case kImport:
      // The import commits and saves the settings itself; the rows follow.
      if (import_config_copy(state, kImportShortcutsButton)) {
        m->rows = build_rows(state, m->choices);
        refresh_mapper_list(state);
      }
      return;
    default:
      // Ids 2610 to 2614 select tabs 0 to 4, so 2612 opens tab 2. Any other id is ignored.
      if (id >= static_cast<uint32_t>(kFirstTab) && id < static_cast<uint32_t>(kFirstTab + 5))
        show_tab(state, static_cast<uint8_t>(id - kFirstTab));
      return;
  }
}

void shortcut_mapper_list_event(AppState& state, intptr_t event) {
  ShortcutMapperState* m = mapper(state);
  if (!m || m->pending) return;
  switch (event) {
    case -1: {
      const int32_t line = first_selected_list_row(kDialog, m->filtered.size());
      // A negative line means no row is selected; the earlier position then stays.
      if (line >= 0) m->selected[m->tab] = static_cast<size_t>(line);
      update_mapper_details(state);
      return;
    }
    case -2:
      return run_row_action(state, kModify);
    case -5:
      return show_context_menu(state);
    case -6:
      return run_row_action(state, kDelete);
    case -7:
      return show_tab(state, static_cast<uint8_t>((m->tab + 1) % 5));
    case -8:
      // Adding 4 modulo 5 steps back without going negative: tab 0 leads to 4, and tab 3 to 2.
      return show_tab(state, static_cast<uint8_t>((m->tab + 4) % 5));
    default:
      return;
  }
}

void refresh_shortcut_mapper(AppState& state) {
  refresh_menus(state);
  ShortcutMapperState* m = mapper(state);
  if (!m) return;
  // The key choices come first because the rows are built from them.
  m->choices = build_key_choices();
  m->rows = build_rows(state, m->choices);
  refresh_mapper_list(state);
  // An edit in progress survives the refresh, and its editor is shown again.
  if (m->pending) show_shortcut_editor(state);
}

// The editor goes first because its pending edit lives in the record. The record is dropped before
// the mapper's dialog closes, so a late event finds no mapper and returns.
void close_shortcut_mapper(AppState& state) {
  if (host::is_dialog_open(kShortcutEditorKind)) host::close_dialog(kShortcutEditorKind);
  state.shortcut_mapper.reset();
  host::close_dialog(kDialog);
}

void register_shortcut_mapper_commands() {
  register_commands([](AppState& state, std::string_view) { show_shortcut_mapper(state, kMapperMainMenu); },
                    {"IDM_SETTING_SHORTCUT_MAPPER"});
  register_commands([](AppState& state, std::string_view) { show_shortcut_mapper(state, kMapperMacros); },
                    {"IDM_SETTING_SHORTCUT_MAPPER_MACRO"}, CommandStage::Macro);
  register_commands([](AppState& state, std::string_view) { show_shortcut_mapper(state, kMapperRunCommands); },
                    {"IDM_SETTING_SHORTCUT_MAPPER_RUN"}, CommandStage::Tool);
}

void register_shortcut_mapper_events() {
  register_dialog_events(kShortcutMapperKind,
                         [](AppState& state, int32_t id) { shortcut_mapper_action(state, static_cast<uint32_t>(id)); });
}

}  // namespace pellucor
