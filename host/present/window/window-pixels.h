// The window's pixels: the board's picture drawn into a window system's 32-bit pixel buffer
// the way the window shows it (view-scaling.h gives where it lands). Pure code; no window
// system.
//
//   PixelLayout      where a 32-bit pixel keeps each channel
//   DrawLetterboxed  the picture letterboxed in the window, nearest pixel, black around
#pragma once

#include <cstdint>

// Where a window's 32-bit pixel keeps each 8-bit channel, and what fills its other bits (an
// opaque alpha, or nothing).
struct PixelLayout {
  int RedShift = 16;
  int GreenShift = 8;
  int BlueShift = 0;
  uint32_t Fill = 0;
};

// Draws an RGB picture (3 bytes a pixel, rows top to bottom) into a window of 32-bit pixels
// (pitch bytes from one row to the next) as the window shows it: in the Letterbox rectangle,
// window pixel (x, y) of that rectangle shows picture pixel (x × pictureWidth / width,
// y × pictureHeight / height), rounded down (the nearest pixel; a whole factor repeats each
// pixel exactly); the rest of the window is black.
void DrawLetterboxed(const uint8_t* rgb, int pictureWidth, int pictureHeight, uint8_t* pixels,
                     int pitch, int windowWidth, int windowHeight, const PixelLayout& layout);
