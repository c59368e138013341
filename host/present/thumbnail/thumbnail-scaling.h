// A thumbnail of the shown picture: the part of the screen that the picture's window covers,
// scaled down to fit a square of the asked size. Pure functions over RGB buffers (3 bytes a
// pixel, red, green, blue, rows top to bottom); no files.
//
//   ThumbnailRect    the window's rectangle clipped to the screen
//   ThumbnailFit     the size that fits a size × size square: aspect kept, never larger than
//                    the picture itself, at least one pixel each way
//   ScaleDownArea    an area (box) filter: each output pixel is the mean of the picture's pixels
//                    under it, weighted by how much of each it covers
#pragma once

#include <cstdint>

#include "host/present/rgb-picture.h"

// The window at (x, y) of width × height on a screen of screenWidth × screenHeight, clipped to
// the screen; empty (0 × 0) when nothing of it is on the screen. Copies those pixels.
RgbPicture ThumbnailRect(const uint8_t* screenRgb, int screenWidth, int screenHeight, int x, int y,
                         int width, int height);

// The thumbnail's size for a picture of width × height and an asked size; 0 × 0 for a picture
// without pixels or a size below 1.
void ThumbnailFit(int width, int height, int size, int& fitWidth, int& fitHeight);

// The picture scaled to width × height, each no larger than the picture's own. Every output
// pixel covers picture.Width / width columns and picture.Height / height rows of the picture
// (fractions at its edges counted by how much they cover); its channels are the weighted means,
// rounded to the nearest value.
RgbPicture ScaleDownArea(const RgbPicture& picture, int width, int height);
