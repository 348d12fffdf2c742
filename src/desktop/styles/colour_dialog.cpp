// The colour dialog: 40 swatches and a hexadecimal box, opened by a surface with its own
// kind, which learns the choice from colour_dialog_action.
#include "src/desktop/styles/colour_dialog.h"

#include <array>
#include <cstdio>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/shortcuts.h"
#include "src/themes.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Builds a fixed dialog of swatches and a text box, and turns one event of it into a colour, no
// colour or an error. The overloads without the state work on any dialog kind. Those with the
// state also keep colour_dialog_owner, the dialog to which the registered handler passes the
// events.
constexpr int32_t kHex = kColourHexBox, kOk = kColourOk, kCancel = kColourCancel, kFirstSwatch = kColourFirstSwatch;

// The position is the control id less 10, so the 40 entries must match the header's range of 10 to
// 49.
constexpr std::array<uint32_t, 40> kSwatches = {
    0x000000, 0x800000, 0x804000, 0x808000, 0x008000, 0x008080, 0x000080, 0x800080, 0x555555, 0xFF0000,
    0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x808080, 0xFF8080, 0xFFB060, 0xFFFF80,
    0x80FF80, 0x80FFFF, 0x8080FF, 0xFF80FF, 0xC0C0C0, 0xFFC0C0, 0xFFDFB0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF,
    0xC0C0FF, 0xFFC0FF, 0xFFFFFF, 0x7F0000, 0x663300, 0x333300, 0x003300, 0x003366, 0x191970, 0x330066};

}  // namespace

std::string colour_text(uint32_t rgb) {
  // Exactly "#", six digits and the closing zero; the mask below keeps the number within six
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

Result<uint32_t> parse_hex_colour(std::string_view text) {
  const Failure bad = failure_es("Use un color hexadecimal de seis dígitos, por ejemplo #2B61C1.");
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // The theme files' reading of six digits, with no second sign.
  if (text.empty() || text.front() == '#') return bad;
  auto colour = parse_theme_colour(text);
  // Both a failed reading and one that yields no colour count as bad input.
  if (!colour || !colour->has_value()) return bad;
  return **colour;
}

void show_colour_dialog(bool spanish, std::string_view start, int32_t kDialog) {
  open_dialog(kDialog, spanish ? "Seleccionar color" : "Select colour", 241, 232);
  // Eight swatches to a row, 28 units apart: number 9 lands in column 1 of row 1, at 38, 38.
  for (int32_t i = 0; i < static_cast<int32_t>(kSwatches.size()); ++i)
    add_control(kDialog, kColourButton, kFirstSwatch + i, {10 + 28 * (i % 8), 10 + 28 * (i / 8), 25, 25},
                colour_text(kSwatches[static_cast<size_t>(i)]), 0);
  add_control(kDialog, kLabel, 0, {12, 154, 46, 21}, "HEX", 0);
  add_control(kDialog, kEdit, kHex, {55, 153, 174, 24}, start, 0);
  add_control(kDialog, kDefaultButton, kOk, {54, 192, 84, 25}, spanish ? "Aceptar" : "OK", 0);
  add_button(kDialog, kCancel, {145, 192, 84, 25}, spanish ? "Cancelar" : "Cancel");
  host::show_dialog(kDialog, kHex, true);
}

void show_colour_dialog(AppState& state, int32_t owner, std::string_view start) {
  state.colour_dialog_owner = owner;
  show_colour_dialog(state.settings.spanish, start);
}

void close_colour_dialog(AppState& state, int32_t owner) {
  // A dialog that closes cannot take away a colour dialog opened by another.
  if (state.colour_dialog_owner != owner) return;
  state.colour_dialog_owner = 0;
  if (host::is_dialog_open(kColourDialogKind)) host::close_dialog(kColourDialogKind);
}

Result<std::optional<uint32_t>> colour_dialog_action(int32_t id, int32_t kDialog) {
  std::optional<uint32_t> chosen;
  if (id >= kFirstSwatch && id < kFirstSwatch + static_cast<int32_t>(kSwatches.size())) {
    // Id 12, for example, is entry 2, 0x804000.
    chosen = kSwatches[static_cast<size_t>(id - kFirstSwatch)];
  } else if (id == kOk) {
    auto parsed = parse_hex_colour(trim_unicode_space(control_text(kDialog, kHex)));
    // Returns before the close below, so the dialog stays open for a correction.
    if (!parsed) return parsed.error();
    chosen = *parsed;
  } else if (id != kCancel) {
    // An unknown id gives the same empty result as Cancel but leaves the dialog open.
    return std::optional<uint32_t>{};
  }
  host::close_dialog(kDialog);
  return chosen;
}

Result<std::optional<uint32_t>> colour_dialog_action(AppState& state, int32_t id) {
  auto chosen = colour_dialog_action(id);
  // The owner is dropped only if the dialog really closed; after a bad colour it still receives
  // the events.
  if (!host::is_dialog_open(kColourDialogKind)) state.colour_dialog_owner = 0;
  return chosen;
}

void register_colour_dialog_events() {
  // Its events go to the dialog whose colour button opened it.
  register_dialog_events(kColourDialogKind, [](AppState& state, int32_t kind, int32_t id) {
    // The owner is looked up at each event, so one registration serves whichever dialog opened it.
    run_dialog_event_for(state, state.colour_dialog_owner, kind, id);
  });
}

}  // namespace pellucor
