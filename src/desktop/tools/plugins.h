// The native commands of the three plug-ins of the Plugins menu (MIME Tools,
// Converter, ZidExport): the conversions of the selection, the configured
// ASCII to hexadecimal conversion, the Conversion Panel and its configuration
// file, the export of the styled text to RTF and HTML (files and the
// clipboard), and the About boxes.
//
// They talk to the editor views, so they are registered with the command
// table when the views start (install_plugin_commands).
#pragma once

#include <string_view>

namespace pellucor {

struct AppState;

// Runs the command named by its key: the part of its PLUGIN_CMD_ name after
// that prefix, in lower case ("b64", "copy_html", "mime_about", ...).
void run_builtin_plugin(AppState& state, std::string_view key);

// The selection, or the whole document without one, as an RTF or HTML
// document: the keys "rtf" and "html" write a file the user chooses,
// "copy_rtf", "copy_html" and "copy_all" put it on the clipboard.
void export_styled_text(AppState& state, std::string_view key);

// Registers every PLUGIN_CMD_ command of the commands table; a command runs
// only while -noPlugin is off and its plug-in is not switched off.
void install_plugin_commands();

}  // namespace pellucor
