// The window's pixels: the board's picture drawn into a window system's 32-bit pixel buffer
// the way the window shows it (view-scaling.h gives where it lands). Pure code; no window
// system.
//
//   PixelLayout      where a 32-bit pixel keeps each channel
//   DrawPlaced       the picture in a given rectangle of the window, black around: enlarged by
//                    the nearest pixel, shrunk by the mean of the pixels each window pixel
//                    covers (so that no line of the picture is lost)
//   DrawLetterboxed  the same in the Letterbox rectangle
#pragma once

#include <cstdint>

#include "host/present/window/view-scaling.h"

// Where a window's 32-bit pixel keeps each 8-bit channel, and what fills its other bits (an
// opaque alpha, or nothing).
struct PixelLayout {
  int RedShift = 16;
  int GreenShift = 8;
  int BlueShift = 0;
  uint32_t Fill = 0;
};

// Draws an RGB picture (3 bytes a pixel, rows top to bottom) into a window of 32-bit pixels
// (pitch bytes from one row to the next) as the window shows it, in the rectangle place (kept
// within the window); the rest of the window is black. Along each direction in which the
// rectangle is at least the picture's size, window pixel x of it shows picture pixel
// x × pictureWidth / width, rounded down (the nearest pixel; a whole factor repeats each pixel
// exactly). Along one in which it is smaller, window pixel x shows the mean of picture pixels
// x × pictureWidth / width up to (x + 1) × pictureWidth / width: each picture pixel counts in
// exactly one window pixel.
void DrawPlaced(const uint8_t* rgb, int pictureWidth, int pictureHeight, uint8_t* pixels, int pitch,
                int windowWidth, int windowHeight, const ViewRect& place,
                const PixelLayout& layout);

// DrawPlaced in Letterbox(pictureWidth, pictureHeight, windowWidth, windowHeight).
void DrawLetterboxed(const uint8_t* rgb, int pictureWidth, int pictureHeight, uint8_t* pixels,
                     int pitch, int windowWidth, int windowHeight, const PixelLayout& layout);
