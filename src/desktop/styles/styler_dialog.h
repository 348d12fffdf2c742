// The Styler (dialog kind 25): one of the 24 styles of the definition shown
// in the User Defined Language dialog, its font, colours, transparency and,
// for comments and delimiters, what may nest inside. OK stores the style in
// the working copy and commits it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "src/result.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kStylerDialogKind = 25;

void show_styler_dialog(AppState& state, uint32_t style);
// An event of the Styler (1 OK, 2 Cancel, 25100 and 25101 the colour buttons)
// or of the colour dialog its colour buttons opened.
Status styler_command(AppState& state, int32_t kind, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_styler_dialog_events();
// Escape or the close box of the Styler: its colour dialog closes and the
// language list of the User Defined Language dialog has the focus again.
void styler_dialog_closed(AppState& state);
// Escape or the close box of the colour dialog that the Styler opened: the
// Styler has the focus again, on OK.
void styler_colour_dialog_closed(AppState& state);

}  // namespace pellucor
