// The colour dialog (dialog kind 16, or a kind of the surface that opens it):
// 40 colour swatches and a box for a colour written in hexadecimal. The
// surface that opened it learns the choice from colour_dialog_action.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kColourDialogKind = 16;
inline constexpr int32_t kColourHexBox = 1, kColourOk = 2, kColourCancel = 3;
inline constexpr int32_t kColourFirstSwatch = 10, kColourLastSwatch = 49;

// "#RRGGBB" in upper-case hexadecimal.
std::string colour_text(uint32_t rgb);

// An optional single leading "#" and exactly six hexadecimal digits, read as
// RRGGBB; anything else fails with "Use un color hexadecimal de seis dígitos,
// por ejemplo #2B61C1.".
Result<uint32_t> parse_hex_colour(std::string_view text);

// Built afresh with `start` in the hexadecimal box, which has the focus.
void show_colour_dialog(bool spanish, std::string_view start, int32_t kind = kColourDialogKind);

// Opened from a colour button of dialog `owner`, which then takes the colour
// dialog's events; closed only when `owner` opened it.
void show_colour_dialog(AppState& state, int32_t owner, std::string_view start);
void close_colour_dialog(AppState& state, int32_t owner);

// An event of the colour dialog: a swatch (10 to 49) gives its colour, OK (2)
// the box's colour (a bad one fails and the dialog stays), Cancel (3) closes
// the dialog and gives none, as every other id does. A colour given closes the
// dialog too.
Result<std::optional<uint32_t>> colour_dialog_action(int32_t id, int32_t kind = kColourDialogKind);
// The same for the owner's router: once the dialog is closed no dialog owns it.
Result<std::optional<uint32_t>> colour_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_colour_dialog_events();

}  // namespace pellucor
