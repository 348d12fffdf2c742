// The Plugins Admin dialog: the catalogue's rows on five tabs with search and details, and
// the store's install, load, remove, deactivate and activate of the three plug-ins.
#include "src/desktop/updates/plugin_admin.h"

#include <filesystem>

#include "host/host.h"
#include "src/case_convert.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/updates/dll.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/online.h"
#include "src/desktop/window/shell_services.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/plugin_list.h"
#include "src/recent_files.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kPluginsAdminKind;
constexpr int32_t kFirstTab = 5520, kSearchLabel = 5501, kSearch = 5502, kNext = 5508, kDetails = 5507;
constexpr int32_t kListVersionLabel = 5509, kRepository = 5511, kDeactivate = 5512, kActivate = 5513;
constexpr int32_t kInstall = 5503, kRemove = 5505, kLoad = 11, kClose = 99;
constexpr int32_t kConversionPanelKind = 9;
constexpr ControlRect kListRect{12, 62, 726, 198};
constexpr size_t kNeedleUnits = 255;

const std::vector<CatalogEntry>& catalogue() { return plugin_catalog::plugin_catalog_entries(); }

const PluginFlags& disabled_of(const AppState& state) { return state.settings.disabled_plugins; }

const char* pick(bool es, const char* spanish, const char* english) { return es ? spanish : english; }

std::string lower(std::string_view text) { return transform_case("LOWERCASE", text); }

bool contains(std::string_view haystack, std::string_view needle) {
  return lower(haystack).find(needle) != std::string::npos;
}

// The first row from `start` on, wrapping around, for which `matches` holds.
template <class Match>
std::optional<size_t> first_match(const std::vector<size_t>& rows, size_t start, Match matches) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t row = (start + i) % rows.size();
    if (matches(rows[row])) return row;
  }
  return std::nullopt;
}

// What the catalogue does not know of an entry is shown as unknown; a row
// without a title is named by its module.
std::string shown_title(const CatalogEntry& entry) { return entry.title.value_or(entry.module); }

std::string shown_version(const CatalogEntry& entry, bool es) {
  return entry.version.value_or(pick(es, "desconocida", "unknown"));
}

std::string description(const CatalogEntry& entry, bool es) {
  const std::optional<std::string>& text = es ? entry.es : entry.en;
  return text.value_or(pick(es, "Descripción desconocida.", "Description unknown."));
}

std::string homepage(const CatalogEntry& entry, bool es) {
  return entry.homepage.value_or(pick(es, "Página web desconocida.", "Home page unknown."));
}

std::string status_line(const AppState& state, int slot) {
  const bool es = state.settings.spanish;
  std::string line = pick(es, "Versión integrada en Pellucor; DLL original para ",
                          "Built-in version included in Pellucor; original DLL for ");
  line += "Windows x64";
  if (state.no_plugin) line += pick(es, " \u00B7 Omitido al iniciar", " \u00B7 Skipped on launch");
  const bool loaded = state.plugins[slot].loaded;
  if (state.settings.disabled_plugins[slot]) {
    line += pick(es, " \u00B7 Desactivado", " \u00B7 Deactivated");
    if (loaded) line += pick(es, " \u00B7 DLL en pausa hasta reactivarla", " \u00B7 DLL paused until reactivated");
  } else if (loaded) {
    line += pick(es, " \u00B7 DLL x64 activa", " \u00B7 x64 DLL running");
  }
  if (state.settings.native_plugins[slot]) line += pick(es, " \u00B7 DLL instalada", " \u00B7 DLL installed");
  return line;
}

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void set_tab_buttons(const PluginsAdminState& dialog) {
  for (int32_t i = 0; i < 5; ++i) set_control_checked(kDialog, kFirstTab + i, i == dialog.tab);
}

// The slot of the selected row, when it is one of the carried plug-ins.
std::optional<int> selected_slot(const AppState& state) {
  const CatalogEntry* entry = selected_catalog_entry(state.plugins_admin, catalogue(), disabled_of(state));
  if (!entry || !entry->slot || *entry->slot >= kPluginSlots) return std::nullopt;
  return static_cast<int>(*entry->slot);
}

void after_list_change(AppState& state) {
  state.plugins_admin.selection.reset();
  refresh_plugins_admin(state);
}

