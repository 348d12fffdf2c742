// The Preferences dialog: its page list, the build of each page, the routing of control
// events to the pages, its closing, the export of the settings and its commands.
#include "src/desktop/preferences/preferences.h"

#include <filesystem>

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/preferences/file_associations_page.h"
#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/preferences/preference_pages.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/dialog_events.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/settings_json.h"

namespace pellucor {

using namespace prefs;

namespace {


// The row index is the page number used throughout the dialog, and the Spanish text comes first in
// each pair. The titles fill the page list in this order, and the selected index is passed back as
// the page to build, so moving a row would put a title on another page.
constexpr const char* kTitles[24][2] = {
    {"Generales", "General"},
    {"Barra de herramientas", "Toolbar"},
    {"Barra de estado", "Tab Bar"},
    {"Edición 1", "Editing 1"},
    {"Edición 2", "Editing 2"},
    {"Modo oscuro", "Dark Mode"},
    {"Margen, borde y líneas", "Margins/Border/Edge"},
    {"Nuevo documento", "New Document"},
    {"Carpeta predeterminada", "Default Directory"},
    {"Archivos recientes", "Recent Files History"},
    {"Asociación de archivos", "File Association"},
    {"Lenguajes", "Language"},
    {"Sangrías", "Indentation"},
    {"Resaltado", "Highlighting"},
    {"Impresión", "Print"},
    {"Buscar", "Searching"},
    {"Copias de seguridad", "Backup"},
    {"Autocompletado", "Auto-Completion"},
    {"Multi instancia & Fecha", "Multi-Instance & Date"},
    {"Delimitador", "Delimiter"},
    {"Rendimiento", "Performance"},
    {"Nube & Enlaces", "Cloud & Link"},
    {"Motores de búsqueda", "Search Engine"},
    {"Varios", "MISC."},
};

// Row k labels the check box with id 110 + k, which switches `bars.fields[k]`; the three must keep
// the same order.
constexpr const char* kFieldLabels[6][2] = {
    {"Lenguaje", "Language"},
    {"Longitud y líneas", "Length and lines"},
    {"Posición o selección", "Position or selection"},
    {"Fin de línea", "End of line"},
    {"Codificación", "Encoding"},
    {"Insertar o sobrescribir", "Insert or overwrite"},
};

// The pages whose controls share apply_option_page_control. The routing below and that function's
// own set of pages have to agree.
bool is_option_page(uint32_t p) { return p == 13 || p == 15 || p == 17 || p == 19 || p == 20; }

void status_field_clicked(AppState& state, int32_t id) {
  // The dialog's event handler lets only ids 110 to 115 through, which keeps the index within 0 to
  // 5: id 113 gives 3, the end of line field.
  const size_t k = static_cast<size_t>(id - 110);
  state.settings.bars.fields[k] = control_checked(kStatusFieldsDialog, id);
  refresh_status_bar(state);
  save_settings_now(state);
}

}  // namespace

std::vector<std::string> page_titles(bool spanish) {
  std::vector<std::string> titles;
  // The pairs hold Spanish at 0 and English at 1.
  for (const auto& title : kTitles) titles.push_back(title[spanish ? 0 : 1]);
  return titles;
}

// Serves both to open the dialog and to change its page: a click in the page list comes back here
// with the selected index, and the controls are made again for that page.
void build_preference_pages(AppState& state, int64_t page) {
  // 1, 2.
  if (host::is_dialog_open(kColourDialog)) host::close_dialog(kColourDialog);
  // Holds the page within the title table before the value becomes unsigned. A list without a
  // selection reports -1 and so leads to page 0, and 30 would lead to 23.
  const uint32_t p = page < 0 ? 0 : page > 23 ? 23 : static_cast<uint32_t>(page);
  // handle_preferences_control chooses the action by this number, so it has to name the page whose
  // controls are about to be created.
  state.preferences.current_page = p;
  // 3, 4.
  const bool es = state.settings.spanish;
  open_dialog(kDialog, es ? "Preferencias" : "Preferences", 870, 382);
  std::string titles;
  // The separator goes before every title but the first, which works because no title is empty.
  // The line number of a title in the joined text is therefore its page number.
  for (const std::string& title : page_titles(es)) titles += (titles.empty() ? "" : "\n") + title;
  add_control(kDialog, kListBox, 1, {15, 16, 150, 349}, titles, static_cast<int32_t>(p));
  // 5, 6.
  build_page(state, p);
  // Id 99 never reaches the routing by page: the registered handler takes it first and closes the
  // dialog.
  add_control(kDialog, kButton, 99, {480, 349, 76, 24}, es ? "Cerrar" : "Close", 0);
  // 7. An open dialog keeps its place.
  const bool was_open = host::is_dialog_open(kDialog);
  show_dialog_at(kDialog, 1, !was_open);
}

// The first matching line wins. Each page claims the ids from its own lower bound upwards; smaller
// ids fall through to the general lines at the end, such as the page list with id 1. On page 12
// the id -6305 has size 6305, so it goes to apply_indent_control.
void handle_preferences_control(AppState& state, int32_t id) {
  const uint32_t p = state.preferences.current_page;
  // Fields that report their focus pass their id negated; the pages decide by
  // the id's size.
  const int32_t a = id < 0 ? -id : id;
  // The size is used for the choice only. The page receives `id` with its sign, since a negative
  // one tells it that a field's focus changed.
  if (p == 0 && a >= 6100) return general_page_action(state, id);
  if (p == 1 && a >= 6011) return toolbar_page_action(state, id);
  if (p == 2 && a >= 6100) return tab_bar_page_action(state, id);
  if (p == 11 && a >= 6100) return language_page_action(state, id);
  // Opens the status fields from whichever page is shown: the lines above take only ids of 6011
  // and more, so 109 always gets this far.
  if (id == 109) return show_status_fields_dialog(state);
  if (p == 5 && a >= 7100) return dark_mode_page_action(state, id);
  // Compares the signed id with a closed range, so a negated id is not taken as an event of this
  // page.
  if (p == 10 && id >= kAssociationGroups && id <= kAssociationDefaultApps) return association_page_event(state, id);
  if (p == 12 && a >= 6300) return apply_indent_control(state, id);
  if (p == 14 && a >= 6600) return apply_print_control(state, id);
  if (p == 18 && a >= 6150) return apply_instance_date_control(state, id);
  if (p == 16 && a >= 6300) return apply_backup_control(state, id);
  if (p == 21 && a >= 6200) return apply_cloud_link_control(state, id);
  if (p == 22 && a >= 6200) return apply_search_engine_control(state, id);
  if (p == 23 && a >= 6100) return apply_misc_control(state, id);
  if (p == 9 && a >= 6300) return apply_recent_files_control(state, id);
  if (p == 8 && a >= 6400) return apply_directory_control(state, id);
  if (p == 7 && a >= 6400) return apply_new_document_control(state, id);
  if (is_option_page(p) && a >= 6100) return apply_option_page_control(state, id);
  // Pages 3, 4 and 6 have no line of their own and arrive here. So does an id from 6200 that its
  // page did not claim above, for example 6900 on page 5. The signed id is tested, so negated ids
  // do not pass.
  if (id >= 6200) return apply_editing_page_control(state, id);
  // The selection is read at the time of the event, and the dialog is then rebuilt on that page.
  if (id == 1) return build_preference_pages(state, selected_of(1));
  if (id == kOpenImportExportButton) return show_import_export_dialog(state.settings.spanish);
}

// Gives each dialog its handler. The advanced search and status field dialogs close on id 99 right
// here, Preferences closes through close_preferences_dialog so that its last edits are kept, and
// the colour chooser hands every id to apply_picked_colour.
void register_preferences_dialog_events() {
  register_dialog_events(kDialog, [](AppState& state, int32_t id) {
    if (id == 99) close_preferences_dialog(state);
    else handle_preferences_control(state, id);
  });
  register_dialog_events(kAdvancedSearchDialog, [](AppState& state, int32_t id) {
    if (id == 99) host::close_dialog(kAdvancedSearchDialog);
    else apply_advanced_search_option(state, id);
  });
  register_dialog_events(kColourDialog, [](AppState& state, int32_t id) {
    // `picked` exists only inside this statement. A choice that fails is reported in the interface
    // language.
    if (Status picked = apply_picked_colour(state, id); !picked) show_message(picked.text().pick(state.settings.spanish));
  });
  register_dialog_events(kStatusFieldsDialog, [](AppState& state, int32_t id) {
    // This range check protects the array index that status_field_clicked computes from the id.
    if (id >= 110 && id <= 115) {
      status_field_clicked(state, id);
    } else if (id == 99) {
      host::close_dialog(kStatusFieldsDialog);
      save_settings_now(state);
    }
  });
}

// The order matters: the typed folder has to be taken while the dialog and its field still exist,
// and the save comes last so that it includes that folder.
void close_preferences_dialog(AppState& state) {
  if (state.preferences.current_page == 21) choose_sync_folder(state);
  // The chooser serves a colour button of the page being closed, so it must not outlast the
  // dialog.
  if (host::is_dialog_open(kColourDialog)) host::close_dialog(kColourDialog);
  host::close_dialog(kDialog);
  save_settings_now(state);
}

// Works on a copy, so the running program keeps its histories, projects and recent files while the
// exported record goes out without them.
Settings exported_settings(const Settings& settings) {
  Settings copy = settings;
  copy.recent.clear();
  copy.projects = {};
  copy.find_history.clear();
  copy.replace_history.clear();
  copy.dir_history.clear();
  copy.previous_handlers.clear();
  return copy;
}

// Leaves quietly when no file is chosen. A failure to make the text ends the export before
// anything is written, and a failure to write is shown together with the file's name.
void export_preferences(AppState& state) {
  const bool es = state.settings.spanish;
  auto target = ask_open_path(kSaveOneFile, "Exportar preferencias", "Pellucor.json", es);
  if (!target) return;
  auto text = write_settings_text(exported_settings(state.settings));
  if (!text) return show_error_message(text.error(), es);
  if (Status written = write_file_atomically(*target, *text, ExpectedDisk::unchecked()); !written)
    show_error_message(naming_file(*target, written.error()), es);
}

void show_status_fields_dialog(AppState& state) {
  const bool es = state.settings.spanish;
  open_dialog(kStatusFieldsDialog, es ? "Barra de estado" : "Status Bar", 303, 217);
  // The boxes are 26 units apart and 23 high: the last one starts at 12 + 26 * 5 = 142 and ends at
  // 165, above the Close button at 179. A seventh field would need a taller dialog.
  for (int32_t k = 0; k < 6; ++k)
    add_check_box(kStatusFieldsDialog, 110 + k, {18, 12 + 26 * k, 270, 23}, kFieldLabels[k][es ? 0 : 1],
                  state.settings.bars.fields[static_cast<size_t>(k)]);
  add_control(kStatusFieldsDialog, kButton, 99, {111, 179, 81, 25}, es ? "Cerrar" : "Close", 0);
  show_dialog_at(kStatusFieldsDialog, 110, true);
}

// Both commands go through the same builder, so running one while the dialog is open on another
// page switches it to page 0 or 22.
void register_preferences_commands() {
  register_commands([](AppState& state, std::string_view) { build_preference_pages(state, 0); },
                    {"IDM_SETTING_PREFERENCE"});
  register_commands([](AppState& state, std::string_view) { build_preference_pages(state, 22); },
                    {"IDM_EDIT_CHANGESEARCHENGINE"});
}

}  // namespace pellucor
