// The Run dialog: a command line run at once or saved as a Run command with a name and an
// optional shortcut, both put at the front of the Run history.
#include "src/desktop/tools/run_dialog.h"

#include <optional>
#include <string>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/tools/external.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/ui_state.h"
#include "src/commands.h"
#include "src/file_io.h"
#include "src/shortcuts.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kRunDialogKind;
constexpr int32_t kCommand = 1, kName = 2, kShortcut = 3, kBrowse = 4;
constexpr int32_t kRun = 10, kSave = 11, kClose = 99;

// The command box trimmed; none, after saying so, when it is empty or holds
// a line break.
std::optional<std::string> command_text() {
  std::string command(trim_unicode_space(control_text(kDialog, kCommand)));
  if (command.empty() || command.find_first_of("\r\n") != std::string::npos) {
    show_message("Indique un comando.");
    return std::nullopt;
  }
  return command;
}

// Both buttons end alike: the history, the settings saved, the dialog closed.
void finish(AppState& state, const std::string& command) {
  record_run_history(state.settings.run_history, command);
  save_settings_now(state);
  host::close_dialog(kDialog);
  host::focus_view(static_cast<int32_t>(state.active_pane));
}

void choose_program(AppState& state) {
  auto path = ask_open_path(0, "Seleccionar programa", "", state.settings.spanish);
  if (path) set_control(kDialog, kCommand, "\"" + display_path(*path) + "\"");
}

}  // namespace

void show_run_dialog(AppState& state) {
  const bool es = state.settings.spanish;
  const std::vector<std::string>& history = state.settings.run_history;
  open_dialog(kDialog, es ? "Ejecutar" : "Run", 514, 217);
  add_control(kDialog, kLabel, 0, {14, 15, 470, 19},
              es ? "Escriba el nombre del programa que desea ejecutar…" : "Type your program name here", 0);
  add_history_combo(kDialog, kCommand, {13, 39, 436, 26}, history.empty() ? std::string() : history.front(), history);
  add_button(kDialog, kBrowse, {456, 39, 44, 26}, "…");
  add_control(kDialog, kLabel, 0, {15, 80, 282, 20}, es ? "Nombre para guardar" : "Name to save", 0);
  add_control(kDialog, kLabel, 0, {321, 80, 160, 20}, es ? "Atajo opcional" : "Optional shortcut", 0);
  add_control(kDialog, kEdit, kName, {14, 101, 292, 25}, "", 0);
  add_control(kDialog, kEdit, kShortcut, {318, 101, 179, 25}, "", 0);
  add_control(kDialog, kLabel, 0, {15, 132, 478, 22}, "$(FULL_CURRENT_PATH)    $(CURRENT_WORD)    $(CURRENT_LINE)", 0);
  add_control(kDialog, kDefaultButton, kRun, {171, 172, 103, 26}, es ? "Ejecutar" : "Run", 0);
  add_button(kDialog, kSave, {284, 172, 103, 26}, es ? "Guardar" : "Save");
  add_button(kDialog, kClose, {397, 172, 103, 26}, es ? "Cancelar" : "Cancel");
  host::show_dialog(kDialog, kCommand, true);
}

Status save_run_command(AppState& state, std::string_view name_text, std::string_view shortcut,
                        const std::string& command) {
  const std::string name(trim_unicode_space(name_text));
  std::vector<UserCommand>& commands = state.settings.user_commands;
  bool taken = false;
  for (const UserCommand& saved : commands) taken = taken || saved.name == name;
  // The Run menu's own commands count as Run commands too, by their labels.
  for (const char* id : {"RUN_PHP", "RUN_WIKI", "RUN_SELECTED"})
    if (const Command* builtin = command_entry_by_name(id))
      for (const std::string* label : {&builtin->en, &builtin->es}) taken = taken || strip_mnemonics(*label) == name;
  if (name.empty() || has_control_character(name) || taken || commands.size() >= kMaxUserCommands)
    return failure_es("Indique un nombre nuevo para el comando.");
  auto key = parse_user_shortcut(shortcut, state.settings.profile, state.settings_lookup.keys, state.settings.macros,
                                 commands);
  if (!key) return key.error();
  commands.push_back(UserCommand{MenuPlacement{}, name, *key, command});
  refresh_menus(state);
  return {};
}

void run_run_dialog_action(AppState& state, int32_t id) {
  if (id == kClose) {
    host::close_dialog(kDialog);
    save_settings_now(state);
    return;
  }
  if (id == kBrowse) return choose_program(state);
  if (id != kRun && id != kSave) return;
  auto command = command_text();
  if (!command) return;
  if (id == kRun) {
    if (auto error = expand_run_variables(state, *command)) return show_message(*error);
  } else {
    Status saved = save_run_command(state, control_text(kDialog, kName), control_text(kDialog, kShortcut), *command);
    if (!saved) return show_error_message(saved.error(), state.settings.spanish);
  }
  finish(state, *command);
}

void register_run_dialog_events() {
  register_dialog_events(kRunDialogKind, &run_run_dialog_action);
}

}  // namespace pellucor
