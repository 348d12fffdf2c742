// The three project panels: each workspace shown as a tree under a root row, its menus,
// renames and path dialog, and the workspace files opened and saved.
#include "src/desktop/panels/project_panels.h"

#include <sys/stat.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "host/host.h"
#include "src/command_line.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/file_openers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/search/find.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/shared_ops.h"
#include "src/transforms.h"
#include "src/utf8.h"
#include "src/desktop/dialog_events.h"
#include "src/desktop/documents/documents.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// open_path_dialog fills this control and path_dialog_action reads it back, so both have to use
// the same id.
constexpr int32_t kPathEdit = 3201;

bool spanish(const AppState& state) { return state.settings.spanish; }
std::string pick(const AppState& state, std::string_view es, std::string_view en) {
  return std::string(spanish(state) ? es : en);
}

// Gives the index into settings.projects, project_panels and kProjectPanelIds of the panel in the
// left zone. It is empty when the zone shows another kind of panel or the stored number is above
// 2, so callers can index with the result without checking it again.
std::optional<size_t> shown_panel(const AppState& state) {
  if (state.left_panel_mode.kind != PanelModeKind::Project || state.left_panel_mode.project > 2) return std::nullopt;
  return static_cast<size_t>(state.left_panel_mode.project);
}

// stat follows symbolic links, so a link to a regular file counts. A directory, a missing path or
// a failing stat gives false.
bool names_regular_file(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Empty text counts as blank because the loop never runs. One character that is not Unicode white
// space is enough to end with false.
bool blank(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    Utf8Char c = decode_utf8(text, i);
    if (!u_isUWhiteSpace(static_cast<UChar32>(c.cp))) return false;
    i += c.len;
  }
  return true;
}

// The workspace file's name as the root row's label and the close question's title.
std::optional<std::string> workspace_file_name(const Workspace& workspace) {
  if (!workspace.origin) return std::nullopt;
  std::string name = file_name_of_path(workspace.origin->string());
  // A name that is empty or not valid UTF-8 is treated like a workspace without a file, and the
  // callers then use a generic title.
  if (name.empty() || !is_valid_utf8(name)) return std::nullopt;
  return name;
}

// The target of a panel command: the item of the selected row (row 0, the
// root, stands for the top level).
ItemIndexPath selected_path(const AppState& state, size_t panel) {
  const ProjectPanel& p = state.project_panels[panel];
  const size_t row = p.selection.value_or(0);
  // p.rows holds the paths of the tree as last drawn, with the empty path at row 0. No selection,
  // or a row past the end, also ends at the top level.
  return row < p.rows.size() ? p.rows[row] : ItemIndexPath{};
}

// The row that shows `path`, once the tree is drawn again; the root row when
// it is not shown.
size_t row_of(const AppState& state, size_t panel, const ItemIndexPath& path) {
  if (path.empty() || state.project_panels[panel].root_collapsed) return 0;
  // The rows are worked out from the workspace itself because p.rows still describes the tree
  // before the change. The root takes row 0, so the entry at index 3 of the visible rows is row 4
  // of the panel.
  auto rows = visible_workspace_rows(state.settings.projects[panel]);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].path == path) return i + 1;
  return 0;
}

// Common end of the edits to a tree. The selection is stored before the panel is shown because
// show_project_tree reads it. Showing the panel also brings it to the front, gives it the focus
// and saves the settings.
void refresh(AppState& state, size_t panel, const ItemIndexPath& target) {
  state.project_panels[panel].selection = row_of(state, panel, target);
  show_project_panel(state, panel);
}

std::optional<std::string> text_of(const Failure& failure, const AppState& state) {
  return failure.text.pick(spanish(state));
}

// True only for the first button; every other answer counts as a no.
bool ask_yes_no(const AppState& state, std::string_view title, std::string_view text) {
  return message_box(title, text, spanish(state) ? std::vector<std::string>{"Sí", "No"}
                                                 : std::vector<std::string>{"Yes", "No"},
                     1) == 0;
}

// 0 yes, 1 no, 2 cancel (also Escape).
uint32_t ask_yes_no_cancel(const AppState& state, std::string_view title, std::string_view text) {
  return message_box(title, text, spanish(state) ? std::vector<std::string>{"Sí", "No", "Cancelar"}
                                                 : std::vector<std::string>{"Yes", "No", "Cancel"},
                     2);
}

