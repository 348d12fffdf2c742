// The Column Editor dialog: its controls over the settings' Column record, kept at once,
// and OK, which inserts the text or numbered column into the active view.
#include "src/desktop/editing/column_editor.h"

#include <array>
#include <optional>
#include <string>

#include "host/host.h"
#include "src/column.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/window/host_calls.h"
#include "src/recent_files.h"
#include "src/shared_ops.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Builds the dialog from state.settings.column and turns its commands back into that record. A
// command works on a copy: it reads the controls, parses the number fields and replaces the stored
// record once the checks have passed, so an early return leaves the stored one as it was.
// update_controls then derives the enabled states from the controls themselves. OK goes on to
// close the dialog, run the function held by column_edit_applier on the stored record and write
// the settings.
constexpr int32_t kDialog = kColumnEditorKind;
constexpr int32_t kTextMode = 2023, kNumberMode = 2033, kText = 2034;
constexpr int32_t kDecimal = 2024, kHex = 2026, kHexCase = 2040, kOctal = 2025, kBinary = 2027;
constexpr int32_t kInitial = 2021, kIncrease = 2022, kRepeat = 2037, kLeading = 2039;
constexpr int32_t kOk = 10, kCancel = 99;
// The order matters: the texts from column_number_texts and Column::values are matched to these
// fields by index.
constexpr std::array<int32_t, 3> kFields = {kInitial, kIncrease, kRepeat};
constexpr std::array<int32_t, 4> kBases = {kDecimal, kHex, kOctal, kBinary};
constexpr size_t kTextLimit = 1023;  // UTF-16 units

constexpr uint32_t kSciGetReadOnly = 2140;

bool active_view_read_only(const AppState& state) {
  return host::editor_message(state.active_pane, kSciGetReadOnly, 0, 0) != 0;
}

// Shows the values in column.base, so a caller that changes the base must set it in the record
// first.
void write_fields(const Column& column) {
  const auto texts = column_number_texts(column.values, static_cast<NumberBase>(column.base));
  for (size_t i = 0; i < kFields.size(); ++i) set_control(kDialog, kFields[i], texts[i]);
}

// The enabling rules, after the dialog is built and after every accepted command.
void update_controls(const AppState& state) {
  const bool numbers = control_checked(kDialog, kNumberMode);
  host::enable_control(kDialog, kText, !numbers);
  for (int32_t id : {kInitial, kIncrease, kRepeat, kDecimal, kOctal, kHex, kBinary, kLeading})
    host::enable_control(kDialog, id, numbers);
  host::enable_control(kDialog, kHexCase, numbers && control_checked(kDialog, kHex));
  // In text mode an empty field disables OK. In number mode the fields are not looked at here,
  // because OK itself reports a number it cannot parse.
  host::enable_control(kDialog, kOk,
                       !active_view_read_only(state) && (numbers || !control_text(kDialog, kText).empty()));
}

// Decimal is the fallback when none of the other three buttons is checked. With Hex, index 1 of
// the case list ("A-F") selects HexUpper.
Base chosen_base() {
  if (control_checked(kDialog, kOctal)) return Base::Octal;
  if (control_checked(kDialog, kBinary)) return Base::Binary;
  if (control_checked(kDialog, kHex)) return control_number(kDialog, kHexCase) == 1 ? Base::HexUpper : Base::Hex;
  return Base::Decimal;
}

Leading chosen_leading() {
  const uint64_t index = control_number(kDialog, kLeading);
  return index == 1 ? Leading::Zeros : index == 2 ? Leading::Spaces : Leading::None;
}

}  // namespace

ColumnEditApplier& column_edit_applier() {
  // Returned by reference so that install_column_editor can assign through it. Until then it is
  // null, which OK has to test.
  static ColumnEditApplier applier = nullptr;
  return applier;
}

