// The interface's own SVG icons found by name and coloured for the icon set and the dark
// look, cached and handed to the window layer.
#include "src/desktop/window/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "host/host.h"
#include "src/desktop/window/host_calls.h"
#include "src/embedded.h"

namespace pellucor {
namespace {

// Finds embedded SVG drawings by name and recolours them by rewriting the "#RRGGBB" colours in
// their text. On the toolbar path, load_command_icon takes a drawing from embedded_icon, passes it
// through recolour_toolbar_icon and keeps the result in a per-thread cache that holds one set of
// parameters at a time. Icon sets 4 and above skip both the recolouring and the cache. Separately,
// accent_for_interface moves an accent colour away from the interface's lightness through
// whole-number hue, luminance and saturation.
constexpr uint32_t kInk = 0x212121, kAccent = 0x0078D4, kPaper = 0xFFFFFF;
constexpr uint32_t kDarkInk = 0xDEDEDE, kDarkAccent = 0x4CC2FF, kDarkPaper = 0x1F1F1F;
constexpr std::array<uint32_t, 7> kPalette = {0xE81123, 0x008B00, 0x0078D4, 0xB146C2, 0x00B7C3, 0x498205, 0xFFB900};

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string colour_text(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
  return text;
}

// Every "#RRGGBB" colour of an SVG text passed through `map`.
template <class Map>
std::string map_svg_colours(std::string_view svg, Map map) {
  std::string out;
  out.reserve(svg.size());
  for (size_t i = 0; i < svg.size();) {
    // The length test makes sure that six characters follow the '#' before they are read.
    if (svg[i] == '#' && i + 7 <= svg.size()) {
      uint32_t value = 0;
      bool hex = true;
      for (size_t k = 1; k <= 6 && hex; ++k) {
        const int d = hex_digit(svg[i + k]);
        hex = d >= 0;
        // A character that is no digit adds -1 here, but `hex` is then false and the value is not
        // used.
        value = value * 16 + static_cast<uint32_t>(d);
      }
      // A seventh hex digit means a longer run, such as "#11223344", which is copied as it stands
      // instead of being half replaced.
      if (hex && (i + 7 == svg.size() || hex_digit(svg[i + 7]) < 0)) {
        out += colour_text(map(value));
        i += 7;
        continue;
      }
    }
    out += svg[i++];
  }
  return out;
}

// The drawing for the dark look: ink, accent and paper of the light look
// swapped for the dark look's own.
std::string dark_look(std::string_view svg) {
  return map_svg_colours(svg, [](uint32_t c) {
    // Each colour is compared as it was in the source and swapped once, so a new value is not
    // mapped again.
    return c == kInk ? kDarkInk : c == kAccent ? kDarkAccent : c == kPaper ? kDarkPaper : c;
  });
}

}  // namespace

std::string embedded_icon(std::string_view name, int variant) {
  if (variant != 0 && variant != 1) return {};
  std::string_view stem = name;
  if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".ico") stem.remove_suffix(4);
  auto file = embedded_file("icons/" + std::string(stem) + ".svg");
  if (!file) return {};
  if (variant == 0) return std::string(*file);
  // The standard set exists for the light look only.
  if (starts_with(stem, "std_")) return {};
  return dark_look(*file);
}

std::string replace_svg_colour(std::string_view svg, uint32_t from, uint32_t to, bool every) {
  return map_svg_colours(svg, [&](uint32_t c) { return every || c == from ? to : c; });
}

namespace {

// Hue, luminance and saturation on the 0 to 240 scale, in whole steps.
constexpr int kHlsMax = 240, kRgbMax = 255;

void rgb_to_hls(int r, int g, int b, int& h, int& l, int& s) {
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  // Adding half the divisor rounds to the nearest step. For 0x0078D4, high is 212 and low 0, so l
  // = (212 * 240 + 255) / 510 = 100.
  l = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  if (high == low) {
    s = 0;
    // A grey has no hue, so 160 is filled in; it takes effect if the caller then raises the
    // saturation above 0.
    h = kHlsMax * 2 / 3;
    return;
  }
  if (l <= kHlsMax / 2) s = ((high - low) * kHlsMax + (high + low) / 2) / (high + low);
  else s = ((high - low) * kHlsMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);
  const int span = high - low;
  // How far each channel lies below the highest, from 0 to 40, a sixth of the hue circle. For
  // 0x0078D4 these are 40, 17 and 0, and blue is highest, so h = 160 + 17 - 40 = 137.
  const int rd = ((high - r) * (kHlsMax / 6) + span / 2) / span;
  const int gd = ((high - g) * (kHlsMax / 6) + span / 2) / span;
  const int bd = ((high - b) * (kHlsMax / 6) + span / 2) / span;
  if (r == high) h = bd - gd;
  else if (g == high) h = kHlsMax / 3 + rd - bd;
  else h = 2 * kHlsMax / 3 + gd - rd;
  // When red is highest the difference can be negative: magenta gives 0 - 40, which wraps to 200.
  if (h < 0) h += kHlsMax;
  if (h > kHlsMax) h -= kHlsMax;
}

// One channel's value along the hue circle: it rises from n1 to n2 in the first sixth, stays at n2
// up to the half, falls back by two thirds and is n1 for the rest.
int hue_to_rgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return n1;
}