void take_failures(AppState& state) { state.plugins_admin.failures = state.plugin_errors; }

// The settings saved with one change made by `change`; the live settings
// take it only when the save went through.
template <class Change>
bool save_with(AppState& state, Change change) {
  Settings record = snapshot_settings_with_placement(state);
  change(record);
  if (Status saved = save_settings(state, record); !saved) {
    show_error_message(saved.error(), state.settings.spanish);
    return false;
  }
  change(state.settings);
  return true;
}

void remove_installed(AppState& state) {
  const auto slot = selected_slot(state);
  if (state.no_plugin || !slot || !state.settings.native_plugins[*slot] || plugin_host_options(state).working_folder.empty())
    return;
  const bool es = state.settings.spanish;
  const std::string question =
      pick(es, "¿Quitar del perfil la DLL instalada? Si está activa, seguirá disponible hasta cerrar Pellucor.",
           "Remove the installed DLL from this profile? A running DLL will stay active until Pellucor closes.");
  const std::vector<std::string> choices = es ? std::vector<std::string>{"Cancelar", "Borrar DLL"}
                                              : std::vector<std::string>{"Cancel", "Remove DLL"};
  if (message_box("Pellucor", question, choices, 0) != 1) return;
  const int s = *slot;
  const bool saved = save_with(state, [s](Settings& settings) {
    settings.native_plugins[s] = false;
    if (s == 1) settings.panels.native_converter = false;
  });
  if (saved) {
    if (Status removed = remove_stored_plugin(plugin_host_options(state).working_folder, s, plugin_host_options(state).digests); !removed)
      show_error_message(removed.error(), es);
  }
  state.plugin_errors[s].reset();
  state.plugins_admin.failures[s].reset();
  after_list_change(state);
}

void change_activation(AppState& state, bool activate) {
  const auto slot = selected_slot(state);
  if (state.no_plugin || !slot) return;
  state.settings.disabled_plugins[*slot] = !activate;
  if (!activate && *slot == 1 && host::is_dialog_open(kConversionPanelKind)) host::close_dialog(kConversionPanelKind);
  apply_plugin_activation(state, *slot, activate);
  state.plugins_admin.selection.reset();
  refresh_menus(state);
  save_settings_now(state);
  refresh_plugins_admin(state);
}

// The file, its slot and digest, and the question; the load's form is spaced
// wider.
std::string dll_question(const std::string& path, int slot, const DllHostOptions& host, bool load,
                         const std::string& ask) {
  return display_path(path) + (load ? "\n\n" : "\n") + plugin_slot_name(slot) +
         (load ? ".dll   \u00B7   x64" : ".dll \u00B7 x64") + "\nSHA-256  " + host.digests[slot] + "\n\n" + ask;
}

// Installs the chosen file for its slot; false when the user declined.
bool install_chosen(AppState& state, const std::string& path, const AcceptedDll& dll) {
  const bool es = state.settings.spanish;
  const int s = dll.slot;
  const std::string ask = pick(es, "¿Instalar una copia en este perfil y cargarla al iniciar? Se ejecutará con los permisos del editor.",
                               "Install a copy in this profile and load it on startup? It will run with the editor's permissions.");
  const std::vector<std::string> choices = es ? std::vector<std::string>{"Cancelar", "Instalar"}
                                              : std::vector<std::string>{"Cancel", "Install"};
  if (message_box("Pellucor", dll_question(path, s, plugin_host_options(state), false, ask), choices, 0) != 1) return false;
  if (Status stored = store_plugin_bytes(plugin_host_options(state).working_folder, s, dll.bytes, plugin_host_options(state).digests); !stored) {
    show_error_message(stored.error(), es);
    return true;
  }
  if (!save_with(state, [s](Settings& settings) { settings.native_plugins[s] = true; })) return true;
  // A slot that runs, or is switched off, takes the copy at the next start.
  if (state.plugins[s].loaded || state.settings.disabled_plugins[s]) return true;
  auto bytes = verify_stored_plugin(plugin_host_options(state).working_folder, s, plugin_host_options(state).digests);
  Status loaded = bytes ? load_plugin_dll(state, s, *bytes) : Status(bytes.error());
  if (!loaded) show_error_message(loaded.error(), es);
  else notify_plugin_started(state, s);
  return true;
}

