// The contract of every image reader, and the size record that three of them report.
//
// Each of the four readers (Targa, QRT raw, MTV pic, Pixel pxl) offers four operations under
// its own prefix, and keeps its file and decoding state in module variables of its own; only
// one image file is open at a time.
//
//   Open(name)     binds the reader's file to the name (the whole name) and opens it
//   Start(size)    opens the file again at byte 0, reads or skips the header, reports the size
//                  (Targa: the whole header; the others an ImageSize) and stands on the first
//                  pixel
//   NextPixel(x, y, red, green, blue)
//                  the next pixel of the shown part; asked exactly ShownWidth × ShownHeight
//                  times, there is no end-of-data signal
//   Close()        closes the file
//
// Between Start and the first NextPixel the caller sets ViewState.ImageWidth and ImageHeight to
// the reported size and ShownWidth (at most ImageWidth), ShownHeight (at most ImageHeight) to
// the part to draw. Pixels come a row at a time, columns 0 to ShownWidth - 1, with the same y;
// rows may come in another order than top to bottom (bottom-up and interleaved Targa files, QRT
// raw files). A reader reads a stored row when the first pixel of a row is asked for, never
// earlier, and holds one stored row at a time. Values come as stored, 0 to 255, except 15- and
// 16-bit Targa data (0 to 31) and 6-bit raw and pic data (0 to 63, scaled by the render loop).
//
// Every open, read and close is checked at once: a failure ends the program through the
// run-time I/O error report, error 100 for a read that comes up short.
#pragma once

#include <cstdint>

#include "common/short-string.h"

// What Start reports for the QRT raw, MTV pic and Pixel pxl readers: width first, then height.
struct ImageSize {
  uint16_t Width = 0;
  uint16_t Height = 0;
};
