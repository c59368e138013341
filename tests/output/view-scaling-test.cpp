#include "host/present/view-scaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ViewScaling, WholeScaleIsTheLargestFactorThatFitsAndAtLeastOne) {
  struct Case {
    int width, height, roomWidth, roomHeight, scale;
  } cases[] = {
      {512, 480, 1264, 976, 2},   // the board's picture on a 1280 × 1024 screen
      {512, 480, 1904, 1032, 2},  // on 1920 × 1080: the height decides
      {640, 480, 1904, 1032, 2}, {320, 200, 1904, 1032, 5},  // the VGA's picture
      {512, 480, 1023, 959, 1},                              // one pixel short of twice
      {512, 480, 300, 200, 1},  // a room smaller than the picture still gives 1
      {512, 480, -16, -48, 1},   {0, 0, 1000, 1000, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeScale(c.width, c.height, c.roomWidth, c.roomHeight), c.scale)
        << c.width << "x" << c.height << " in " << c.roomWidth << "x" << c.roomHeight;
  }
}

TEST(ViewScaling, LetterboxKeepsTheAspectAndCentres) {
  struct Case {
    int width, height, windowWidth, windowHeight;
    ViewRect place;
  } cases[] = {
      {512, 480, 1024, 960, {0, 0, 1024, 960}},   // a whole factor fills the window
      {512, 480, 1200, 960, {88, 0, 1024, 960}},  // bars left and right
      {640, 480, 800, 800, {0, 100, 800, 600}},   // bars above and below
      {512, 480, 1000, 2000, {0, 531, 1000, 937}},
      {512, 480, 300, 300, {0, 9, 300, 281}},  // smaller than the picture
      {512, 480, 1, 1, {0, 0, 1, 1}},          // never empty
      {512, 480, 0, 100, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ViewRect got = Letterbox(c.width, c.height, c.windowWidth, c.windowHeight);
    EXPECT_EQ(got.X, c.place.X) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Y, c.place.Y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Width, c.place.Width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Height, c.place.Height) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(ViewScaling, FitToCellsCountsTwoPixelsToACell) {
  struct Case {
    int width, height, columns, rows;
    CellFit fit;
  } cases[] = {
      {512, 480, 80, 24, {51, 24, 14, 0}},  // the height decides: 48 pixel lines
      {512, 480, 200, 50, {106, 50, 47, 0}},
      {512, 480, 100, 200, {100, 46, 0, 77}},  // the width decides: 93 lines, one dropped
      {320, 200, 160, 50, {160, 50, 0, 0}},    // exactly the terminal
      {512, 480, 1, 1, {1, 1, 0, 0}},          // at least one cell
      {512, 480, 0, 24, {0, 0, 0, 0}},
      {0, 480, 80, 24, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const CellFit got = FitToCells(c.width, c.height, c.columns, c.rows);
    EXPECT_EQ(got.Columns, c.fit.Columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.Rows, c.fit.Rows) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.Left, c.fit.Left) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.Top, c.fit.Top) << c.columns << "x" << c.rows;
  }
}

TEST(ViewScaling, ShrinkSpansCoverTheAxisOnce) {
  struct Case {
    int from, to;
    std::vector<int> starts;
  } cases[] = {
      {6, 3, {0, 2, 4, 6}},       {5, 2, {0, 2, 5}},  // the last span takes the remainder
      {2, 5, {0, 0, 0, 1, 1, 2}},                     // enlarging: pixels 0, 0, 0, 1, 1
      {4, 4, {0, 1, 2, 3, 4}},    {7, 0, {0}},
  };
  for (const Case& c : cases) {
    std::vector<int> starts = {99, 99};
    ShrinkSpans(c.from, c.to, starts);
    EXPECT_EQ(starts, c.starts) << c.from << " to " << c.to;
  }
}

TEST(ViewScaling, ShrinkRgbTakesTheRoundedMeanOfEachBlock) {
  // A 4 × 2 picture to 2 × 1: each shown pixel is the mean of a 2 × 2 block.
  const std::vector<uint8_t> source = {
      0, 10, 255, 1, 10, 255, /**/ 9, 0, 100, 10, 0, 101,  //
      0, 10, 255, 0, 11, 255, /**/ 9, 0, 100, 10, 0, 100,  //
  };
  std::vector<int> xStarts, yStarts;
  ShrinkSpans(4, 2, xStarts);
  ShrinkSpans(2, 1, yStarts);
  std::vector<uint8_t> shown(2 * 3);
  ShrinkRgb(source.data(), 4, xStarts, yStarts, shown.data());
  // 1/4 rounds down, 1/2 and 3/4 round up.
  EXPECT_EQ(shown, (std::vector<uint8_t>{0, 10, 255, 10, 0, 100}));

  // Enlarging repeats the nearest pixel.
  ShrinkSpans(2, 4, xStarts);
  ShrinkSpans(2, 2, yStarts);
  const std::vector<uint8_t> pair = {1, 2, 3, 4, 5, 6, /**/ 7, 8, 9, 10, 11, 12};
  std::vector<uint8_t> wide(4 * 2 * 3);
  ShrinkRgb(pair.data(), 2, xStarts, yStarts, wide.data());
  EXPECT_EQ(wide, (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4,  5,  6,  4,  5,  6,  //
                                        7, 8, 9, 7, 8, 9, 10, 11, 12, 10, 11, 12}));
}

}  // namespace