uint32_t hls_to_rgb(int h, int l, int s) {
  int r, g, b;
  if (s == 0) {
    r = g = b = l * kRgbMax / kHlsMax;
  } else {
    // m2 is the highest channel and m1 the lowest, both on the 240 scale with l midway between
    // them.
    const int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * l - m2;
    r = (hue_to_rgb(m1, m2, h + kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
    g = (hue_to_rgb(m1, m2, h) * kRgbMax + kHlsMax / 2) / kHlsMax;
    b = (hue_to_rgb(m1, m2, h - kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
  }
  auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, kRgbMax)); };
  return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

double linear(uint32_t channel) {
  const double c = channel / 255.0;
  // Undoes the sRGB curve, because the luminance weights hold only for linear light.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

uint32_t accent_for_interface(uint32_t rgb, bool dark) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const double y = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  // The cube of 63/116, about 0.160, is the luminance at CIE lightness 47; colours below it count
  // as dark.
  const double threshold = (63.0 / 116.0) * (63.0 / 116.0) * (63.0 / 116.0);
  const bool dark_colour = y < threshold;
  if (dark_colour != dark) return rgb & 0xFFFFFF;
  int h, l, s;
  rgb_to_hls(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), h, l, s);
  // 0x0078D4 has luminance 0.18, so it counts as light. On a light interface l goes from 100 to
  // 50, s stays at its limit of 240, and the result is 0x003E6A.
  l = std::clamp(l + (dark ? 50 : -50), 0, kHlsMax);
  s = std::clamp(s + (dark ? -20 : 20), 0, kHlsMax);
  return hls_to_rgb(h, l, s);
}

IconColour icon_colour(const IconTheme& theme, bool dark, uint32_t accent) {
  if (theme.color >= 1 && theme.color <= 7) return {kPalette[theme.color - 1], true};
  if (theme.color == 8) return {accent, true};
  if (theme.color == 9) return {theme.custom.value_or(accent), true};
  return {dark ? kDarkInk : kInk, theme.mono};
}

std::string recolour_toolbar_icon(std::string_view svg, const IconTheme& theme, bool dark, uint32_t accent) {
  const IconColour colour = icon_colour(theme, dark, accent);
  if (!colour.recolour) return std::string(svg);
  // The drawing already carries the colours of its look, so in dark mode the accent to search for
  // is the dark one.
  return replace_svg_colour(svg, dark ? kDarkAccent : kAccent, colour.rgb, theme.mono);
}

IconCache& icon_cache() {
  thread_local IconCache cache;
  return cache;
}

void clear_icon_cache(IconCache& cache) {
  cache.icons.clear();
  cache.filled = false;
}

void load_command_icon(int32_t id, std::string_view name, const IconTheme& theme, bool dark, std::string_view tip,
                       std::string_view theme_name) {
  const std::string c_tip = to_c_string(tip);
  if (theme.icons >= 4) {
    if (id < -23) return;
    const std::string drawing = embedded_icon("std_" + std::string(name), 0);
    host::build_image_list(id, drawing.data(), drawing.size(), to_c_string(theme_name).c_str(), c_tip.c_str());
    return;
  }
  // Outline (0, 1) or filled (2, 3), small or large.
  const bool large = theme.icons == 1 || theme.icons == 3;
  const int32_t pixels = large ? 32 : 16;
  // A custom colour of 0 counts as not set and falls back to the accent.
  const bool accent_wanted = theme.color == 8 || (theme.color == 9 && theme.custom.value_or(0) == 0);
  const uint32_t accent = host::get_accent_colour(dark);
  IconTheme used = theme;
  if (theme.color == 9 && theme.custom.value_or(0) == 0) used.custom.reset();
  IconCache& cache = icon_cache();
  // The accent enters the key only when the icons depend on it, so a changed accent does not empty
  // the cache for a palette colour.
  const IconCache::Parameters parameters{theme, dark, pixels, accent_wanted ? accent : 0};
  if (!cache.filled || !(cache.parameters == parameters)) {
    clear_icon_cache(cache);
    cache.parameters = parameters;
    cache.filled = true;
  }
  auto found = cache.icons.find(name);
  if (found == cache.icons.end()) {
    const std::string file = (theme.icons >= 2 ? "filled_" : "") + std::string(name);
    const std::string drawing = embedded_icon(file, dark ? 1 : 0);
    // A name without a drawing is stored as an empty text, so it is not looked up again until the
    // cache is emptied.
    found = cache.icons.emplace(std::string(name), recolour_toolbar_icon(drawing, used, dark, accent)).first;
  }
  host::build_image_list(id, found->second.data(), found->second.size(), "", c_tip.c_str());
}

}  // namespace pellucor
