// The registration of every module's command handlers, each made by the module that carries
// the commands out; the command table calls it on its first use.
#include "src/desktop/command_handlers.h"

#include "src/desktop/macros/macro_commands.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/panels/document_switcher.h"
#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/program/core_commands.h"
#include "src/desktop/search/results_panel.h"
#include "src/desktop/shortcuts/shortcut_mapper.h"
#include "src/desktop/styles/style_configurator.h"
#include "src/desktop/tools/external.h"
#include "src/desktop/updates/plugin_admin.h"
#include "src/desktop/updates/updater.h"

namespace pellucor {

void register_core_commands() {
  // The editor's own commands, help, web, instance and tray commands, the Search menu's dialogs.
  register_program_commands();
  // The Macro menu.
  register_macro_commands();
  // The Shortcut mapper, the Run dialog and the saved Run commands.
  register_shortcut_mapper_commands();
  register_run_commands();
  register_style_configurator_commands();
  register_plugins_admin_commands();
  // The import of the other editor's files.
  register_import_commands();
  // The Preferences dialog.
  register_preferences_commands();
  // The docked panels and the search results panel.
  register_panel_commands();
  register_switcher_commands();
  register_results_panel_commands();
  // The update check and the proxy of its requests.
  register_updater_commands();
}

}  // namespace pellucor
