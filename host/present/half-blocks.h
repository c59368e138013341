// A picture as a terminal's 24-bit colour half-block characters. Pure: it builds the bytes and
// writes nothing.
//
//   CellPicture        Columns × 2·Rows pixels, two to a cell
//   EncodeHalfBlocks   the bytes that change a terminal showing one cell picture into another
//
// Each cell is the upper half block U+2580 with the cell's upper pixel as foreground colour
// (SGR 38;2;r;g;b) and its lower pixel as background (SGR 48;2;r;g;b). Only cells that differ
// from the picture shown before are written: the cursor moves (CUP) to the first of each run of
// changed cells, and a colour is set only when it differs from the one in force.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CellPicture {
  int Columns = 0;
  int Rows = 0;              // cell lines; the picture is 2 × Rows pixels tall
  std::vector<uint8_t> Rgb;  // Columns × 2·Rows pixels, 3 bytes each, rows top to bottom
};

// Appends to out what turns the cells that show before into now, with now's top-left cell at
// the terminal's line top and column left (counted from 1). A before of another size counts as
// nothing shown: every cell is written. The colours in force at the end stay set.
void EncodeHalfBlocks(const CellPicture& now, const CellPicture& before, int top, int left,
                      std::string& out);
