// Pixel access in every display mode (declared here; the board driver fills it in).
//
//   PutPixel(x, y, c1, c2, c3)       writes one pixel
//   GetPixel(x, y, c1, c2, c3)       reads one pixel; writes only the outputs the mode gives
//   BeginRow(x, y)                   opens a run at column x of row y
//   PutNextPixel(c1, c2, c3)         writes the run's next pixel and moves one to the right
//   EndRow()                         closes the run
//
// The drawing code passes red, green, blue as c1, c2, c3 (0 to 255 in mode 4, 0 to 31 in mode 3).
// No operation checks its coordinates: callers keep 0 <= x < ScreenWidth, 0 <= y < ScreenHeight.
#pragma once

#include <cstdint>

void PutPixel(uint16_t x, uint16_t y, uint8_t c1, uint8_t c2, uint8_t c3);
void GetPixel(uint16_t x, uint16_t y, uint8_t& c1, uint8_t& c2, uint8_t& c3);
void BeginRow(uint16_t x, uint16_t y);
void PutNextPixel(uint8_t c1, uint8_t c2, uint8_t c3);  // becomes inline with the driver
void EndRow();
