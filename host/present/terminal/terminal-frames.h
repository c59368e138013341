// The board's picture as the bytes of one terminal frame: kitty graphics our own, compressed
// (kitty-image.h), sixels our own, dithered on a fixed palette (sixel-image.h) and, since the
// terminal draws them one to one, scaled here to the cells' pixels where the picture is shrunk
// to fit (kitty's and iTerm2's images the terminal scales itself), iTerm2's a PNG
// (iterm2-image.h), symbols through libchafa, loaded when the first of them is set up
// (chafa-library.h). Pure: it builds the bytes and writes nothing.
//
//   FrameEncoder       the canvas for one layout: graphics, colours, terminal and picture size
//   SetUpFrameEncoder  works out the layout (terminal-layout.h) and makes the canvas; false
//                      when the form needs libchafa and it cannot be loaded
//   EncodeFrame        one picture as the canvas prints it: for pixel graphics the whole image,
//                      for symbols one string per cell line (without cursor moves)
//   DropFrameEncoder   gives the canvas back
//
// The terminal's sequences are libchafa's database entry for the environment given, completed
// from its fallback, so that the chosen graphics are always there to be sent. Symbols give
// every cell both its colours (never reverse video, which terminals draw each their own way).
#pragma once

#include <chafa.h>  // its types only: the functions are loaded (chafa-library.h)

#include <cstdint>
#include <string>
#include <vector>

#include "host/present/terminal/kitty-image.h"
#include "host/present/terminal/terminal-graphics.h"
#include "host/present/terminal/terminal-layout.h"

struct FrameEncoder {
  Graphics Form = Graphics::Symbols;
  CellFit Cells;    // where the frame goes on the terminal
  PixelFit Pixels;  // pixel graphics: the padded image
  int PictureWidth = 0, PictureHeight = 0;
  int CellWidth = 0, CellHeight = 0;  // as the layout took them
  uint32_t KittyId = 0;               // kitty graphics: the images' id (kitty-image.h)
  bool Ready = false;                 // set up, with cells to fill
  ChafaCanvas* Canvas = nullptr;      // libchafa's forms
  ChafaTermInfo* TermInfo = nullptr;
  // The picture as libchafa takes it, each row a multiple of 4 bytes long (libchafa 1.12
  // misreads others); for pixel graphics padded out to the cells, on black.
  std::vector<uint8_t> Image;
  size_t ImageStride = 0;
};

struct FrameGeometry {
  int PictureWidth = 0, PictureHeight = 0;
  int Columns = 0, Rows = 0;          // the terminal's size in cells
  int CellWidth = 0, CellHeight = 0;  // a cell's size in pixels; 0 when unknown
};

struct FrameStyle {
  Graphics Form = Graphics::Symbols;
  bool DirectColour = false;  // symbols in 24-bit colour, else in the 256 colours
  bool AsciiSymbols = false;  // symbols of ASCII only: the locale's character set has no blocks
  uint32_t KittyId = KittyImageId(0);  // kitty graphics: the id the images carry
};

// environment: the process's, for libchafa's terminal database; nullptr takes the fallback's.
bool SetUpFrameEncoder(FrameEncoder& encoder, const FrameStyle& style,
                       const FrameGeometry& geometry, char** environment);
// rgb: PictureWidth × PictureHeight pixels, 3 bytes each. Pixel graphics append the image's
// bytes to out; symbols fill lines, one string per cell line.
void EncodeFrame(FrameEncoder& encoder, const uint8_t* rgb, std::string& out,
                 std::vector<std::string>& lines);
void DropFrameEncoder(FrameEncoder& encoder);
