// The MTV pic reader: the output files of the MTV ray tracer behind the image reader contract.
//
// Owns the pic file, PicRows (PicRow, the current stored row, PicColumn and PicRowIndex; the
// same next-pixel step as the pxl reader's, rgb-rows.h), and PicWidth and PicHeight, parsed from
// the header.
//
//   PicOpen(name)        binds the file to the name (whole), opens it and
//                        parses the header into PicWidth and PicHeight
//   PicStart(size)       opens the file again at byte 0, skips the header line and reports
//                        PicWidth, PicHeight
//   PicNextPixel(...)    the next pixel; a stored row is read when the column is 0
//   PicClose()           closes the file
//
// The file:
//
//   "<width> <height>\n"   decimal texts, one space between, ended by a line feed
//   H rows, top row first, of W pixels of 3 bytes: red, green, blue; no padding
//
// Each header text is read one byte per read up to its delimiter (a space, then a line feed) and
// converted as the run-time library's text-to-integer conversion does: leading blanks skipped,
// an optional sign, decimal digits or, after a dollar sign, hexadecimal ones, a signed 32-bit
// value. A text that is empty, overflows, holds any other character (a carriage return too) or
// is longer than 255 characters gives 0, without a message; the low 16 bits are the size. Skipping
// the header looks only for the first line feed of the file.
//
// A stored row is read with one read of its first ShownWidth pixels, which are delivered, and a
// seek past the rest (so that a caller may clip; with ShownWidth = ImageWidth every pixel is). Rows
// hold any 16-bit width. Channel values are delivered as stored (8 or 6 bits; the render loop
// scales). A file that ends inside the header or before the end of the last row asked for (its
// columns past the shown ones included) ends the program with run-time I/O error 100.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/short-string.h"
#include "common/view-state.h"
#include "readers/image-reader.h"
#include "readers/rgb-rows.h"

void PicOpen(std::string_view name);
void PicStart(ImageSize& size);
inline void PicNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue);
void PicClose();

// ---------------------------------------------------------------------------------------------
// For the inline PicNextPixel only; no other module touches these.

extern RgbRows PicRows;  // PicColumn, PicRowIndex and PicRow, the current stored row
void PicReadRow();

inline void PicNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue) {
  RgbRowsNextPixel(PicRows, PicReadRow, x, y, red, green, blue);
}