void load_chosen(AppState& state, const std::string& path, const AcceptedDll& dll) {
  const bool es = state.settings.spanish;
  const int s = dll.slot;
  if (state.plugins[s].loaded) return show_message("La DLL ya está activa.");
  if (state.settings.disabled_plugins[s])
    return show_message(pick(es, "Active primero el complemento en Desactivados.",
                             "Enable the plugin on the Deactivated tab first."));
  const std::string ask = pick(es, "¿Cargar este complemento nativo en la sesión actual? Tendrá los mismos permisos que el editor.",
                               "Load this native plugin for this session? It will have the same permissions as the editor.");
  if (message_box("Pellucor", dll_question(path, s, plugin_host_options(state), true, ask), {"OK", "Cancelar"}, 1) != 0) return;
  if (Status loaded = load_plugin_dll(state, s, dll.bytes); !loaded) show_error_message(loaded.error(), es);
  else notify_plugin_started(state, s);
}

}  // namespace

std::vector<size_t> visible_catalog_entries(const PluginsAdminState& dialog, const std::vector<CatalogEntry>& entries,
                                            const PluginFlags& disabled) {
  std::vector<size_t> rows;
  for (size_t i = 0; i < entries.size(); ++i)
    if (plugin_catalog::catalog_entry_visible(entries[i], dialog.tab, disabled, dialog.failures)) rows.push_back(i);
  return rows;
}

const CatalogEntry* selected_catalog_entry(const PluginsAdminState& dialog, const std::vector<CatalogEntry>& entries,
                                    const PluginFlags& disabled) {
  if (!dialog.selection) return nullptr;
  const std::vector<size_t> rows = visible_catalog_entries(dialog, entries, disabled);
  return *dialog.selection < rows.size() ? &entries[rows[*dialog.selection]] : nullptr;
}

void search_plugin_list(PluginsAdminState& dialog, const std::vector<CatalogEntry>& entries, std::string_view text,
                        bool next, const PluginFlags& disabled) {
  if (utf16_length(text) < 2) return;
  const std::string needle = lower(truncate_utf16(text, kNeedleUnits));
  const std::vector<size_t> rows = visible_catalog_entries(dialog, entries, disabled);
  if (rows.empty()) return;
  const size_t start = !dialog.selection ? 0 : *dialog.selection + (next ? 1 : 0);
  auto found = first_match(rows, start, [&](size_t i) { return contains(shown_title(entries[i]), needle); });
  if (!found)
    found = first_match(rows, start, [&](size_t i) {
      const CatalogEntry& e = entries[i];
      return contains(e.es.value_or(""), needle) || contains(e.en.value_or(""), needle) || contains(e.module, needle);
    });
  if (found) dialog.selection = *found;
}

std::string plugin_details_text(const AppState& state) {
  const bool es = state.settings.spanish;
  const PluginsAdminState& dialog = state.plugins_admin;
  const CatalogEntry* entry = selected_catalog_entry(dialog, catalogue(), disabled_of(state));
  if (entry && entry->slot && *entry->slot < kPluginSlots) {
    const int slot = *entry->slot;
    std::string text = description(*entry, es) + "\n" + status_line(state, slot);
    if (dialog.failures[slot]) text += "\n" + *dialog.failures[slot];
    return text + "\n" + homepage(*entry, es);
  }
  if (entry) {
    return description(*entry, es) + "\n" +
           pick(es, "Catálogo de Zavuzev++ x64. Esta DLL de terceros no es compatible con Pellucor.",
                "Zavuzev++ x64 catalog. Pellucor does not load this third-party DLL.") +
           "\n" + homepage(*entry, es);
  }
  switch (dialog.tab) {
    case plugin_catalog::kAvailable:
      return pick(es, "Catálogo de Zavuzev++ x64. Selecciona un complemento para consultar su función y compatibilidad.",
                  "Zavuzev++ x64 catalog. Select a plugin for its purpose and compatibility.");
    case plugin_catalog::kUpdates:
      return pick(es, "Los complementos incluidos corresponden a las versiones de esta lista local.",
                  "The bundled plugins match the versions in this local list.");
    case plugin_catalog::kIncompatible:
      return pick(es, "Aquí aparecen las DLL instaladas que no superaron la verificación al iniciar.",
                  "Installed DLLs that failed verification at startup appear here.");
    default:
      return pick(es, "Selecciona un complemento para ver sus detalles.", "Select a plugin for details.");
  }
}

