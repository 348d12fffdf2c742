/*
 * Lays out the chooser's controls and later turns a control id back into a colour. Grid place and
 * id both follow from a swatch's index in the table, so reordering the table changes both
 * together. OK instead reads the text field and parses it; no choice is stored here between the
 * calls.
 */
#include "src/desktop/dialogs/colour_chooser.h"

#include "src/desktop/dialog_controls.h"
#include "src/shortcuts.h"

namespace pellucor {

const std::array<uint32_t, 40> kColourSwatches{
    0x000000, 0x800000, 0x804000, 0x808000, 0x008000, 0x008080, 0x000080, 0x800080, 0x555555, 0xFF0000,
    0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x808080, 0xFF8080, 0xFFB060, 0xFFFF80,
    0x80FF80, 0x80FFFF, 0x8080FF, 0xFF80FF, 0xC0C0C0, 0xFFC0C0, 0xFFDFB0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF,
    0xC0C0FF, 0xFFC0FF, 0xFFFFFF, 0x7F0000, 0x663300, 0x333300, 0x003300, 0x003366, 0x191970, 0x330066};

std::string colour_text(uint32_t colour) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "#";
  // Takes four bits at a time from bit 23 down, so leading zeros stay and bits above 23 are
  // dropped: 0x0000FF gives "#0000FF".
  for (int shift = 20; shift >= 0; shift -= 4) out += kHex[(colour >> shift) & 0xF];
  return out;
}

Result<uint32_t> parse_hex_colour(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  uint32_t value = 0;
  // Checking the length first also keeps the value within 24 bits.
  bool ok = text.size() == 6;
  for (char c : text) {
    if (!ok) break;
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    ok = digit >= 0;
    // A bad digit (-1) wraps here harmlessly, since ok is already false and the value is dropped.
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  if (!ok) return failure_es("Use un color hexadecimal de seis dígitos, por ejemplo #2B61C1.");
  return value;
}

void show_colour_dialog(bool spanish, int32_t kind, std::string_view initial) {
  open_dialog(kind, spanish ? "Seleccionar color" : "Select colour", 241, 232);
  // Eight per row, 28 apart: i = 13 lands in column 5, row 1, at (150, 38).
  for (int32_t i = 0; i < 40; ++i)
    add_control(kind, kColourButton, kFirstSwatch + i, {10 + 28 * (i % 8), 10 + 28 * (i / 8), 25, 25},
                colour_text(kColourSwatches[static_cast<size_t>(i)]), 0);
  add_control(kind, kLabel, 0, {12, 154, 46, 21}, "HEX", 0);
  add_control(kind, kEdit, kColourText, {55, 153, 174, 24}, initial, 0);
  add_control(kind, kDefaultButton, kColourOk, {54, 192, 84, 25}, spanish ? "Aceptar" : "OK", 0);
  add_control(kind, kButton, kColourCancel, {145, 192, 84, 25}, spanish ? "Cancelar" : "Cancel", 0);
  show_dialog_at(kind, kColourText, true);
}

std::optional<Result<uint32_t>> chosen_colour(int32_t kind, int32_t id) {
  // Id 23 gives index 13, 0x00FFFF.
  if (id >= kFirstSwatch && id <= kLastSwatch) return Result<uint32_t>(kColourSwatches[static_cast<size_t>(id - kFirstSwatch)]);
  // Trimmed first because the parser counts characters and would refuse a pasted trailing space.
  if (id == kColourOk) return parse_hex_colour(trim_unicode_space(control_text(kind, kColourText)));
  return std::nullopt;
}

}  // namespace pellucor
