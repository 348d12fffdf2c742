// The colour chooser: forty swatches, a text field holding the colour as
// "#RRGGBB", OK and Cancel. Dialogs that let the user pick a colour open it
// under a dialog kind of their own and handle its events: a swatch (ids 10 to
// 49) or OK (2) gives the colour, Cancel (3) none.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

inline constexpr int32_t kColourText = 1, kColourOk = 2, kColourCancel = 3;
inline constexpr int32_t kFirstSwatch = 10, kLastSwatch = 49;

// The swatch colours (0xRRGGBB), in id order.
extern const std::array<uint32_t, 40> kColourSwatches;

// "#" and six upper-case hexadecimal digits, red first.
std::string colour_text(uint32_t colour);

// An optional "#" and exactly six hexadecimal digits, either case.
Result<uint32_t> parse_hex_colour(std::string_view text);

// Builds and shows the chooser as dialog `kind`, its field holding `initial`.
void show_colour_dialog(bool spanish, int32_t kind, std::string_view initial);

// What a control of the chooser gives: the colour of a swatch, or of the
// field for OK (the parse error when it does not read); none for Cancel and
// every other id (the caller tells them apart by the id).
std::optional<Result<uint32_t>> chosen_colour(int32_t kind, int32_t id);

}  // namespace pellucor
