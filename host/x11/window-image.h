// The window's pixels: an image of the window's size, in memory shared with the X server
// (MIT-SHM) where the server has it and can attach the program's memory, else in the program's
// own memory, sent as ordinary image requests. As an image is made its pages are supplied on
// both sides, so that the first picture costs only the drawing and the copy.
//
//   EnsureImage    an image of this size (made anew when the size has changed), for windows
//                  drawn with gc; false when none can be had
//   ImageIs        whether the image has this size
//   DrawImage      draws a frame (3 bytes a pixel, rows top to bottom) letterboxed into the
//                  image, aspect kept, nearest pixel, and sends the whole image to the window
//   PutImageArea   sends a part of the image to the window again (an exposure)
//   DropImage      lets the image go, the server's side first
//
// Pixels of 32 bits with 8-bit channels in the host's byte order are drawn in place; other
// visuals are drawn in 32 bits first, then pixel by pixel as the image has them.
#pragma once

#include <cstdint>

#include "host/x11/x11-library.h"

bool EnsureImage(GC gc, int width, int height);
bool ImageIs(int width, int height);
void DrawImage(Window window, GC gc, const uint8_t* rgb, int width, int height);
void PutImageArea(Window window, GC gc, int x, int y, int width, int height);
void DropImage();