void show_plugin_details(AppState& state) {
  const auto slot = selected_slot(state);
  const int tab = state.plugins_admin.tab;
  const bool usable = !state.no_plugin;
  host::show_control(kDialog, kDeactivate, tab == plugin_catalog::kInstalled);
  enable(kDialog, kDeactivate, usable && slot.has_value());
  host::show_control(kDialog, kActivate, tab == plugin_catalog::kDeactivated);
  enable(kDialog, kActivate, usable && slot.has_value());
  host::show_control(kDialog, kInstall, tab == plugin_catalog::kAvailable);
  enable(kDialog, kInstall, usable);
  host::show_control(kDialog, kRemove,
                     tab == plugin_catalog::kInstalled || tab == plugin_catalog::kIncompatible ||
                         tab == plugin_catalog::kDeactivated);
  enable(kDialog, kRemove, usable && slot && state.settings.native_plugins[*slot]);
  set_control(kDialog, kDetails, crlf(plugin_details_text(state)));
}

void refresh_plugins_admin(AppState& state) {
  const PluginsAdminState& dialog = state.plugins_admin;
  const bool es = state.settings.spanish;
  set_tab_buttons(dialog);
  const std::vector<CatalogEntry>& entries = catalogue();
  std::vector<std::vector<std::string>> lines;
  std::vector<bool> marked;
  for (size_t i : visible_catalog_entries(dialog, entries, disabled_of(state))) {
    marked.push_back(dialog.selection == lines.size());
    lines.push_back({shown_title(entries[i]), shown_version(entries[i], es)});
  }
  show_list_rows(kDialog, pick(es, "Administrar complementos", "Plugins Admin"), kListRect,
                 {{pick(es, "Complementos", "Plugins"), 225}, {pick(es, "Versión", "Version"), 100}}, lines, marked);
  show_plugin_details(state);
}

void show_plugins_admin(AppState& state) {
  PluginsAdminState& dialog = state.plugins_admin;
  dialog.selection.reset();
  take_failures(state);
  dialog.tab = plugin_catalog::kAvailable;
  const bool es = state.settings.spanish;
  open_dialog(kDialog, pick(es, "Administrar complementos", "Plugins Admin"), 750, 431);
  struct TabButton {
    int32_t x, width;
    const char *es, *en;
  };
  static constexpr TabButton kTabs[5] = {{1, 93, "Disponibles", "Available"},
                                         {94, 82, "Actualizar", "Updates"},
                                         {176, 81, "Instalados", "Installed"},
                                         {257, 105, "Incompatibles", "Incompatible"},
                                         {362, 104, "Desactivados", "Deactivated"}};
  for (int32_t i = 0; i < 5; ++i)
    add_control(kDialog, kToggle, kFirstTab + i, {kTabs[i].x, 0, kTabs[i].width, 22},
                pick(es, kTabs[i].es, kTabs[i].en), i == dialog.tab ? 1 : 0);
  add_control(kDialog, kRightLabel, kSearchLabel, {6, 32, 94, 20}, pick(es, "Buscar:", "Search:"), 0);
  add_control(kDialog, kEdit, kSearch, {104, 29, 224, 23}, "", 0);
  add_button(kDialog, kNext, {333, 29, 90, 23}, pick(es, "Siguiente", "Next"));
  add_control(kDialog, kReadOnlyMultiLine, kDetails, {12, 271, 726, 99}, "", 0);
  add_control(kDialog, kRightLabel, kListVersionLabel, {408, 378, 292, 20},
              pick(es, "Versión de la lista de complementos:", "Plugin list version:"), 0);
  add_control(kDialog, kRightLabel, 0, {712, 378, 34, 20}, "2.0", 0);
  add_button(kDialog, kRepository, {494, 398, 244, 24},
             pick(es, "Repositorio de la lista de complementos", "Plugin list repository"));
  add_button(kDialog, kDeactivate, {535, 29, 105, 23}, pick(es, "Desactivar", "Deactivate"));
  add_button(kDialog, kActivate, {535, 29, 105, 23}, pick(es, "Activar", "Activate"));
  add_button(kDialog, kInstall, {626, 29, 112, 23}, pick(es, "Instalar DLL…", "Install DLL…"));
  add_button(kDialog, kRemove, {645, 29, 93, 23}, pick(es, "Borrar DLL", "Remove DLL"));
  add_control(kDialog, kButton, kLoad, {12, 398, 241, 24},
              pick(es, "Cargar DLL para esta sesión…", "Load DLL for this session…"), state.no_plugin ? -1 : 0);
  add_button(kDialog, kClose, {330, 398, 90, 23}, pick(es, "Cerrar", "Close"));
  refresh_plugins_admin(state);
  show_dialog_at(kDialog, kSearch, true);
}

