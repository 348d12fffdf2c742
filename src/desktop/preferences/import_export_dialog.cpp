// The Import or export preferences dialog, and the import of the other editor's
// config.xml, contextMenu.xml, shortcuts.xml and langs.xml indentation.
#include "src/desktop/preferences/import_export_dialog.h"

#include <sys/stat.h>

#include <algorithm>

#include "host/host.h"
#include "src/context_menu.h"
#include "src/desktop/app_state.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/search/find.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/preferences/shortcuts_import.h"
#include "src/desktop/tools/conversion_panel.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/profile_import.h"
#include "src/storage.h"
#include "src/utf8.h"
#include "src/desktop/dialog_events.h"
#include "src/desktop/window/shell_services.h"

namespace pellucor {

namespace {

constexpr int32_t kDialog = kImportExportDialogKind;
constexpr size_t kReportedNotes = 20;

const char* file_of_button(int32_t id) {
  switch (id) {
    case kImportConfigButton: return "config.xml";
    case kImportContextMenuButton: return "contextMenu.xml";
    case kImportLangsButton: return "langs.xml";
    default: return "shortcuts.xml";
  }
}

std::string profile_path(const AppState& state, std::string_view name) {
  std::string folder = state.instance.folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + std::string(name);
}

Failure not_utf8() {
  return failure("El archivo elegido no está en UTF-8.", "The chosen file is not UTF-8.");
}

// The chosen contextMenu.xml, checked, becomes the profile's own.
Status import_context_menu(AppState& state, const std::string& path) {
  auto bytes = read_config_file(path);
  if (!bytes) return bytes.error();
  if (auto menu = parse_context_menu_xml(*bytes); !menu) return menu.error();
  const std::string target = profile_path(state, "contextMenu.xml");
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (!is_valid_utf8(*bytes)) return not_utf8();
    return write_file_atomically(target, *bytes, ExpectedDisk::absent());
  }
  auto chosen = canonical_path(path);
  auto own = canonical_path(target);
  if (chosen && own && *chosen == *own) return {};
  for (const auto& [id, document] : state.documents) {
    const std::string shown = document.disk ? document.disk->path : document.path;
    if (!shown.empty() && (shown == target || (own && shown == *own)))
      return failure_es("Cierre el menú contextual del perfil antes de importar su reemplazo.");
  }
  if (S_ISLNK(info.st_mode)) return failure_es("No se reemplaza un enlace simbólico.");
  auto current = load_document_file(target, Encoding::utf8(), false, false);
  if (!current) return current.error();
  if (!is_valid_utf8(*bytes)) return not_utf8();
  return save_text_file(current->disk, *bytes, false);
}

void commit(AppState& state, Settings copy, bool profile) {
  if (profile) {
    // What the window held apart from the settings follows the new ones.
    state.pane1_indent = 2;
    state.pane1_symbols = 2;
    if (host::is_dialog_open(kFindDialogKind)) host::close_dialog(kFindDialogKind);
    build_find_state(state.find, copy);
  }
  const bool moved = profile && copy.placement != state.settings.placement;
  state.settings = std::move(copy);
  if (profile) {
    if (moved && !state.full_screen && !state.post_it) restore_window_placement(state, false);
    dock_imported_panels(state);
    // The Conversion Panel shows as the import records it.
    if (state.settings.panels.converter) reopen_conversion_panel(state);
    else if (host::is_dialog_open(kConversionPanelKind)) host::close_dialog(kConversionPanelKind);
  }
  state.settings_lookup = build_settings_lookup(state.settings.profile, state.settings.overrides);
  refresh_menus(state);
  apply_preferences(state);  // writes config.json
}

}  // namespace

