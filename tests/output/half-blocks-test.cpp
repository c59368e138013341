#include "host/present/half-blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pixels row by row, 3 bytes each.
CellPicture Picture(int columns, int rows, std::vector<uint8_t> rgb) {
  CellPicture picture;
  picture.Columns = columns;
  picture.Rows = rows;
  picture.Rgb = std::move(rgb);
  return picture;
}

// A 2 × 4 picture: two lines of two cells.
const CellPicture kTwoByFour = Picture(2, 2,
                                       {
                                           255, 0, 0,   /**/ 255, 0,   0,   // upper halves, line 1
                                           0,   0, 255, /**/ 0,   255, 0,   // lower halves, line 1
                                           1,   2, 3,   /**/ 1,   2,   3,   // upper halves, line 2
                                           1,   2, 3,   /**/ 10,  20,  30,  // lower halves, line 2
                                       });

TEST(HalfBlocks, APictureWithNothingBeforeWritesEveryCell) {
  std::string out;
  EncodeHalfBlocks(kTwoByFour, CellPicture(), 1, 1, out);
  EXPECT_EQ(out,
            "\x1b[1;1H"
            "\x1b[38;2;255;0;0;48;2;0;0;255m\xE2\x96\x80"
            "\x1b[48;2;0;255;0m\xE2\x96\x80"  // same upper colour: only the lower one is set
            "\x1b[2;1H"
            "\x1b[38;2;1;2;3;48;2;1;2;3m\xE2\x96\x80"
            "\x1b[48;2;10;20;30m\xE2\x96\x80");
}

TEST(HalfBlocks, OnlyChangedCellsAreWrittenWhereThePictureStands) {
  CellPicture now = kTwoByFour;
  now.Rgb[3 * 7 + 0] = 0;  // the last pixel, lower half of line 2, column 2
  now.Rgb[3 * 7 + 1] = 0;
  now.Rgb[3 * 7 + 2] = 0;
  std::string out;
  EncodeHalfBlocks(now, kTwoByFour, 5, 10, out);
  // The colours in force are not known at the start of an update: both are set.
  EXPECT_EQ(out, "\x1b[6;11H\x1b[38;2;1;2;3;48;2;0;0;0m\xE2\x96\x80");

  out.clear();
  EncodeHalfBlocks(kTwoByFour, kTwoByFour, 1, 1, out);
  EXPECT_EQ(out, "");
}

TEST(HalfBlocks, AnUnchangedCellBetweenChangedOnesMovesTheCursorOnAgain) {
  const CellPicture before = Picture(3, 1, std::vector<uint8_t>(3 * 2 * 3, 0));
  CellPicture now = before;
  now.Rgb[0] = 7;      // column 1, upper half
  now.Rgb[9 + 6] = 7;  // column 3, lower half
  std::string out;
  EncodeHalfBlocks(now, before, 1, 1, out);
  EXPECT_EQ(out,
            "\x1b[1;1H\x1b[38;2;7;0;0;48;2;0;0;0m\xE2\x96\x80"
            "\x1b[1;3H\x1b[38;2;0;0;0;48;2;7;0;0m\xE2\x96\x80");
}

TEST(HalfBlocks, APictureOfAnotherSizeIsWrittenWhole) {
  const CellPicture small = Picture(1, 1, {255, 0, 0, 0, 0, 255});
  std::string out;
  EncodeHalfBlocks(small, kTwoByFour, 1, 1, out);
  EXPECT_EQ(out, "\x1b[1;1H\x1b[38;2;255;0;0;48;2;0;0;255m\xE2\x96\x80");
}

}  // namespace
