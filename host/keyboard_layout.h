// The characters that the keys of the active keyboard layout give, read from
// the display's own description of the keyboard: XKB on an X server, the
// compositor's keymap (xkbcommon) under Wayland. Nothing here needs a seat, a
// keyboard or an input method: without one the answer is 0 and the callers
// fall back to the US layout.
#pragma once

#include <cstdint>
#include <string>

namespace pellucor::host {

// The unshifted character of an XKB key code (evdev code + 8) under the
// active layout group, 0 when the display describes no keyboard or the key
// gives no character.
uint32_t layout_character(unsigned keycode);

// The compositor's keymap, read on a connection of this module's own to the
// compositor that WAYLAND_DISPLAY names (the window's connection stays Qt's):
// the character of a key under the group the compositor last reported, 0
// when no seat with a keyboard answered; and whether one did. The first call
// connects, waiting at most a second for the answers. Under Wayland,
// layout_character() answers with these.
uint32_t compositor_layout_character(unsigned keycode);
bool compositor_has_keyboard();

// Takes the display's news of the keyboard (a new keymap, a changed group)
// without waiting, so that the next characters are the current ones.
void refresh_layout();

// Called before the window system starts. Qt's Wayland input context reaches
// for the seat's input device whenever a window gains or loses activation,
// and a compositor without a seat has none. Where no seat with a keyboard
// answers, the compose input context, which needs no seat, is named in
// QT_IM_MODULE, unless the user named one.
void choose_input_context();

}  // namespace pellucor::host
