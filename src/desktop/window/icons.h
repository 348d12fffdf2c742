// The icons of the interface: our own drawings (SVG under data/icons/, one
// file per icon) found by name, coloured for the icon set of the settings and
// handed to the window layer, which files them as toolbar buttons, tab images
// and tree icons.
//
// The drawings keep to three colours, so that a colour can be swapped in
// their text: ink #212121, the accent #0078D4 and paper #FFFFFF. The dark
// look (variant 1) draws ink as #DEDEDE, the accent as #4CC2FF and paper as
// #1F1F1F. The standard set ("std_" files) has its own colours and no dark
// variant.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "src/settings.h"

namespace pellucor {

// The drawing of an icon file of the interface ("new_off.ico" names the
// drawing new_off): variant 0 for a light interface, 1 for a dark one. Empty
// for a name that is not stored (letter case counts) and for a variant that
// does not exist.
std::string embedded_icon(std::string_view name, int variant);

// The colour the icon set paints toolbar icons in, and whether it replaces
// the colours of the drawing: colours 1 to 7 are the palette, 8 the system
// accent, 9 the custom colour (the accent when none is set); any other
// colour is the plain ink of the look, applied only with `mono`.
struct IconColour {
  uint32_t rgb = 0;  // 0xRRGGBB
  bool recolour = false;
};
IconColour icon_colour(const IconTheme& theme, bool dark, uint32_t accent);

// The desktop's accent colour made to stand out on the interface: a light
// colour on a dark interface and a dark one on a light interface stay as
// they are; otherwise its luminance (0 to 240) moves 50 away from the
// interface's lightness and its saturation 20 the other way.
uint32_t accent_for_interface(uint32_t rgb, bool dark);

// A toolbar drawing in the colour of the icon set: with `mono` every colour
// becomes the icon colour; otherwise the accent the drawing is made in (the
// dark look's accent in dark mode) does. Without recolouring the drawing is
// returned as it is.
std::string recolour_toolbar_icon(std::string_view svg, const IconTheme& theme, bool dark, uint32_t accent);

// Replaces every "#RRGGBB" colour of an SVG text equal to `from` (any letter
// case) by `to`; with `every`, every colour but "none".
std::string replace_svg_colour(std::string_view svg, uint32_t from, uint32_t to, bool every = false);

// The toolbar drawings coloured for one set of icon parameters, by icon name;
// emptied whenever the parameters change.
struct IconCache {
  struct Parameters {
    IconTheme theme;
    bool dark = false;
    int32_t pixels = 0;
    uint32_t colour = 0;
    bool operator==(const Parameters&) const = default;
  };
  Parameters parameters;
  bool filled = false;  // the parameters were set
  std::map<std::string, std::string, std::less<>> icons;
};
IconCache& icon_cache();  // one per UI thread
void clear_icon_cache(IconCache& cache);

// Hands the window layer the icon `name` for `id` (a toolbar button's
// command number, 0 a separator, -1 to -23 a stock slot) in the set of
// `theme`: the standard set (4 and above) its "std_" drawing, with the
// desktop theme's freedesktop icon of `theme_name` in its place where there
// is one; the outline (0, 1) and filled (2, 3) sets their drawing for the
// look, coloured as the set says and kept in the cache.
void load_command_icon(int32_t id, std::string_view name, const IconTheme& theme, bool dark, std::string_view tip,
                       std::string_view theme_name = {});

}  // namespace pellucor
