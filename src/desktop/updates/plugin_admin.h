// The Plugins Admin dialog (dialog kind 5): the plug-in catalogue on five
// tabs (Available, Updates, Installed, Incompatible, Deactivated), a search
// over the rows of the tab, the details of the selected plug-in, and the
// store's actions on the three plug-ins the editor carries: install a DLL,
// load one for this session, remove the installed one, deactivate and
// activate. Not modal; its state lives in the application state and is reset
// each time the dialog opens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/plugin_catalog.h"

namespace pellucor {

inline constexpr int32_t kPluginsAdminKind = 5;

using PluginFlags = std::array<bool, 3>;
using CatalogEntry = plugin_catalog::Entry;

// The positions in `entries` of the rows of the dialog's tab, in order.
std::vector<size_t> visible_catalog_entries(const PluginsAdminState& dialog,
                                            const std::vector<CatalogEntry>& entries,
                                            const PluginFlags& disabled);

// The entry of the selected row, if any.
const CatalogEntry* selected_catalog_entry(const PluginsAdminState& dialog,
                                                    const std::vector<CatalogEntry>& entries,
                                                    const PluginFlags& disabled);

// Moves the selection to the next row matching `text` (at least two UTF-16
// units; the first 255 compared without case): first by title, else by a
// description or the module name. From the row after the selection with
// `next`, from the selection itself without it, wrapping around; nothing
// matching leaves the selection alone.
void search_plugin_list(PluginsAdminState& dialog, const std::vector<CatalogEntry>& entries,
                        std::string_view text, bool next, const PluginFlags& disabled);

// The details text of the selected row (or of the tab with none), its lines
// joined by "\n".
std::string plugin_details_text(const AppState& state);

// Opens the dialog on the Available tab with the focus on the search box.
void show_plugins_admin(AppState& state);
// The tab buttons, the list, the details and the buttons from the state.
void refresh_plugins_admin(AppState& state);
// The details and the state of Deactivate, Activate, Install and Remove.
void show_plugin_details(AppState& state);

// The list's and the keys' events: -1 the selection changed, -7 and -8 the
// next and the previous tab.
void on_plugins_admin_event(AppState& state, intptr_t code);

// A control of the dialog.
void plugins_admin_command(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_plugins_admin_events();

// "Install DLL…" (`install`) and "Load DLL for this session…".
void install_plugin_dll(AppState& state, bool install);

// IDM_SETTING_PLUGINADM and IDM_SETTING_IMPORTPLUGIN.
void register_plugins_admin_commands();

}  // namespace pellucor
