// The arithmetic of showing the board's picture in a window or in a terminal's cells. Pure
// functions over sizes and pixels; no window system, no terminal.
//
//   WholeScale     the largest whole factor (at least 1) by which a picture fits a room
//   Letterbox      where a picture lands in a window of any size: aspect kept, centred
//   FitToCells     how many half-block cells a picture takes in a terminal, and where
//   ShrinkSpans    for one axis, the source pixels that each shown pixel stands for
//   ShrinkRgb      a picture scaled to another size, each shown pixel the mean of its span
//
// A terminal cell is about twice as tall as it is wide, so a cell shows two pixels one above the
// other (the upper half-block character) and each pixel is about square.
#pragma once

#include <cstdint>
#include <vector>

struct ViewRect {
  int X = 0;  // left edge, in the window's pixels
  int Y = 0;  // top edge
  int Width = 0;
  int Height = 0;
};

// The largest whole factor f >= 1 with f × picture within room (room sizes below the picture's
// still give 1). A picture without pixels gives 1.
int WholeScale(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight);

// The largest rectangle of the picture's aspect that fits the window, centred; the rest of the
// window is the letterbox. Never empty while both sizes are positive.
ViewRect Letterbox(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

struct CellFit {
  int Columns = 0;  // cells across; also the shown picture's width in pixels
  int Rows = 0;     // cell lines; the shown picture is 2 × Rows pixels tall
  int Left = 0;     // first column, counted from 0, that centres the picture
  int Top = 0;      // first line, counted from 0
};

// The largest Columns × 2·Rows pixel picture of the picture's aspect (to the pixel, rounded
// down) that fits a terminal of columns × rows cells, centred. At least one cell while the
// terminal has one.
CellFit FitToCells(int pictureWidth, int pictureHeight, int columns, int rows);

// starts gets to + 1 entries, starts[i] = i × from / to rounded down: along an axis of from
// source pixels, shown pixel i stands for the source pixels from starts[i] up to, not
// including, the larger of starts[i + 1] and starts[i] + 1. So every span holds at least one
// pixel, and enlarging repeats pixels (nearest pixel).
void ShrinkSpans(int from, int to, std::vector<int>& starts);

// Scales an RGB picture (3 bytes a pixel, rows top to bottom) of the spans' source size to
// their shown size: each shown channel value is the rounded mean of its span's block.
void ShrinkRgb(const uint8_t* source, int sourceWidth, const std::vector<int>& xStarts,
               const std::vector<int>& yStarts, uint8_t* shown);
