// The contract of every image reader: Open(name), Start(out size), NextPixel(out x, y, red,
// green, blue) exactly ShownWidth × ShownHeight times, Close. (Declared here; the readers fill
// it in.)
//
// Between Start and the first NextPixel the caller sets ViewState.ImageWidth and ImageHeight to
// the reported size and ShownWidth, ShownHeight to the part to draw. Pixels come a row at a time,
// columns 0 to ShownWidth - 1; rows may come in any order; y is the picture row.
#pragma once

#include <cstdint>

#include "common/short-string.h"

// What Start reports for the QRT raw, MTV pic and Pixel pxl readers: width first, then height.
struct ImageSize {
  uint16_t Width = 0;
  uint16_t Height = 0;
};
