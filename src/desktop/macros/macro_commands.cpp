// The Macro menu's commands: recording on and off, playing the recorded macro, the two macro
// dialogs and the built-in trim-and-save macro; saving a recorded macro and running one several times.
#include "src/desktop/macros/macro_commands.h"

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/macros/macro_dialogs.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/ui_state.h"
#include "src/macros.h"
#include "src/shortcuts.h"

namespace pellucor {
namespace {

// Starting throws away the steps of the last recording and resets the flags with them. A
// `pending_cr` left set would make record_macro_step drop a first LF as the second half of an old
// CR LF. Stopping keeps the steps, since playing, saving and the run list all read them
// afterwards.
void set_recording(AppState& state, bool on) {
  MacroRecording& macro = state.macro;
  if (on) {
    macro.steps.clear();
    macro.playing = macro.saved = macro.pending_cr = false;
  }
  macro.recording = on;
  // Both views are told, whichever is active; record_macro_step then drops what comes from the
  // other pane, so a recording goes on when the active pane changes.
  for (uint32_t view = 0; view < 2; ++view) host::editor_message(view, on ? 3001 : 3002, 0, 0);  // SCI_START/STOPRECORD
}

void run_macro_command(AppState& state, std::string_view name) {
  // Trimming goes first so that the save writes the trimmed text.
  if (name == "MACRO_TRIM_SAVE") {
    run_command(state, "IDM_EDIT_TRIMTRAILING");
    run_command(state, "IDM_FILE_SAVE");
  } else if (name == "IDM_MACRO_STARTRECORDINGMACRO" || name == "IDM_MACRO_STOPRECORDINGMACRO" ||
             name == "IDC_EDIT_TOGGLEMACRORECORDING") {
    // The three names share one toggle: what happens depends on the `recording` flag, not on which
    // name was called.
    set_recording(state, !state.macro.recording);
  } else if (name == "IDM_MACRO_PLAYBACKRECORDEDMACRO") {
    play_macro(state, state.macro.steps, 1, false);
  } else if (name == "IDM_MACRO_SAVECURRENTMACRO") {
    show_save_macro_dialog(state);
  } else if (name == "IDM_MACRO_RUNMULTIMACRODLG") {
    show_run_macro_dialog(state, macro_run_items(state));
  }
}

}  // namespace

std::vector<std::string> macro_run_items(const AppState& state) {
  std::vector<std::string> items;
  const bool es = state.settings.spanish;
  // This entry shifts the saved macros down by one row; run_macro_several_times repeats the same
  // test to turn a row back into an index.
  if (!state.macro.steps.empty()) items.push_back(es ? "Macro grabada" : "Current recorded macro");
  for (const SavedMacro& macro : state.settings.macros) items.push_back(macro.name);
  // Three cases: no record gives the built-in name, a record with a text gives that text, and a
  // record without one leaves the macro out of the list.
  auto trim = state.settings.shortcut_names.find("MACRO_TRIM_SAVE");
  if (trim == state.settings.shortcut_names.end())
    items.push_back("Trim Trailing Space and Save");
  else if (trim->second)
    items.push_back(*trim->second);
  return items;
}

Status save_recorded_macro(AppState& state, std::string_view name_text, std::string_view shortcut_text) {
  std::string name(trim_unicode_space(name_text));
  std::vector<SavedMacro>& macros = state.settings.macros;
  bool taken = false;
  for (const SavedMacro& macro : macros) taken = taken || macro.name == name;
  // The name is compared after trimming, so " Tidy " is refused when "Tidy" exists. Line breaks
  // are barred also because the run dialog joins the names with them.
  if (name.empty() || name.find_first_of("\n\r\t") != std::string::npos || taken || macros.size() >= kMaxSavedMacros)
    return failure_es("Escriba un nombre único válido.");
  std::map<ShortcutCode, std::string> bound;
  for (const auto& [code, command] : state.settings_lookup.keys) bound[code] = command;
  auto key = parse_user_shortcut(shortcut_text, state.settings.profile, bound, macros,
                                 state.settings.user_commands);
  if (!key) return key.error();
  // From here on the state changes, so each check that can fail has to stay above. The steps are
  // copied: a later recording clears `state.macro.steps` without touching the saved macro.
  macros.push_back(SavedMacro{MenuPlacement{}, name, *key, state.macro.steps});
  state.macro.saved = true;
  refresh_menus(state);
  save_settings_with_placement_now(state);
  return {};
}

Status run_macro_several_times(AppState& state, size_t item, uint64_t count, bool until_end) {
  if (!until_end && (count < 1 || count > 1000000))
    return failure_es("Indique el número de repeticiones.");
  const bool recorded = !state.macro.steps.empty();
  const std::vector<SavedMacro>& macros = state.settings.macros;
  if (recorded && item == 0) {
    play_macro(state, state.macro.steps, count, until_end);
    return {};
  }
  // With recorded steps and two saved macros, item 0 is the recording, items 1 and 2 become saved
  // macros 0 and 1, and item 3 becomes 2, past the end, which leads to trim-and-save.
  size_t saved = recorded ? item - 1 : item;
  if (saved < macros.size()) {
    // play_macro takes the steps by value, so the playback works on its own copy even if a step
    // changes the saved macros.
    play_macro(state, macros[saved].steps, count, until_end);
    return {};
  }
  run_command(state, "MACRO_TRIM_SAVE");
  return {};
}

void register_macro_commands() {
  register_commands(&run_macro_command,
                    {"MACRO_TRIM_SAVE", "IDM_MACRO_STARTRECORDINGMACRO", "IDM_MACRO_STOPRECORDINGMACRO",
                     "IDC_EDIT_TOGGLEMACRORECORDING", "IDM_MACRO_PLAYBACKRECORDEDMACRO", "IDM_MACRO_SAVECURRENTMACRO",
                     "IDM_MACRO_RUNMULTIMACRODLG"},
                    CommandStage::Macro);
}

}  // namespace pellucor
