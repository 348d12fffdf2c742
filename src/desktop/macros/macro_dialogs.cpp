// The Save Macro dialog (name and shortcut of the recorded macro) and the Run a Macro
// Multiple Times dialog (which macro, how often, or to the end of the file).
#include "src/desktop/macros/macro_dialogs.h"

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/macros/macro_commands.h"
#include "src/desktop/run_command.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Numbers are reused between the two dialogs; the dialog kind passed with each call tells them
// apart. Labels take 0 because nothing reads them back.
constexpr int32_t kName = 1, kShortcut = 2;         // Save Macro
constexpr int32_t kMacroList = 1, kCount = 2, kUntilEnd = 3;  // Run a Macro Multiple Times
constexpr int32_t kOk = 10, kCancel = 99;
// Has to agree with the limit in run_macro_several_times, whose refusal the Run button discards.
constexpr uint64_t kMaxRuns = 1000000;

// One line per item, so a row of the list stands for the same index in `items`: "A" and "B" give
// "A\nB", with no break at the end.
std::string joined_lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += '\n';
    text += item;
  }
  return text;
}

}  // namespace

void show_save_macro_dialog(AppState& state) {
  const bool es = state.settings.spanish;
  constexpr int32_t kDialog = kSaveMacroDialogKind;
  open_dialog(kDialog, es ? "Guardar macro" : "Save Macro", 440, 176);
  add_control(kDialog, kLabel, 0, {16, 22, 115, 22}, es ? "Nombre" : "Name", 0);
  add_control(kDialog, kEdit, kName, {134, 16, 284, 25}, "", 0);
  add_control(kDialog, kLabel, 0, {16, 65, 115, 22}, es ? "Atajo" : "Shortcut", 0);
  add_control(kDialog, kEdit, kShortcut, {134, 59, 284, 25}, "", 0);
  add_control(kDialog, kLabel, 0, {135, 88, 284, 22}, es ? "Opcional, p. ej. Ctrl+Alt+8" : "Optional, e.g. Ctrl+Alt+8",
              0);
  add_control(kDialog, kDefaultButton, kOk, {193, 128, 109, 26}, "OK", 0);
  add_button(kDialog, kCancel, {312, 128, 106, 26}, es ? "Cancelar" : "Cancel");
  host::show_dialog(kDialog, kName, true);
}

// Ids other than OK and Cancel are ignored. A refused name or shortcut returns before the close,
// so the typed texts stay for another try.
void run_save_macro_dialog_action(AppState& state, int32_t id) {
  constexpr int32_t kDialog = kSaveMacroDialogKind;
  if (id == kCancel) return host::close_dialog(kDialog);
  if (id != kOk) return;
  Status saved = save_recorded_macro(state, control_text(kDialog, kName), control_text(kDialog, kShortcut));
  if (!saved) return show_error_message(saved.error(), state.settings.spanish);
  host::close_dialog(kDialog);
}

void show_run_macro_dialog(AppState& state, const std::vector<std::string>& items) {
  const bool es = state.settings.spanish;
  constexpr int32_t kDialog = kRunMacroDialogKind;
  open_dialog(kDialog, es ? "Ejecutar macro varias veces" : "Run a Macro Multiple Times", 438, 210);
  add_control(kDialog, kLabel, 0, {18, 24, 94, 21}, "Macro", 0);
  // The action reads this control back as a number and hands it on as the index into
  // macro_run_items, so the rows must keep the order of `items`.
  add_control(kDialog, kDropDown, kMacroList, {118, 16, 303, 28}, joined_lines(items), 0);
  add_control(kDialog, kLabel, 0, {18, 66, 215, 20}, es ? "Número de repeticiones" : "Number of runs", 0);
  add_control(kDialog, kEdit, kCount, {254, 59, 165, 25}, "10", 0);
  add_check_box(kDialog, kUntilEnd, {18, 105, 390, 22},
                es ? "Ejecutar hasta el final del archivo" : "Run until the end of file", false);
  add_control(kDialog, kDefaultButton, kOk, {194, 161, 110, 26}, es ? "Ejecutar" : "Run", 0);
  add_button(kDialog, kCancel, {315, 161, 104, 26}, es ? "Cancelar" : "Cancel");
  host::show_dialog(kDialog, kCount, true);
}

// Run goes in a fixed order: read the controls, check the count, close the dialog, play. Closing
// first takes the box away before the playback puts up its own progress or messages.
void run_run_macro_dialog_action(AppState& state, int32_t id) {
  constexpr int32_t kDialog = kRunMacroDialogKind;
  if (id == kCancel) return host::close_dialog(kDialog);
  if (id != kOk) return;
  const uint64_t count = control_number(kDialog, kCount);
  const bool until_end = control_checked(kDialog, kUntilEnd);
  // With the until-the-end box ticked the count is not looked at, so 0 passes; without it, 1 and
  // 1000000 are the outermost counts taken.
  if (!until_end && (count < 1 || count > kMaxRuns))
    return show_message("Indique el número de repeticiones.");
  // The row is given its meaning by run_macro_several_times from the state at that moment, not
  // from the list as built. Recorded steps or saved macros that change while the dialog is open
  // would shift it.
  const uint64_t item = control_number(kDialog, kMacroList);
  host::close_dialog(kDialog);
  // The count was checked above: the run cannot refuse it.
  (void)run_macro_several_times(state, static_cast<size_t>(item), count, until_end);
}

void register_macro_dialog_events() {
  // Ties each dialog kind to its action; the kinds must be the ones the show functions open.
  register_dialog_events(kSaveMacroDialogKind, &run_save_macro_dialog_action);
  register_dialog_events(kRunMacroDialogKind, &run_run_macro_dialog_action);
}

}  // namespace pellucor
