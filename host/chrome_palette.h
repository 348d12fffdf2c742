// The interface colours of the window layer. In dark mode the twelve
// colours the logic hands over (0xRRGGBB: background, softer background, hot
// background, pure background, error background, text, darker text,
// disabled text, link text, edge, hot edge, disabled edge) colour the frame,
// the menus, the panels and every dialog: the custom-painted parts read them
// here, the toolkit's own widgets through the application palette built from
// them. In light mode the desktop's palette is back in force.
#pragma once

#include <QColor>
#include <QPalette>

namespace pellucor::host {

enum ChromeColour {
  kChromeBackground,
  kChromeSofter,
  kChromeHot,
  kChromePure,
  kChromeError,
  kChromeText,
  kChromeDarkerText,
  kChromeDisabledText,
  kChromeLink,
  kChromeEdge,
  kChromeHotEdge,
  kChromeDisabledEdge,
};

// Dark mode is on (interface flag 0x4).
bool dark_mode();

// One of the twelve colours as the logic last handed it over.
QColor chrome_colour(ChromeColour which);

// The application palette of dark mode, built from the twelve colours.
QPalette dark_palette();

// Puts the palette of the present mode in force for the whole application
// when the mode or (in dark mode) a colour changed since it was last done,
// and repaints what paints itself. `force` does it in any case.
void apply_interface_palette(bool force = false);

// Puts the desktop's style, with what the window changes of it, in force for
// the whole application (once; before the main window is made).
void install_interface_style();

// The desktop's own palette: the one in force before dark mode replaced it.
QPalette desktop_palette();

}  // namespace pellucor::host