void on_plugins_admin_event(AppState& state, intptr_t code) {
  if (!host::is_dialog_open(kDialog)) return;
  PluginsAdminState& dialog = state.plugins_admin;
  switch (code) {
    case -7:
    case -8:
      dialog.tab = (dialog.tab + (code == -7 ? 1 : 4)) % 5;
      return after_list_change(state);
    case -1: {
      const size_t rows = visible_catalog_entries(dialog, catalogue(), disabled_of(state)).size();
      const int32_t first = first_selected_list_row(kDialog, rows);
      if (first >= 0) dialog.selection = static_cast<size_t>(first);
      else dialog.selection.reset();
      return show_plugin_details(state);
    }
    default:
      return;
  }
}

namespace {

// The repository's address is read as the button is pressed, so that a
// plugin-list.json written meanwhile counts at once.
void open_plugin_list_repository(AppState& state) {
  const bool es = state.settings.spanish;
  const std::string& profile = state.instance.profile_path.empty() ? state.instance.folder : state.instance.profile_path;
  auto address = read_plugin_list_address(profile);
  if (!address) return show_error_message(address.error(), es);
  if (!is_http_url(*address)) {
    return show_error_message(naming_file(plugin_list_path(profile), failure("No es una dirección web (http:// o https://): " + *address,
                                                        "Not a web address (http:// or https://): " + *address)),
                              es);
  }
  open_web_link(state, *address);
}

}  // namespace

void plugins_admin_command(AppState& state, int32_t id) {
  if (id >= kFirstTab && id < kFirstTab + 5) {
    state.plugins_admin.tab = id - kFirstTab;
    return after_list_change(state);
  }
  switch (id) {
    case kSearch:
    case kNext:
      search_plugin_list(state.plugins_admin, catalogue(), control_text(kDialog, kSearch), id == kNext,
                         disabled_of(state));
      return refresh_plugins_admin(state);
    case kInstall:
    case kLoad:
      if (!state.no_plugin) install_plugin_dll(state, id == kInstall);
      return;
    case kRemove:
      return remove_installed(state);
    case kDeactivate:
    case kActivate:
      return change_activation(state, id == kActivate);
    case kRepository:
      return open_plugin_list_repository(state);
    case kClose:
      host::close_dialog(kDialog);
      return save_settings_now(state);
    default:
      return;
  }
}

void install_plugin_dll(AppState& state, bool install) {
  // Without a profile folder there is no store and no configuration folder.
  if (state.no_plugin || plugin_host_options(state).working_folder.empty()) return;
  const bool es = state.settings.spanish;
  auto path = ask_open_path(kOpenOneFile, "DLL x64 \u00B7 Zavuzev++ 8.9.9.1", "", es);
  if (!path) return;
  auto dll = read_accepted_dll(*path, plugin_host_options(state).digests);
  bool refresh = !install;
  if (!dll) {
    show_error_message(dll.error(), es);
  } else if (install) {
    refresh = install_chosen(state, *path, *dll);
  } else {
    load_chosen(state, *path, *dll);
  }
  if (refresh && host::is_dialog_open(kDialog)) {
    take_failures(state);
    refresh_plugins_admin(state);
  }
}

void register_plugins_admin_commands() {
  register_commands([](AppState& state, std::string_view) { show_plugins_admin(state); }, {"IDM_SETTING_PLUGINADM"});
  register_commands([](AppState& state, std::string_view) { install_plugin_dll(state, true); },
                    {"IDM_SETTING_IMPORTPLUGIN"});
}

void register_plugins_admin_events() {
  register_dialog_events(kPluginsAdminKind, &plugins_admin_command);
}

}  // namespace pellucor
