// The window's pixels. Where the server has RENDER (x11-connection.h) and the picture lands in
// the window at a whole factor, the image is the picture's own size, uploaded into a pixmap of
// that size, and the server scales it into the window (nearest pixel) and fills the bars around
// it; elsewhere the image is the window's size, the picture drawn into it letterboxed here.
// Either way the window shows the same pixels. The image is in memory shared with the server
// (MIT-SHM) where the server has it and can attach the program's memory, else in the program's
// own, sent as ordinary image requests. As an image is made its pages are supplied on both
// sides, so that the first picture costs only the drawing and the copy.
//
//   EnsureImage    an image for pictures of this size in this window at its size, landing in
//                  place (made anew when any of them has changed), drawn with gc; false when
//                  none can be had
//   ImageServes    whether the image was made for the window at this size
//   DrawImage      draws a picture (3 bytes a pixel, rows top to bottom) into the image and
//                  shows it in the whole window
//   PutImageArea   shows a part of the window again from the image (an exposure)
//   DropImage      lets the image go, the server's side first
//
// Pixels of 32 bits with 8-bit channels in the host's byte order are drawn in place; other
// visuals are drawn in 32 bits first, then pixel by pixel as the image has them.
#pragma once

#include <cstdint>

#include "host/present/window/view-scaling.h"
#include "host/x11/x11-library.h"

bool EnsureImage(Window window, GC gc, int windowWidth, int windowHeight, int pictureWidth,
                 int pictureHeight, const ViewRect& place);
bool ImageServes(int windowWidth, int windowHeight);
void DrawImage(const uint8_t* rgb, int width, int height);
void PutImageArea(int x, int y, int width, int height);
void DropImage();
