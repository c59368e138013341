// Where the board's picture lands on a terminal. Pure arithmetic over sizes; no terminal.
//
//   FitToCells   symbol characters: how many cells the picture takes, and where
//   FitPixels    pixel graphics: the cells the image takes, and the image to hand the encoder
//
// A cell is CellWidth × CellHeight pixels when the terminal says so, else taken as 1 × 2 (a
// character cell is about twice as tall as it is wide). The picture's aspect is kept and it is
// centred. Pixel graphics leave the terminal's last line free: an image that reached it would
// scroll the screen.
#pragma once

struct CellFit {
  int Columns = 0;  // cells across
  int Rows = 0;     // cell lines
  int Left = 0;     // first column, counted from 0, that centres the picture
  int Top = 0;      // first line, counted from 0
};

// The largest Columns × Rows cells of the picture's aspect (rounded down to whole cells) that fit
// a terminal of columns × rows cells, centred; at least one cell while the terminal has one.
CellFit FitToCells(int pictureWidth, int pictureHeight, int columns, int rows, int cellWidth,
                   int cellHeight);

struct PixelFit {
  CellFit Cells;        // the cells the image covers
  int ImageWidth = 0;   // the image handed to the encoder, the picture centred on black in it;
  int ImageHeight = 0;  // it is scaled to fill the cells exactly (Cells × the cell size)
  int PictureX = 0;     // where the picture's top-left pixel is in that image
  int PictureY = 0;
};

// The picture at its own size where that fits (never enlarged, so every pixel stays sharp),
// else shrunk to fit with its aspect kept. The image around it is padded out to whole cells, so
// that filling the cells neither stretches the picture nor, at its own size, resamples it.
// Where the encoder takes image heights in steps (sixels: 6 pixels), the cells' pixels are
// their height rounded down to a step, and the cells enough to hold the picture all the same.
PixelFit FitPixels(int pictureWidth, int pictureHeight, int columns, int rows, int cellWidth,
                   int cellHeight, int heightStep = 1);
