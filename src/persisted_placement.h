// The main window's placement (settings key `placement`): the rectangle of
// the normal state and whether the window was maximized. Coordinates may be
// negative (a monitor left of or above the primary one).
#pragma once

#include <cstdint>

#include "src/records.h"

namespace pellucor {

struct Area {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const Area&) const = default;
};

struct Placement {
  Area normal;
  bool maximized = false;
  bool operator==(const Placement&) const = default;
};

template <>
struct RecordTraits<Area> {
  static constexpr auto table = record<Area>("Area", required("x", &Area::x), required("y", &Area::y),
                                             required("width", &Area::width), required("height", &Area::height));
};

template <>
struct RecordTraits<Placement> {
  static constexpr auto table =
      record<Placement>("Placement", required("normal", &Placement::normal), required("maximized", &Placement::maximized));
};

}  // namespace pellucor
