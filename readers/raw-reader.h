// The QRT raw reader: the output files of the QRT ray tracer behind the image reader contract.
//
// Owns the raw file, the three planes of the current line record (RawRed, RawGreen, RawBlue),
// RawColumn and RawLine.
//
//   RawOpen(name)        binds the file to the name (whole) and opens it
//   RawStart(size)       opens the file again at byte 0 and reads width and height
//   RawNextPixel(...)    the next pixel; a line record is read when the column is 0, and records
//                        whose line number is ShownHeight or more are dropped, their planes
//                        passed over by a seek, unread
//   RawClose()           closes the file
//
// The file (16-bit values little-endian, unsigned):
//
//   0 width W (16)  2 height H (16)
//   4 line records until the end of the file, each 2 + 3W bytes:
//       line number (16, 0 = top) | W red bytes | W green bytes | W blue bytes
//
// Records need not come in row order: each pixel's row is its record's line number, compared
// with ShownHeight only, so a number that occurs twice is delivered twice. A shown record is read
// with four reads, its line number and the shown columns of each plane; the columns from
// ShownWidth on are passed over by a seek. The planes hold any 16-bit width. Channel values are
// delivered as stored (8 or 6 bits; the render loop scales). A file that runs out of records, or
// that lacks any byte of a record's planes, shown or passed over, ends the program with run-time
// I/O error 100 where the plane's read would have (the seek knows it from the file's length).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/short-string.h"
#include "common/view-state.h"
#include "readers/image-reader.h"

void RawOpen(std::string_view name);
void RawStart(ImageSize& size);
inline void RawNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue);
void RawClose();

// ---------------------------------------------------------------------------------------------
// For the inline RawNextPixel only; no other module touches these.

extern uint16_t RawColumn;  // column of the next pixel
extern uint16_t RawLine;    // line number of the current line record, as stored
// The planes of the current line record; room for every 16-bit column.
extern uint8_t RawRed[65536];
extern uint8_t RawGreen[65536];
extern uint8_t RawBlue[65536];
// Reads line records until one has a line number below ShownHeight.
void RawReadRow();

inline void RawNextPixel(uint16_t& x, uint16_t& y, uint8_t& red, uint8_t& green, uint8_t& blue) {
  if (RawColumn == 0) [[unlikely]]
    RawReadRow();
  x = RawColumn;
  y = RawLine;
  red = RawRed[RawColumn];
  green = RawGreen[RawColumn];
  blue = RawBlue[RawColumn];
  RawColumn = uint16_t(RawColumn + 1);
  if (RawColumn == ViewState.ShownWidth) RawColumn = 0;
}
