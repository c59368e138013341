// The rows of the MTV pic and Pixel pxl readers: stored top row first, each a run of pixels of
// three bytes, red, green, blue. The two readers keep a record of this kind each and share its
// next-pixel step, PicNextPixel and PxlNextPixel being the same operation.
//
//   RgbRowsNextPixel(rows, readRow, x, y, red, green, blue)
//        the next pixel of rows; readRow fills rows.Row with the next stored row when the
//        column is 0, and after the row's ShownWidth-th pixel the column returns to 0 and the
//        row index grows by one
#pragma once

#include <cstdint>

#include "common/view-state.h"

struct RgbRows {
  uint16_t Column;         // column of the next pixel, 0 to ShownWidth - 1
  uint16_t RowIndex;       // picture row of the next pixel
  uint8_t Row[3 * 65536];  // the current stored row; room for every 16-bit column
};

inline void RgbRowsNextPixel(RgbRows& rows, void (*readRow)(), uint16_t& x, uint16_t& y,
                             uint8_t& red, uint8_t& green, uint8_t& blue) {
  if (rows.Column == 0) [[unlikely]]
    readRow();
  x = rows.Column;
  y = rows.RowIndex;
  const uint8_t* pixel = rows.Row + 3 * uint32_t{rows.Column};
  red = pixel[0];
  green = pixel[1];
  blue = pixel[2];
  rows.Column = uint16_t(rows.Column + 1);
  if (rows.Column == ViewState.ShownWidth) {
    rows.Column = 0;
    rows.RowIndex = uint16_t(rows.RowIndex + 1);
  }
}