void show_node_menu(const AppState& state, size_t panel, const ItemIndexPath& path, const Item& item) {
  // Finds the list that holds the item, which is the workspace's own for a path of one index and
  // the parent's children otherwise. The path must not be empty and must lead to an item, since
  // its last index and its parent are used unchecked.
  const std::vector<Item>* siblings = &state.settings.projects[panel].items;
  if (path.size() > 1) {
    const ItemIndexPath parent(path.begin(), path.end() - 1);
    siblings = &workspace_item_at(state.settings.projects[panel].items, parent)->children;
  }
  // With three siblings, index 2 is last because 2 + 1 >= 3, so Move Down is passed as
  // unavailable; a single child gets neither move.
  const bool first = path.back() == 0, last = path.back() + 1 >= siblings->size();
  std::vector<PopupItem> items = {{3118, "Subir", "Move Up", !first}, {3119, "Bajar", "Move Down", !last}, {}};
  items.push_back({3111, "Renombrar", "Rename"});
  if (is_file_entry(item)) {
    items.insert(items.end(), {{3115, "Eliminar", "Remove"}, {3116, "Modificar la ruta", "Modify File Path"}});
  } else {
    items.insert(items.end(), {{3112, "Añadir carpeta", "Add Folder"},
                               {3113, "Añadir archivos...", "Add Files..."},
                               {3117, "Añadir archivos de la carpeta...", "Add Files from Directory..."},
                               {3114, "Eliminar", "Remove"}});
  }
  show_popup_menu(items, spanish(state));
}

void show_workspace_menu(const AppState& state, size_t panel) {
  // Reload reads the workspace's own file again, so it is offered only once the workspace has one.
  const bool bound = state.settings.projects[panel].origin.has_value();
  show_popup_menu({{3122, "Nuevo área de trabajo", "New Workspace"},
                   {3123, "Abrir área de trabajo", "Open Workspace..."},
                   {3124, "Recargar área de trabajo", "Reload Workspace", bound},
                   {3125, "Guardar", "Save"},
                   {3126, "Guardar como...", "Save As..."},
                   {3127, "Guardar una copia como...", "Save a Copy As..."},
                   {},
                   {3121, "Añadir nuevo proyecto", "Add New Project"},
                   {},
                   {3128, "Buscar en proyectos...", "Find in Projects..."}},
                  spanish(state));
}

void show_panel_in_front(AppState& state, size_t panel, bool focus) {
  Dock& dock = state.docks[0];
  const uint32_t id = kProjectPanelIds[panel];
  // The id is appended only when the dock lacks it, so showing a panel again makes no duplicate.
  // The panel has to be listed and selected before the layout below runs.
  if (std::find(dock.panels.begin(), dock.panels.end(), id) == dock.panels.end()) dock.panels.push_back(id);
  dock.selected = id;
  layout_panels(state, 0);
  if (focus) host::focus_panel(0);
  save_settings_now(state);
}

// 3114 and 3115: the item and what lies below it, after a question when
// there is something to lose.
std::optional<std::string> remove_item(AppState& state, size_t panel, const ItemIndexPath& target) {
  // An empty result means that the item is gone or that the user declined; text means a failure to
  // show. File entries and folders with children are asked about first, while an empty folder goes
  // at once.
  Workspace& w = state.settings.projects[panel];
  const Item* item = workspace_item_at(w.items, target);
  if (item && is_file_entry(*item)) {
    if (!ask_yes_no(state, pick(state, "Eliminar archivo del proyecto", "Remove file from project"),
                    pick(state, "¿Está seguro de que desea eliminar este archivo del proyecto?",
                         "Are you sure you want to remove this file from the project?")))
      return std::nullopt;
  } else if (item && !item->children.empty()) {
    if (!ask_yes_no(state, pick(state, "Eliminar carpeta del proyecto", "Remove folder from project"),
                    pick(state,
                         "Se eliminarán todos los subelementos.\n¿Está seguro de que desea eliminar esta carpeta del "
                         "proyecto?",
                         "All the sub-items will be removed.\nAre you sure you want to remove this folder from the "
                         "project?")))
      return std::nullopt;
  }
  if (Status removed = remove_workspace_item(w, target); !removed) return text_of(removed.error(), state);
  ItemIndexPath next = target;
  // The next sibling slides into the freed index and gets the selection: after {0, 1} is removed
  // from three children, the former {0, 2} is at {0, 1}. If the last child was removed, nothing is
  // there and the parent {0} is selected instead.
  if (!workspace_item_at(w.items, next)) next.pop_back();
  refresh(state, panel, next);
  return std::nullopt;
}

