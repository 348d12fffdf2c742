// The Conversion Panel: one value as a character and in four radixes with its control
// name, and each form copied or inserted into the active view.
#include "src/desktop/tools/conversion_panel.h"

#include <array>
#include <string>

#include "host/host.h"
#include "src/converter.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/clipboard.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/window/host_calls.h"
#include "src/recent_files.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/dialog_events.h"
#include "src/desktop/documents/documents.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kConversionPanelKind;
constexpr int32_t kName = 2521;

// One row of the panel: its edit, label, Copy and Insert buttons.
struct Row {
  int32_t edit, label, copy, insert;
  // Index given to conversion_value_text when Copy or Insert is pressed. Field 0, the character
  // row, is also the one whose text is inserted as raw bytes.
  int field;  // of conversion_value_text
  const char* caption;
  ControlRect label_box, edit_box, copy_box, insert_box;
};
// This table drives everything the panel does per form: show_conversion_panel builds the controls
// from it, edited refreshes the edits from it, and run_conversion_panel_action finds the pressed
// control in it. Id 2512, for example, matches the copy member of the Decimal row and so copies
// field 1. Control ids must stay distinct across rows, because the first match wins.
constexpr std::array<Row, 5> kRows = {{
    {kConverterCharacterEdit, 2502, 2503, 2516, 0, "ASCII:", {8, 37, 83, 17}, {98, 33, 23, 20}, {344, 31, 60, 23},
     {413, 31, 60, 23}},
    {kConverterDecimalEdit, 2511, 2512, 2519, 1, "Decimal:", {8, 76, 83, 17}, {98, 73, 225, 20}, {344, 70, 60, 23},
     {413, 70, 60, 23}},
    {kConverterHexadecimalEdit, 2508, 2509, 2518, 2, "Hexadecimal:", {8, 111, 83, 17}, {98, 109, 225, 20},
     {344, 106, 60, 23}, {413, 106, 60, 23}},
    {kConverterBinaryEdit, 2505, 2506, 2517, 3, "Binary:", {8, 151, 83, 17}, {98, 148, 225, 20}, {345, 145, 60, 23},
     {413, 145, 60, 23}},
    {kConverterOctalEdit, 2514, 2515, 2520, 4, "Octal:", {8, 189, 83, 17}, {98, 185, 225, 20}, {345, 182, 60, 23},
     {413, 182, 60, 23}},
}};

// Returns a reference into the model, so its content changes with the next update of the model. An
// id that matches none of the four cases gives the octal text.
const std::string& field_text(const ConversionModel& model, int32_t edit) {
  switch (edit) {
    case kConverterCharacterEdit: return model.ascii;
    case kConverterDecimalEdit: return model.decimal;
    case kConverterHexadecimalEdit: return model.hexadecimal;
    case kConverterBinaryEdit: return model.binary;
    default: return model.octal;
  }
}

// Recomputes the model from the changed edit, then writes the model's texts to the other edits and
// to the control name. The model has the last word: when its text for the typed edit differs from
// what was typed, that edit is rewritten too.
void edited(AppState& state, int32_t edit) {
  const std::string typed = control_text(kDialog, edit);
  ConversionModel& model = state.conversion;
  update_conversion_model(model, edit, typed);
  for (const Row& row : kRows)
    if (row.edit != edit || typed != field_text(model, row.edit)) set_control(kDialog, row.edit, field_text(model, row.edit));
  set_control(kDialog, kName, model.name);
  // After such a rewrite the caret goes to the end of the new text. The position is counted in
  // UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but counts as one.
  if (typed != field_text(model, edit)) {
    const auto end = static_cast<int32_t>(utf16_length(field_text(model, edit)));
    host::edit_control_selection(kDialog, edit, end, end);
  }
}

}  // namespace

// Holds null until install_plugin_commands assigns it, so a caller must test it before the call.
SelectionReplacer& selection_replacer() {
  static SelectionReplacer replacer = nullptr;
  return replacer;
}

void load_converter_settings(AppState& state) {
  if (state.instance.folder.empty()) return;
  // The three arguments select the overload from src/converter.h, so this is not a recursive call.
  state.converter = load_converter_settings(state.instance.folder, state.settings.hex_lower, state.settings.hex_spaces);
}

void reopen_conversion_panel(AppState& state) {
  if (state.settings.panels.converter && !state.no_plugin && !state.settings.disabled_plugins[1])
    show_conversion_panel(state);
}

void show_conversion_panel(AppState& state) {
  // Once built, the panel is only shown again: its controls and their texts are not recreated, and
  // the settings are not saved.
  if (state.conversion_panel_made) {
    host::show_dialog(kDialog, kConverterCharacterEdit, false);
    return;
  }
  const ConversionModel& model = state.conversion;
  open_dialog(kDialog, "Conversion Panel", 484, 229);
  for (const Row& row : kRows) {
    add_control(kDialog, kRightLabel, row.label, row.label_box, row.caption, 0);
    add_control(kDialog, kEdit, row.edit, row.edit_box, field_text(model, row.edit), 0);
    add_button(kDialog, row.copy, row.copy_box, "Copy");
    add_button(kDialog, row.insert, row.insert_box, "Insert");
  }
  add_control(kDialog, kLabel, kName, {128, 37, 98, 17}, model.name, 0);
  state.conversion_panel_made = true;
  host::show_dialog(kDialog, kConverterCharacterEdit, true);
  save_settings_now(state);
}

void open_converter_config(AppState& state) {
  auto path = ensure_converter_ini(state.converter, state.instance.folder);
  // Without a path there is nothing to open, so the error is shown and no tab is added.
  if (!path) return show_error_message(path.error(), state.settings.spanish);
  open_paths(state, *path);
}

void run_conversion_panel_action(AppState& state, int32_t id) {
  for (const Row& row : kRows) {
    if (id == row.edit) return edited(state, id);
    if (id == row.copy) {
      const auto value = conversion_value_text(state.conversion, row.field);
      // A value containing a NUL is not copied, and the clipboard keeps what it had. Insert has no
      // such test, because the character row goes in as raw bytes.
      if (value && value->find('\0') == std::string::npos) copy_text(*value);
      return;
    }
    if (id == row.insert) {
      const auto value = conversion_value_text(state.conversion, row.field);
      if (SelectionReplacer replace = selection_replacer(); value && replace) replace(state, *value, row.field == 0);
      return;
    }
  }
}

void register_conversion_panel_events() {
  register_dialog_events(kConversionPanelKind, &run_conversion_panel_action);
}

}  // namespace pellucor