void show_column_editor(AppState& state) {
  const bool es = state.settings.spanish;
  const Column& column = state.settings.column;
  const bool numbers = column.numeric;
  open_dialog(kDialog, es ? "Editor de columna" : "Column Editor", 330, 348);
  add_control(kDialog, kGroupBox, 0, {12, 19, 185, 80}, "", 0);
  add_control(kDialog, kGroupBox, 0, {12, 121, 306, 216}, "", 0);
  add_control(kDialog, kGroupBox, 0, {24, 139, 282, 73}, es ? "Formato" : "Format", 0);
  add_control(kDialog, kRadioButton, kTextMode, {20, 6, 170, 21}, es ? "Texto a insertar" : "Text to Insert",
              numbers ? 0 : 1);
  add_control(kDialog, kEdit, kText, {30, 51, 146, 21}, column.text, 0);
  add_control(kDialog, kRadioButton, kNumberMode, {20, 107, 234, 21}, es ? "Número a insertar" : "Number to Insert",
              numbers ? 1 : 0);
  const Base base = column.base;
  const bool hex = base == Base::Hex || base == Base::HexUpper;
  add_control(kDialog, kRadioButton, kDecimal, {41, 158, 105, 21}, es ? "Decimal" : "Dec", base == Base::Decimal);
  add_control(kDialog, kRadioButton, kHex, {159, 158, 64, 21}, "Hex", hex);
  add_control(kDialog, kDropDown, kHexCase, {225, 157, 63, 23}, "a-f\nA-F", base == Base::HexUpper ? 1 : 0);
  add_control(kDialog, kRadioButton, kOctal, {41, 182, 105, 21}, es ? "Octal" : "Oct", base == Base::Octal);
  add_control(kDialog, kRadioButton, kBinary, {159, 182, 105, 21}, es ? "Binario" : "Bin", base == Base::Binary);
  const auto texts = column_number_texts(column.values, static_cast<NumberBase>(base));
  add_control(kDialog, kRightLabel, 0, {16, 225, 106, 21}, es ? "Número inicial" : "Initial number", 0);
  add_control(kDialog, kEdit, kInitial, {135, 224, 64, 21}, texts[0], 0);
  add_control(kDialog, kRightLabel, 0, {16, 253, 106, 21}, es ? "Incrementar en" : "Increase by", 0);
  add_control(kDialog, kEdit, kIncrease, {135, 252, 64, 21}, texts[1], 0);
  add_control(kDialog, kRightLabel, 0, {16, 281, 106, 21}, es ? "Repetir" : "Repeat", 0);
  add_control(kDialog, kEdit, kRepeat, {135, 280, 64, 21}, texts[2], 0);
  add_control(kDialog, kRightLabel, 0, {16, 309, 106, 21}, es ? "Relleno" : "Leading", 0);
  // The cast uses the enumerator's value as the list index, so the order of Leading, of these
  // lines and of the cases in chosen_leading must agree.
  add_control(kDialog, kDropDown, kLeading, {135, 306, 150, 23},
              es ? "Ninguno\nCeros\nEspacios" : "None\nZeros\nSpaces", static_cast<int32_t>(column.leading));
  add_control(kDialog, kDefaultButton, kOk, {212, 28, 107, 25}, es ? "Aceptar" : "OK", 0);
  add_control(kDialog, kButton, kCancel, {212, 58, 107, 25}, es ? "Cancelar" : "Cancel", 0);
  // Reads the checked buttons and the text back from the dialog, so it must follow the add_control
  // calls.
  update_controls(state);
  host::show_dialog(kDialog, numbers ? kInitial : kText, true);
}

void apply_column_editor(AppState& state, int32_t id) {
  if (id == kCancel) {
    // The dialog goes and the settings are written.
    host::close_dialog(kDialog);
    // Cancel takes nothing back: what earlier commands stored in the settings stays there and is
    // written.
    return save_settings_now(state);
  }
  const bool es = state.settings.spanish;
  Column copy = state.settings.column;
  // 1 to 3: the mode and the base as the controls now stand.
  copy.numeric = control_checked(kDialog, kNumberMode);
  copy.text = control_text(kDialog, kText);
  // For a mode button the id decides, not the checked state read above. Setting both buttons
  // leaves exactly one checked.
  if (id == kNumberMode || id == kTextMode) {
    copy.numeric = id == kNumberMode;
    set_control_checked(kDialog, kNumberMode, copy.numeric);
    set_control_checked(kDialog, kTextMode, !copy.numeric);
  }
  // The chosen base button is checked and the other three cleared before chosen_base reads them.
  for (int32_t base : kBases)
    if (id == base)
      for (int32_t other : kBases) set_control_checked(kDialog, other, other == id);
  // 4 to 6.
  const Base base = chosen_base();
  copy.leading = chosen_leading();
  // For the other commands copy.base stays the stored base until the fields are parsed. Going from
  // Decimal to Hex with "16" in a field, the value read is 16; read in the new base it would
  // become 22.
  if (id == kOk) copy.base = base;
  // 7. The fields, read in the base they were last written in.
  std::array<std::optional<uint32_t>, 3> values;
  std::optional<int32_t> failed;
  // Stops at the first field that does not parse, so that failed names the control to return to.
  for (size_t i = 0; i < kFields.size() && !failed; ++i) {
    auto value = parse_column_value(control_text(kDialog, kFields[i]), radix_of(copy.base));
    if (value) values[i] = *value;
    else failed = kFields[i];
  }
  // The three values are replaced together or not at all.
  if (!failed) copy.values = values;
  // 8.
  if (id == kOk && failed && copy.numeric) {
    // Reached in number mode alone: nothing is stored and the dialog stays open at the bad field.
    // In text mode a bad number does not stop OK, and the old values are kept.
    show_message(es ? "Número no válido para la base seleccionada." : "Invalid number for the selected base.");
    host::show_dialog(kDialog, *failed, false);
    return;
  }
  // 9. A new base rewrites the numbers shown.
  if (base != copy.base) {
    // OK never gets here, having set copy.base above. If a field did not parse, copy still holds
    // the stored values, and these overwrite what was typed.
    copy.base = base;
    write_fields(copy);
  }
  // 10.
  if (utf16_length(copy.text) > kTextLimit) {
    // A text of exactly 1023 units passes. A longer one is not stored, and the message appears for
    // OK alone.
    if (id == kOk) show_message(es ? "El texto supera los 1023 caracteres." : "Text exceeds 1023 characters.");
    return;
  }
  // 11, 12.
  state.settings.column = copy;
  update_controls(state);
  if (id != kOk) return;
  host::close_dialog(kDialog);
  host::focus_view(static_cast<int32_t>(state.active_pane));
  if (ColumnEditApplier apply = column_edit_applier()) {
    // A failed insertion returns before the settings are written; the record in state.settings
    // keeps the new values.
    if (Status applied = apply(state, state.settings.column); !applied) {
      show_message(applied.text().pick(es));
      return;
    }
  }
  save_settings_now(state);
}

void register_column_editor_events() {
  register_dialog_events(kColumnEditorKind, &apply_column_editor);
}

}  // namespace pellucor