// Swaps the item with its neighbour in the same list, so it never changes its parent or depth. A
// missing item or a move past either end returns early, with no message and without marking the
// workspace dirty.
std::optional<std::string> move_item(AppState& state, size_t panel, const ItemIndexPath& target, bool up) {
  Workspace& w = state.settings.projects[panel];
  if (target.empty() || !workspace_item_at(w.items, target)) return std::nullopt;
  std::vector<Item>* siblings = &w.items;
  if (target.size() > 1) siblings = &workspace_item_at(w.items, ItemIndexPath(target.begin(), target.end() - 1))->children;
  const size_t at = target.back();
  if (up ? at == 0 : at + 1 >= siblings->size()) return std::nullopt;
  const size_t other = up ? at - 1 : at + 1;
  std::swap((*siblings)[at], (*siblings)[other]);
  w.dirty = true;
  // The selection follows the item to its new place: {1, 0} moved down becomes {1, 1}.
  ItemIndexPath moved = target;
  moved.back() = other;
  refresh(state, panel, moved);
  return std::nullopt;
}

// Common end of add_files and add_folder_files. The selection stays on the target rather than
// going to the new entries.
std::optional<std::string> add_items(AppState& state, size_t panel, const ItemIndexPath& target,
                                     std::vector<Item> items) {
  auto added = add_workspace_items(state.settings.projects[panel], target, std::move(items));
  if (!added) return text_of(added.error(), state);
  refresh(state, panel, target);
  return std::nullopt;
}

std::optional<std::string> add_container(AppState& state, size_t panel, const ItemIndexPath& into, bool project) {
  Item container;
  container.name = project ? pick(state, "Nombre del proyecto", "Project Name") : pick(state, "Nombre de carpeta", "Folder Name");
  container.collapsed = true;
  auto added = add_workspace_items(state.settings.projects[panel], into, {container});
  if (!added) return text_of(added.error(), state);
  // A project is added at the top level, whose rows are hidden while the root is collapsed. The
  // root is opened first because row_of would otherwise give row 0 and the rename would find no
  // row to edit.
  if (project) state.project_panels[panel].root_collapsed = false;
  ItemIndexPath made = into;
  // The add hands back the new item's index within `into`, which completes its path: index 2 under
  // {1} makes {1, 2}.
  made.push_back(*added);
  refresh(state, panel, made);
  // This comes after the refresh because begin_project_rename looks the path up among the drawn
  // rows, where the new item cannot be before the tree is drawn again.
  begin_project_rename(state, panel, made);
  return std::nullopt;
}

std::optional<std::string> add_files(AppState& state, size_t panel, const ItemIndexPath& target) {
  std::vector<std::string> chosen =
      ask_open_path_in_folder(pick(state, "Añadir archivos", "Add Files"), "", spanish(state));
  if (chosen.empty()) return std::nullopt;
  std::vector<Item> items;
  for (const std::string& path : chosen) {
    auto canonical = canonical_path(path);
    // A path that cannot be made canonical is added as it was chosen, so one such file does not
    // stop the others.
    items.push_back(file_item_from_path(canonical ? *canonical : path));
  }
  return add_items(state, panel, target, std::move(items));
}

std::optional<std::string> add_folder_files(AppState& state, size_t panel, const ItemIndexPath& target) {
  auto folder = ask_open_path(kChooseFolder, pick(state, "Añadir archivos de la carpeta", "Add Files from Directory"),
                              "", spanish(state));
  if (!folder) return std::nullopt;
  auto canonical = canonical_path(*folder);
  // Unlike a single file in add_files, a folder without a canonical path ends the command with its
  // error, before anything is read from it.
  if (!canonical) return text_of(canonical.error(), state);
  auto items = import_folder_contents(*canonical);
  if (!items) return text_of(items.error(), state);
  return add_items(state, panel, target, std::move(*items));
}

