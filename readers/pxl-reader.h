// The Pixel pxl reader: headerless 512 × 480 pictures behind the image reader contract.
//
// Owns the pxl file and PxlRows: PxlRow (the current stored row), PxlColumn and PxlRowIndex, with
// the same next-pixel step as the pic reader's (rgb-rows.h).
//
//   PxlOpen(name)        binds the file to the name (whole) and opens it
//   PxlStart(size)       opens the file again at byte 0 and reports 512 × 480, reading nothing
//   PxlNextPixel(...)    the next pixel; a stored row is read when the column is 0
//   PxlClose()           closes the file
//
// The file: 480 rows, top row first, of 512 pixels of 3 bytes, red, green, blue; 737,280 bytes,
// nothing before or between the rows. A longer file is read only as far as needed; its size is
// not checked beforehand.
//
// A stored row is read with one read of ShownWidth pixels (its callers set ShownWidth = 512);
// PxlRow holds any 16-bit width. A file shorter than the rows asked for ends the program with
// run-time I/O error 100.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/short-string.h"
#include "common/view-state.h"
#include "readers/image-reader.h"
#include "readers/rgb-rows.h"

void PxlOpen(std::string_view name);
void PxlStart(ImageSize& size);
inline void PxlNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue);
void PxlClose();

// ---------------------------------------------------------------------------------------------
// For the inline PxlNextPixel only; no other module touches these.

extern RgbRows PxlRows;  // PxlColumn, PxlRowIndex and PxlRow, the current stored row
void PxlReadRow();

inline void PxlNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue) {
  RgbRowsNextPixel(PxlRows, PxlReadRow, x, y, red, green, blue);
}
