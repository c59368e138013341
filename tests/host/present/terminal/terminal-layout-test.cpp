#include "host/present/terminal/terminal-layout.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalLayout, FitToCellsKeepsTheAspectOfTheCells) {
  struct Case {
    int width, height, columns, rows, cellWidth, cellHeight;
    CellFit fit;
  } cases[] = {
      // Cells of unknown size count as 1 × 2: two picture lines to a cell line.
      {512, 480, 80, 24, 1, 2, {51, 24, 14, 0}},  // the height decides: 48 pixel lines
      {512, 480, 200, 50, 1, 2, {106, 50, 47, 0}},
      {512, 480, 100, 200, 1, 2, {100, 46, 0, 77}},  // the width decides: 93 lines, one dropped
      {320, 200, 160, 50, 1, 2, {160, 50, 0, 0}},    // exactly the terminal
      // Cells of a known size: 8 × 16 pixels is the same aspect; 10 × 10 square cells.
      {512, 480, 80, 24, 8, 16, {51, 24, 14, 0}},
      {512, 480, 80, 24, 10, 10, {25, 24, 27, 0}},
      {512, 480, 1, 1, 1, 2, {1, 1, 0, 0}},  // at least one cell
      {512, 480, 0, 24, 1, 2, {0, 0, 0, 0}},
      {0, 480, 80, 24, 1, 2, {0, 0, 0, 0}},
      {512, 480, 80, 24, 0, 2, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const CellFit got = FitToCells(c.width, c.height, c.columns, c.rows, c.cellWidth, c.cellHeight);
    const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                             " cells of " + std::to_string(c.cellWidth) + "x" +
                             std::to_string(c.cellHeight);
    EXPECT_EQ(got.Columns, c.fit.Columns) << what;
    EXPECT_EQ(got.Rows, c.fit.Rows) << what;
    EXPECT_EQ(got.Left, c.fit.Left) << what;
    EXPECT_EQ(got.Top, c.fit.Top) << what;
  }
}

TEST(TerminalLayout, FitPixelsShowsThePictureAtItsOwnSizeWhereItFits) {
  // 120 × 50 cells of 9 × 20 pixels: 1080 × 980 usable above the last line. The 512 × 480
  // picture takes 57 × 24 cells (513 × 480 pixels), padded by one column of pixels, not scaled.
  const PixelFit fit = FitPixels(512, 480, 120, 50, 9, 20);
  EXPECT_EQ(fit.Cells.Columns, 57);
  EXPECT_EQ(fit.Cells.Rows, 24);
  EXPECT_EQ(fit.Cells.Left, 31);
  EXPECT_EQ(fit.Cells.Top, 12);
  EXPECT_EQ(fit.ImageWidth, 57 * 9);
  EXPECT_EQ(fit.ImageHeight, 24 * 20);
  EXPECT_EQ(fit.PictureX, 0);
  EXPECT_EQ(fit.PictureY, 0);

  // Never enlarged, however large the terminal; the padding centres the picture in its cells.
  const PixelFit big = FitPixels(320, 200, 300, 100, 7, 15);
  EXPECT_EQ(big.Cells.Columns, 46);  // 322 pixels
  EXPECT_EQ(big.Cells.Rows, 14);     // 210 pixels
  EXPECT_EQ(big.ImageWidth, 322);
  EXPECT_EQ(big.ImageHeight, 210);
  EXPECT_EQ(big.PictureX, 1);
  EXPECT_EQ(big.PictureY, 5);

  // Sixels in six-pixel bands: 37 cells of 13 are 481 pixels, 480 in bands: the picture's own
  // height, so no more cells.
  const PixelFit sixels = FitPixels(512, 480, 120, 50, 6, 13, 6);
  EXPECT_EQ(sixels.Cells.Rows, 37);
  EXPECT_EQ(sixels.ImageHeight, 480);
  EXPECT_EQ(sixels.PictureY, 0);
  // 200 lines in cells of 17: 12 cells are 204, in bands 204; 11 would be 187 (186).
  const PixelFit bands = FitPixels(320, 200, 100, 40, 8, 17, 6);
  EXPECT_EQ(bands.Cells.Rows, 12);
  EXPECT_EQ(bands.ImageHeight, 204);
  // Cells of 10: 20 cells are 200 pixels but 198 in bands, so one more cell: 210, in bands 210.
  const PixelFit more = FitPixels(320, 200, 100, 40, 8, 10, 6);
  EXPECT_EQ(more.Cells.Rows, 21);
  EXPECT_EQ(more.ImageHeight, 210);
  EXPECT_EQ(more.PictureY, 5);
}

TEST(TerminalLayout, FitPixelsShrinksToTheRoomAboveTheLastLine) {
  struct Case {
    int columns, rows, cellWidth, cellHeight;
    int cellColumns, cellRows, imageWidth, imageHeight;
  } cases[] = {
      // 80 × 24 cells of 10 × 20: 800 × 460 usable, the height decides: 490 × 460 shown in
      // 49 × 23 cells; the image keeps the picture's scale on both axes.
      {80, 24, 10, 20, 49, 23, 512, 480},
      // A narrow terminal: 40 columns of 8 = 320 pixels, 300 lines shown in 15 cell lines.
      {40, 50, 8, 20, 40, 15, 512, 480},
      {1, 2, 10, 20, 1, 1, 512, 1067},  // one cell: the image padded above and below
  };
  for (const Case& c : cases) {
    const PixelFit fit = FitPixels(512, 480, c.columns, c.rows, c.cellWidth, c.cellHeight);
    EXPECT_EQ(fit.Cells.Columns, c.cellColumns) << c.columns << "x" << c.rows;
    EXPECT_EQ(fit.Cells.Rows, c.cellRows) << c.columns << "x" << c.rows;
    EXPECT_EQ(fit.ImageWidth, c.imageWidth) << c.columns << "x" << c.rows;
    EXPECT_EQ(fit.ImageHeight, c.imageHeight) << c.columns << "x" << c.rows;
    EXPECT_LE(fit.Cells.Top + fit.Cells.Rows, c.rows - 1) << "the last line stays free";
  }
  // No room at all: one line only, or no cells.
  EXPECT_EQ(FitPixels(512, 480, 80, 1, 10, 20).Cells.Columns, 0);
  EXPECT_EQ(FitPixels(512, 480, 0, 24, 10, 20).Cells.Columns, 0);
}

}  // namespace