void open_path_dialog(AppState& state, size_t panel, const ItemIndexPath& target, const Item& item) {
  // The item is remembered by panel and index path, not by pointer, because the answer comes in a
  // later event. path_dialog_action looks it up again and closes the dialog if no file entry is
  // there any more.
  state.pending_path_change = PendingProjectItem{panel, target};
  const std::string text = item.file ? display_path(item.file->string()) : item.name;
  open_dialog(kPathDialogKind, pick(state, "Cambiar la ruta completa del archivo", "Change file full path name"), 525,
              73);
  add_control(kPathDialogKind, kEdit, kPathEdit, {11, 11, 504, 20}, text, 0);
  // Ids 1 and 2 are the OK and Cancel that path_dialog_action tells apart.
  add_control(kPathDialogKind, kDefaultButton, 1, {186, 41, 75, 23}, pick(state, "Aceptar", "OK"), 0);
  add_control(kPathDialogKind, kButton, 2, {266, 41, 75, 23}, pick(state, "Cancelar", "Cancel"), 0);
  host::show_dialog(kPathDialogKind, kPathEdit, true);
}

// A new name typed over a file entry's label names a file in the same folder.
bool plain_file_name(std::string_view text) {
  // The text is later joined to the entry's folder, so anything that could lead elsewhere is
  // refused: "b.txt" passes, while "..", "../b.txt" and "/b.txt" do not. An absolute path would
  // replace the folder altogether in the join.
  return text != "." && text != ".." && text.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace

std::optional<size_t> project_panel_of(uint32_t panel_id) {
  for (size_t i = 0; i < 3; ++i)
    if (kProjectPanelIds[i] == panel_id) return i;
  return std::nullopt;
}

// Rebuilds p.rows, the tree rows and the labels in step, one entry in each per row shown, starting
// with the root. Selection, rename and list events turn a row number into an item through p.rows,
// so a row added to one of the three must be added to all.
void show_project_tree(AppState& state, size_t panel) {
  const Workspace& w = state.settings.projects[panel];
  ProjectPanel& p = state.project_panels[panel];
  std::vector<TreeRow> rows;
  std::string labels = workspace_file_name(w).value_or(pick(state, "Área de trabajo", "Workspace"));
  p.rows = {ItemIndexPath{}};
  // Expander values are 0 for nothing below, 1 for collapsed and 2 for expanded, here and for the
  // groups further down.
  const uint8_t root_expander = w.items.empty() ? 0 : p.root_collapsed ? 1 : 2;
  rows.push_back({0, static_cast<uint8_t>(w.dirty ? 1 : 0), root_expander});
  if (!p.root_collapsed) {
    for (const WorkspaceRow& row : visible_workspace_rows(w)) {
      const Item& item = *row.item;
      uint8_t icon = 4, expander = 0;
      if (is_file_entry(item)) {
        // File entries get icon 5 when the file exists as a regular file and 6 otherwise. The disk
        // is checked at each drawing, so the icon can change without any edit to the workspace.
        icon = item.file && names_regular_file(*item.file) ? 5 : 6;
      } else {
        // A top-level group has icon 2 whatever its state. A deeper one has 3 only while it is
        // open with children, and 4 when it is collapsed or empty.
        icon = row.path.size() == 1 ? 2 : (!item.children.empty() && !item.collapsed) ? 3 : 4;
        expander = item.children.empty() ? 0 : item.collapsed ? 1 : 2;
      }
      // The depth is the length of the path, so {2, 0, 1} is at depth 3 below the root's 0. It is
      // capped at 255 to fit its byte.
      rows.push_back({static_cast<uint8_t>(std::min<size_t>(row.path.size(), 255)), icon, expander});
      p.rows.push_back(row.path);
      // Line breaks separate the labels, so one inside a name would shift every later label to the
      // wrong row.
      labels += "\n" + flatten_line_breaks(item.name);
    }
  }
  // -1 stands for no selection. A collapsed root is the only row and is therefore selected;
  // otherwise a stale selection is limited to the last row, so 7 in a tree of five rows becomes 4.
  int32_t selected = -1;
  if (p.root_collapsed) selected = 0;
  else if (p.selection) selected = static_cast<int32_t>(std::min(*p.selection, p.rows.size() - 1));
  set_left_panel_tree_rows(rows);
  host::set_left_panel_texts(pick(state, "Área de trabajo", "Workspace").c_str(), pick(state, "Editar", "Edit").c_str());
  host::set_zone_content(0, to_c_string(panel_title(kProjectPanelIds[panel], spanish(state))).c_str(),
                         to_c_string(labels).c_str(), selected);
}

// Acts on the selected row of the panel in the left zone. Returned text is an error for the caller
// to show; success, a cancelled dialog, an unknown id and no project panel in view all return
// nothing.
std::optional<std::string> project_panel_command(AppState& state, uint32_t id) {
  const auto shown = shown_panel(state);
  if (!shown) return std::nullopt;
  const size_t panel = *shown;
  Workspace& w = state.settings.projects[panel];
  const ItemIndexPath target = selected_path(state, panel);
  const Item* item = workspace_item_at(w.items, target);
  switch (id) {
    case 3111:
      if (item) begin_project_rename(state, panel, target);
      return std::nullopt;
    case 3112:
      return add_container(state, panel, target, false);
    case 3121:
      // The empty path puts a new project at the top level whatever is selected, while a new
      // folder goes into the selected target.
      return add_container(state, panel, {}, true);
    case 3113:
      return add_files(state, panel, target);
    case 3117:
      return add_folder_files(state, panel, target);
    case 3114:
    case 3115:
      return remove_item(state, panel, target);
    case 3116:
      if (item && is_file_entry(*item)) open_path_dialog(state, panel, target, *item);
      return std::nullopt;
    case 3118:
    case 3119:
      return move_item(state, panel, target, id == 3118);
    case 3122:
    case 3123:
    case 3124: {
      auto placed = workspace_file_command(state, panel, id);
      if (!placed) return text_of(placed.error(), state);
      // False means that the user backed out, so the workspace was not replaced and the panel is
      // left as it is.
      if (*placed) show_project_panel(state, panel);
      return std::nullopt;
    }
    case 3125:
    case 3126:
    case 3127: {
      auto saved = save_workspace_as(state, panel, id);
      if (!saved) return text_of(saved.error(), state);
      if (*saved) show_project_panel(state, panel);
      return std::nullopt;
    }
    case 3128:
      open_find_in_projects(state, panel);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Puts a new (3122), opened (3123) or reloaded (3124) workspace in the panel. True means it was
// replaced, false that the user backed out, and an error that a save or a read failed.
Result<bool> workspace_file_command(AppState& state, size_t panel, uint32_t id) {
  Workspace& w = state.settings.projects[panel];
  if (w.dirty) {
    if (id == 3124) {
      if (!ask_yes_no(state, pick(state, "Recargar el espacio de trabajo", "Reload Workspace"),
                      pick(state,
                           "El espacio de trabajo actual se modificó. La recarga descartará todas las "
                           "modificaciones.\n¿Desea continuar?",
                           "The current workspace was modified. Reloading will discard all modifications.\nDo you "
                           "want to continue?")))
        return false;
    } else {
      const uint32_t answer = ask_yes_no_cancel(
          state,
          id == 3122 ? pick(state, "Nuevo espacio de trabajo", "New Workspace")
                     : pick(state, "Abrir espacio de trabajo", "Open Workspace"),
          pick(state, "El espacio de trabajo actual se modificó. ¿Desea guardar el proyecto actual?",
               "The current workspace was modified. Do you want to save the current project?"));
      if (answer == 0) {
        auto saved = save_workspace_as(state, panel, 3125);
        if (!saved) return saved.error();
        // A save dialog that was cancelled also stops the command; otherwise the unsaved changes
        // would be lost after the user had asked to keep them.
        if (!*saved) return false;
      } else if (answer != 1) {
        return false;
      }
    }
  }
  // The replacement is completed here before it is moved over the old workspace, so a cancelled
  // choice or a failed read leaves the old one in place. For 3122 it simply stays empty.
  Workspace placed;
  if (id == 3123) {
    auto chosen = ask_open_path(kOpenOneFile, pick(state, "Abrir área de trabajo", "Open Workspace"), "", spanish(state));
    if (!chosen) return false;
    auto read = load_workspace_collapsed(*chosen);
    if (!read) return read.error();
    placed = std::move(*read);
  } else if (id == 3124) {
    if (!w.origin) return failure_es("Falta la ruta del espacio de trabajo.");
    auto read = load_workspace_collapsed(w.origin->string());
    if (!read) return read.error();
    placed = std::move(*read);
  }
  w = std::move(placed);
  // The selected row belonged to the replaced workspace and means nothing in the new one.
  state.project_panels[panel].selection.reset();
  state.project_panels[panel].root_collapsed = false;
  return true;
}

Result<bool> save_workspace_as(AppState& state, size_t panel, uint32_t id) {
  Workspace& w = state.settings.projects[panel];
  std::string target;
  // Plain Save writes straight to the known file. A workspace that has none falls through to the
  // dialog, as Save As and Save a Copy do.
  if (id == 3125 && w.origin) {
    target = w.origin->string();
  } else {
    const std::string title = id == 3127 ? pick(state, "Guardar una copia como", "Save a Copy As")
                                         : pick(state, "Guardar como", "Save As");
    auto chosen = ask_open_path(kSaveOneFile, title, w.origin ? display_path(w.origin->string()) : "workspace.xml",
                                spanish(state));
    if (!chosen) return false;
    auto canonical = canonical_path(*chosen);
    target = canonical ? *canonical : *chosen;
    // A chosen destination that is also an open document is refused, so the editor's text and the
    // file do not diverge. The comparison is by path text, which is why the target is made
    // canonical first where that is possible.
    for (const auto& [id_, document] : state.documents)
      if (!document.path.empty() && fs::path(document.path) == fs::path(target))
        return failure("El destino está abierto en el editor.", "The destination is open in the editor.");
  }
  // The last argument is true only for Save a Copy As.
  if (Status saved = save_workspace_to(w, target, id == 3127); !saved) return saved.error();
  return true;
}

void show_project_panel(AppState& state, size_t panel) { show_panel_in_front(state, panel, true); }

void begin_project_rename(AppState& state, size_t panel, const ItemIndexPath& path) {
  const Item* item = workspace_item_at(state.settings.projects[panel].items, path);
  if (!item) return;
  // Only a row that is drawn can be edited in place. An item hidden in a collapsed group has no
  // row, and the call then ends without leaving a pending rename.
  const auto& rows = state.project_panels[panel].rows;
  auto row = std::find(rows.begin(), rows.end(), path);
  if (row == rows.end()) return;
  state.pending_rename = PendingProjectItem{panel, path};
  host::begin_inline_rename(static_cast<int32_t>(row - rows.begin()), to_c_string(item->name).c_str());
}

void finish_project_rename(AppState& state, int64_t row, int64_t result, const std::string& text) {
  // The pending rename is taken out before any check, so it is used up even when the event is
  // dropped, and a second event for the same edit finds nothing.
  auto pending = std::exchange(state.pending_rename, std::nullopt);
  const auto shown = shown_panel(state);
  if (!pending || !shown || *shown != pending->panel) return;
  const auto& rows = state.project_panels[*shown].rows;
  // The row must still carry the path the rename began with. If the tree was redrawn differently
  // in between, the text would otherwise go to another item.
  if (row < 0 || static_cast<size_t>(row) >= rows.size() || rows[static_cast<size_t>(row)] != pending->path) return;
  Workspace& w = state.settings.projects[*shown];
  const Item* item = workspace_item_at(w.items, pending->path);
  // A result of 0 or a blank name changes nothing, but the panel is still shown again below.
  if (item && result != 0 && !blank(text)) {
    std::optional<std::string> message;
    if (!is_file_entry(*item)) {
      if (Status renamed = rename_workspace_group(w, pending->path, text); !renamed)
        message = text_of(renamed.error(), state);
    } else if (item->file && plain_file_name(text)) {
      // Only the last part of the path changes: /a/b/old.txt with "new.txt" typed becomes
      // /a/b/new.txt.
      const std::string moved = (item->file->parent_path() / fs::path(text)).string();
      if (Status replaced = replace_file_entry_path(w, pending->path, moved); !replaced)
        message = text_of(replaced.error(), state);
    } else {
      message = "Use Modificar la ruta.";
    }
    if (message) show_message(*message);
  }
  // Result 2 is the one ending that does not give the panel the focus.
  show_panel_in_front(state, *shown, result != 2);
}

// Returns 1 when the workspace is shown in a panel, 0 when it failed and the message has been
// shown, and 2 when the path is not classed as a workspace file and nothing was done.
int open_project_in_panel(AppState& state, const std::string& path) {
  if (classify_by_extension(state.settings, path) != 2) return 2;
  auto canonical = canonical_path(path);
  if (!canonical) {
    show_message(canonical.text().pick(spanish(state)));
    return 0;
  }
  std::optional<size_t> chosen;
  // A workspace that a panel already holds is brought to the front without being read again, so
  // its unsaved changes survive.
  for (size_t i = 0; i < 3 && !chosen; ++i)
    if (state.settings.projects[i].origin == fs::path(*canonical)) chosen = i;
  if (!chosen) {
    auto read = load_workspace_collapsed(*canonical);
    if (!read) {
      show_message(read.text().pick(spanish(state)));
      return 0;
    }
    for (size_t i = 0; i < 3 && !chosen; ++i) {
      const Workspace& w = state.settings.projects[i];
      // A panel is free when its workspace has neither a file nor unsaved changes. The first such
      // panel is taken, and nothing is replaced when there is none.
      if (!w.dirty && !w.origin) chosen = i;
    }
    if (!chosen) {
      show_message(pick(state, "Los tres paneles de proyecto están ocupados.", "All three project panels are in use."));
      return 0;
    }
    state.settings.projects[*chosen] = std::move(*read);
  }
  state.project_panels[*chosen].selection = 0;
  state.project_panels[*chosen].root_collapsed = false;
  show_panel_in_front(state, *chosen, true);
  return 1;
}

void project_list_action(AppState& state, int64_t action, int64_t item) {
  const auto shown = shown_panel(state);
  // Activating with no row under it does nothing. Other actions with a negative row are treated as
  // aimed at the root.
  if (!shown || (action == 0 && item < 0)) return;
  const size_t panel = *shown;
  ProjectPanel& p = state.project_panels[panel];
  Workspace& w = state.settings.projects[panel];
  // Action 2 asks for the workspace's menu (the header's workspace button, a
  // click beside the rows) whatever row is selected.
  p.selection = action == 2 || item < 1 ? 0 : static_cast<size_t>(item);
  const bool node = action != 2 && item >= 1 && static_cast<size_t>(item) < p.rows.size();
  if (!node) {
    // Activating the root opens the workspace menu, whereas activating a group toggles it.
    // Collapse (8) and expand (9) work on the root only when there are items below it.
    if (action == 0 || action == 2 || action == 3) return show_workspace_menu(state, panel);
    if ((action == 8 || action == 9) && !w.items.empty()) {
      p.root_collapsed = action == 8;
      show_project_tree(state, panel);
    }
    return;
  }
  const ItemIndexPath path = p.rows[static_cast<size_t>(item)];
  Item* target = workspace_item_at(w.items, path);
  if (!target) return;
  const bool file = is_file_entry(*target);
  switch (action) {
    case 0:
      if (!file) {
        toggle_workspace_group(w.items, path);
        return show_project_tree(state, panel);
      }
      if (target->file && names_regular_file(*target->file)) {
        open_paths(state, target->file->string());
        return;
      }
      return show_message(pick(state, "El archivo no está disponible. Use Modificar la ruta.",
                               "File unavailable. Use Modify File Path."));
    case 4:
    case 5:
    case 6:
    case 7: {
      // Rename, remove, move up and down: the entries of the panel's own menu.
      const uint32_t id = action == 4 ? 3111 : action == 5 ? (file ? 3115 : 3114) : action == 6 ? 3118 : 3119;
      // The command takes its target from the panel's selection, which was set to this row at the
      // top of the function, so that assignment has to come first.
      if (auto error = project_panel_command(state, id)) show_message(*error);
      return;
    }
    case 8:
    case 9:
      // Collapse needs an open group and expand a collapsed one, so a repeated request does not
      // redraw the tree.
      if (!file && !target->children.empty() && target->collapsed == (action == 9)) {
        target->collapsed = action == 8;
        show_project_tree(state, panel);
      }
      return;
    case 2:
    case 3:
      return show_node_menu(state, panel, path, *target);
    default:
      return;
  }
}

void path_dialog_action(AppState& state, int32_t control) {
  if (control != 1 && control != 2) return;
  // A copy is needed because finish clears the stored value and then still reads the panel number
  // from this one.
  const auto pending = state.pending_path_change;
  auto finish = [&] {
    host::close_dialog(kPathDialogKind);
    state.pending_path_change.reset();
    if (pending) show_project_panel(state, pending->panel);
  };
  if (!pending || control == 2) return finish();
  Workspace& w = state.settings.projects[pending->panel];
  const Item* item = workspace_item_at(w.items, pending->path);
  if (!item || !is_file_entry(*item)) return finish();
  // A relative path starts from the workspace file's folder, or from the entry's current folder if
  // the workspace was never saved. With the workspace at /w/p.xml, "src/a.c" is taken from /w.
  std::string base = ".";
  if (w.origin) base = w.origin->parent_path().string();
  else if (item->file) base = item->file->parent_path().string();
  auto resolved = resolve_local_path(base, control_text(kPathDialogKind, kPathEdit));
  // Returning without finish keeps the dialog and the pending change, so the user can correct the
  // text and try again.
  if (!resolved) return show_message(pick(state, "Indique una ruta de archivo local.", "Enter a local file path."));
  auto canonical = canonical_path(*resolved);
  const std::string path = canonical ? *canonical : *resolved;
  // An unchanged path closes the dialog without touching the entry.
  if (item->file && *item->file == fs::path(path)) return finish();
  if (Status replaced = replace_file_entry_path(w, pending->path, path); !replaced)
    return show_message(replaced.text().pick(spanish(state)));
  finish();
}

void drop_path_change(AppState& state) {
  state.pending_path_change.reset();
  // The focus goes back to the left zone only while a project panel is shown there.
  if (shown_panel(state)) host::focus_panel(0);
}

// True means that the panel may close. Cancel, a failed or cancelled save and a failed reload all
// return false and keep the workspace with its changes.
bool may_close_project_panel(AppState& state, size_t panel) {
  Workspace& w = state.settings.projects[panel];
  if (!w.dirty) return true;
  const std::string title =
      workspace_file_name(w).value_or(std::string(panel_title(kProjectPanelIds[panel], spanish(state))));
  const uint32_t answer =
      ask_yes_no_cancel(state, title,
                        pick(state, "El espacio de trabajo ha sido modificado. ¿Desea guardarlo?",
                             "The workspace was modified. Do you want to save it?"));
  if (answer == 0) {
    auto saved = save_workspace_as(state, panel, 3125);
    if (!saved) show_message(saved.text().pick(spanish(state)));
    return saved && *saved;
  }
  if (answer != 1) return false;
  // Answering No drops the changes by going back to the saved file. If there is no such file, the
  // panel is left with an empty workspace.
  if (w.origin && names_regular_file(*w.origin)) {
    auto read = load_workspace_collapsed(w.origin->string());
    if (!read) {
      show_message(read.text().pick(spanish(state)));
      return false;
    }
    w = std::move(*read);
  } else {
    w = Workspace{};
  }
  state.project_panels[panel].selection = 0;
  state.project_panels[panel].root_collapsed = false;
  return true;
}

void show_project_trees(AppState& state, uint8_t panels) {
  // Bit i of the mask stands for panel i, so 5 covers the first and third. Only the panel now in
  // the left zone is drawn, and only if its bit is set.
  if (const auto shown = shown_panel(state); shown && (panels >> *shown & 1)) show_project_tree(state, *shown);
}

void register_project_panel_commands() {
  register_commands(
      [](AppState& state, std::string_view name) {
        // The last character of the command name picks the panel: '1' gives index 0 and '3' gives
        // 2. A name registered here must therefore end in a digit from 1 to 3.
        toggle_docked_panel(state, kProjectPanelIds[static_cast<size_t>(name.back() - '1')]);
      },
      {"IDM_VIEW_PROJECT_PANEL_1", "IDM_VIEW_PROJECT_PANEL_2", "IDM_VIEW_PROJECT_PANEL_3"});
}

void register_workspace_file_opener() {
  register_file_opener(kWorkspaceFileKind, [](AppState& state, const std::string& path) {
    return open_project_in_panel(state, path) == 1;  // a failure was shown
  });
}

void register_path_dialog_events() {
  register_dialog_events(kPathDialogKind, &path_dialog_action);
}

}  // namespace pellucor
