// The "Import or export preferences" dialog (dialog kind 24) and the import
// of copies of the other editor's configuration files: config.xml,
// contextMenu.xml, shortcuts.xml and the indentation of langs.xml. Each
// import reads the chosen file, works on a copy of the settings and commits
// the copy only when it succeeded; the source file is never written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/desktop/app_state.h"
#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kImportExportDialogKind = 24;
inline constexpr int32_t kImportConfigButton = 209, kImportContextMenuButton = 210;
inline constexpr int32_t kImportShortcutsButton = 211, kImportLangsButton = 212;
inline constexpr int32_t kExportPreferencesButton = 205, kOpenProfileButton = 206, kImportExportClose = 99;
// The button of the Preferences dialog that opens this dialog.
inline constexpr int32_t kOpenImportExportButton = 213;

// Builds and shows the dialog, focus on the config.xml button.
void show_import_export_dialog(bool spanish);

// A button of the dialog.
void import_export_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_import_export_dialog_events();

// One import end to end: asks for the file, runs the import of the button's
// file (209 config.xml, 210 contextMenu.xml, 212 langs.xml, any other id
// shortcuts.xml), shows the error or commits and reports. True when the
// settings were replaced.
bool import_config_copy(AppState& state, int32_t id);

// The import's outcome before it is committed: the error, or the notes.
Result<std::vector<std::string>> run_config_import(AppState& state, int32_t id, const std::string& path,
                                                   Settings& copy);

// The report of a successful import: the first sentence and the first 20
// notes, one per line.
std::string import_report(const std::vector<std::string>& notes, bool spanish);

// IDM_EXECUTE_VALIDATE_SHORTCUTSXML: reads a chosen shortcuts.xml on a
// throw-away copy of the settings and lists its notes.
void validate_shortcuts_xml(AppState& state);

// Registers IDM_EXECUTE_VALIDATE_SHORTCUTSXML.
void register_import_commands();

}  // namespace pellucor
