// The registration of every dialog's and panel's event handler, each made by
// the module that owns the dialog.
#include "src/desktop/dialog_events.h"

#include "src/desktop/search/char_range_dialog.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/editing/column_editor.h"
#include "src/desktop/tools/conversion_panel.h"
#include "src/desktop/tools/digest_dialog.h"
#include "src/desktop/preferences/import_export_dialog.h"
#include "src/desktop/updates/plugin_admin.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/updates/proxy_dialog.h"
#include "src/desktop/tools/run_dialog.h"
#include "src/desktop/shortcuts/shortcut_editor.h"
#include "src/desktop/shortcuts/shortcut_mapper.h"
#include "src/desktop/styles/style_configurator.h"
#include "src/desktop/styles/styler_dialog.h"
#include "src/desktop/updates/update_dialog.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/documents/windows_dialog.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_bar.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/search/goto_dialog.h"
#include "src/desktop/macros/macro_dialogs.h"
#include "src/desktop/panels/project_panels.h"
#include "src/desktop/search/results_panel.h"

namespace pellucor {

// Runs the registration functions of the dialog and panel modules one after another, grouped by
// area. It holds no handlers or state: each call takes no argument, and no result is looked at. A
// new dialog module needs both its header among the includes and its call in this list to be
// registered from here.
void register_core_dialog_events() {
  // Search.
  register_find_dialog_events();
  register_find_bar_events();
  register_find_progress_events();
  register_find_in_results_events();
  register_char_range_dialog_events();
  register_goto_dialog_events();
  // Macros, Run and shortcuts.
  register_macro_dialog_events();
  register_run_dialog_events();
  register_shortcut_mapper_events();
  register_shortcut_editor_events();
  // Styles and languages.
  register_style_configurator_events();
  // While this dialog, number 11, is open, quit_application and end_on_signal call
  // commit_user_language before they save the settings. If that fails, the quit asks the user,
  // while the signal path prints the error and goes on.
  register_user_language_dialog_events();
  register_styler_dialog_events();
  register_colour_dialog_events();
  // Tools, documents and panels.
  register_column_editor_events();
  register_digest_dialog_events();
  register_conversion_panel_events();
  register_windows_dialog_events();
  register_path_dialog_events();
  // Settings, plug-ins and updates.
  register_preferences_dialog_events();
  register_import_export_dialog_events();
  register_plugins_admin_events();
  // quit_application treats this dialog, number 29, being open like a running check: it calls
  // finish_update and skips the check due at quit, asking first only during a download.
  register_update_dialog_events();
  register_proxy_dialog_events();
}

}  // namespace pellucor