void show_import_export_dialog(bool es) {
  open_dialog(kDialog, es ? "Importar o exportar preferencias" : "Import or export preferences", 460, 298);
  add_control(kDialog, kPlainLabel, 0, {18, 12, 426, 39},
              es ? "Las importaciones se guardan en el perfil de Pellucor y conservan intacto el archivo de origen."
                 : "Imports are saved in the Pellucor profile. The source file is left unchanged.",
              0);
  add_button(kDialog, kImportConfigButton, {45, 55, 370, 26},
             es ? "Importar copia de config.xml…" : "Import config.xml copy…");
  add_button(kDialog, kImportContextMenuButton, {45, 88, 370, 26},
             es ? "Importar copia de contextMenu.xml…" : "Import contextMenu.xml copy…");
  add_button(kDialog, kImportShortcutsButton, {45, 121, 370, 26},
             es ? "Importar copia de shortcuts.xml…" : "Import shortcuts.xml copy…");
  add_button(kDialog, kImportLangsButton, {45, 154, 370, 26},
             es ? "Importar sangrías de langs.xml…" : "Import indentation from langs.xml…");
  add_button(kDialog, kExportPreferencesButton, {45, 187, 370, 26},
             es ? "Exportar preferencias…" : "Export preferences…");
  add_button(kDialog, kOpenProfileButton, {45, 220, 370, 26}, es ? "Abrir carpeta del perfil" : "Open profile folder");
  add_button(kDialog, kImportExportClose, {184, 260, 92, 26}, es ? "Cerrar" : "Close");
  host::show_dialog(kDialog, kImportConfigButton, true);
}

void import_export_dialog_action(AppState& state, int32_t id) {
  if (id >= kImportConfigButton && id <= kImportLangsButton) {
    import_config_copy(state, id);
    return;
  }
  if (id == kExportPreferencesButton) return export_preferences(state);
  if (id == kOpenProfileButton) return reveal_in_file_manager(profile_path(state, "config.json"));
  if (id == kImportExportClose) host::close_dialog(kDialog);
}

Result<std::vector<std::string>> run_config_import(AppState& state, int32_t id, const std::string& path,
                                                   Settings& copy) {
  switch (id) {
    case kImportConfigButton:
      if (Status done = import_zavuzevpp_config(copy, path); !done) return done.error();
      return std::vector<std::string>{};
    case kImportContextMenuButton:
      if (Status done = import_context_menu(state, path); !done) return done.error();
      return std::vector<std::string>{};
    case kImportLangsButton:
      if (Status done = import_langs_indentation(copy, path); !done) return done.error();
      return std::vector<std::string>{};
    default:
      return import_shortcuts_xml(copy, path);
  }
}

std::string import_report(const std::vector<std::string>& notes, bool spanish) {
  std::string text = spanish ? "Copia importada al perfil de Pellucor." : "Copy imported into your Pellucor profile.";
  for (size_t i = 0; i < notes.size() && i < kReportedNotes; ++i) text += "\n" + notes[i];
  return text;
}

bool import_config_copy(AppState& state, int32_t id) {
  const bool es = state.settings.spanish;
  const std::string file = file_of_button(id);
  auto path = ask_open_path(kOpenOneFile, (es ? "Importar una copia de " : "Import a copy of ") + file, "", es);
  if (!path) return false;
  Settings copy = state.settings;
  auto notes = run_config_import(state, id, *path, copy);
  if (!notes) {
    show_error_message(notes.error(), es);
    return false;
  }
  commit(state, std::move(copy), id == kImportConfigButton);
  show_message(import_report(*notes, es));
  return true;
}

void validate_shortcuts_xml(AppState& state) {
  const bool es = state.settings.spanish;
  auto path = ask_open_path(kOpenOneFile, "Validar shortcuts.xml", "", es);
  if (!path) return;
  Settings copy = state.settings;
  auto notes = import_shortcuts_xml(copy, *path);
  if (!notes) return show_error_message(notes.error(), es);
  std::string text = "XML leído sin aplicar cambios.\n" + std::to_string(notes->size()) + " avisos.\n";
  for (size_t i = 0; i < notes->size(); ++i) text += (i ? "\n" : "") + (*notes)[i];
  show_message(text);
}

void register_import_commands() {
  register_commands([](AppState& state, std::string_view) { validate_shortcuts_xml(state); },
                    {"IDM_EXECUTE_VALIDATE_SHORTCUTSXML"}, CommandStage::Tool);
}

void register_import_export_dialog_events() {
  register_dialog_events(kImportExportDialogKind, &import_export_dialog_action);
}

}  // namespace pellucor
