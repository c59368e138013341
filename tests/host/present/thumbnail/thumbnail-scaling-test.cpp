/*
 * Checks the three steps that turn a screen into a thumbnail: fitting a size into a square,
 * cutting a window out of the screen's pixels, and shrinking a picture by area averaging. Gradient
 * supplies the input pictures for the cutting and averaging tests. Results are compared with
 * hand-worked numbers, with the source pixels themselves, or with AreaMean, which gives the mean
 * as a double. Pixels lie row by row, three bytes each, so channel k of (x, y) is at (y * width +
 * x) * 3 + k.
 */
#include "host/present/thumbnail/thumbnail-scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/area-mean.h"

namespace {

// The products wrap at 256 on the cast to uint8_t, so neighbours can jump: red along row 0 runs 0,
// 37, 74 and falls from 222 to 3 between x = 6 and x = 7. The three channels follow different
// formulas, so a swapped channel, row or column shows up as a wrong value.
RgbPicture Gradient(int width, int height) {
  RgbPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.Rgb.push_back(uint8_t(x * 37 + y * 11));
      picture.Rgb.push_back(uint8_t((x ^ y) * 53));
      picture.Rgb.push_back(uint8_t(y * 29 + 7));
    }
  }
  return picture;
}

TEST(ThumbnailScaling, FitKeepsTheAspectAndNeverEnlarges) {
  struct Case {
    int width, height, size, fitWidth, fitHeight;
  } cases[] = {
      {512, 480, 128, 128, 120}, {320, 200, 128, 128, 80},   {200, 320, 128, 80, 128},
      {512, 480, 256, 256, 240}, {320, 200, 100, 100, 63},    // 62.5 rounds up
      {300, 200, 100, 100, 67},                               // 66.7
      {512, 480, 512, 512, 480}, {512, 480, 1024, 512, 480},  // never enlarged
      {100, 50, 100, 100, 50},   {1000, 1, 10, 10, 1},        // never 0
      {1, 1000, 10, 1, 10},      {0, 480, 128, 0, 0},        {512, 480, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // No expected size is negative, so an output left unset fails even where 0 is wanted.
    int width = -1, height = -1;
    ThumbnailFit(c.width, c.height, c.size, width, height);
    EXPECT_EQ(width, c.fitWidth) << c.width << "x" << c.height << " in " << c.size;
    EXPECT_EQ(height, c.fitHeight) << c.width << "x" << c.height << " in " << c.size;
  }
}

TEST(ThumbnailScaling, RectIsTheWindowClippedToTheScreen) {
  const RgbPicture screen = Gradient(20, 10);
  // The second row of fields is the part expected after clipping: 10 x 10 at (15, 8) on the 20 x
  // 10 screen keeps 5 columns and 2 rows. When nothing is left, both sizes are 0, and left and top
  // are not read.
  struct Case {
    int x, y, width, height;
    int left, top, keptWidth, keptHeight;
  } cases[] = {
      {3, 2, 5, 4, 3, 2, 5, 4},           {0, 0, 20, 10, 0, 0, 20, 10},
      {15, 8, 10, 10, 15, 8, 5, 2},  // an MTV picture larger than the screen
      {0, 0, 65535, 65535, 0, 0, 20, 10}, {20, 0, 5, 5, 0, 0, 0, 0},  // beside the screen
      {4, 4, 0, 3, 0, 0, 0, 0},                                       // no columns
  };
  for (const Case& c : cases) {
    const RgbPicture part =
        ThumbnailRect(screen.Rgb.data(), screen.Width, screen.Height, c.x, c.y, c.width, c.height);
    const std::string where = std::to_string(c.x) + "," + std::to_string(c.y);
    // The sizes are asserted before the pixel loops, which would otherwise index past the end of a
    // shorter buffer.
    ASSERT_EQ(part.Width, c.keptWidth) << where;
    ASSERT_EQ(part.Height, c.keptHeight) << where;
    ASSERT_EQ(part.Rgb.size(), size_t(part.Width) * part.Height * 3) << where;
    for (int y = 0; y < part.Height; ++y) {
      for (int x = 0; x < part.Width; ++x) {
        for (int k = 0; k < 3; ++k) {
          ASSERT_EQ(part.Rgb[(size_t(y) * part.Width + x) * 3 + k],
                    screen.Rgb[(size_t(c.top + y) * screen.Width + c.left + x) * 3 + k])
              << where << " pixel " << x << "," << y;
        }
      }
    }
  }
}

// Whole factors, fractions of pixels at the edges, one axis alone, a picture kept at its size:
// every channel within rounding of the exact mean.
TEST(ThumbnailScaling, AreaFilterGivesTheMeanUnderEachPixel) {
  struct Case {
    int width, height, toWidth, toHeight;
  } cases[] = {
      {8, 6, 4, 3},     {7, 5, 3, 2},        {10, 3, 3, 3},      {5, 9, 5, 4},
      {11, 13, 11, 13}, {320, 200, 128, 80}, {512, 480, 77, 72}, {9, 9, 1, 1},
  };
  for (const Case& c : cases) {
    const RgbPicture picture = Gradient(c.width, c.height);
    const RgbPicture scaled = ScaleDownArea(picture, c.toWidth, c.toHeight);
    ASSERT_EQ(scaled.Width, c.toWidth);
    ASSERT_EQ(scaled.Height, c.toHeight);
    for (int y = 0; y < c.toHeight; ++y) {
      for (int x = 0; x < c.toWidth; ++x) {
        for (int k = 0; k < 3; ++k) {
          // The lambda reads channel k of a source pixel; from 7 columns to 3, each target pixel
          // covers 7/3 source columns, so some count only in part.
          const double want = AreaMean(
              picture.Width, picture.Height, c.toWidth, c.toHeight, x, y, [&](int px, int py) {
                return picture.Rgb[(size_t(py) * picture.Width + px) * 3 + k];
              });
          const int got = scaled.Rgb[(size_t(y) * c.toWidth + x) * 3 + k];
          // Rounding to the nearest whole number moves a value by at most 0.5; the 1e-9 absorbs
          // floating-point error in the mean.
          ASSERT_LE(std::abs(got - want), 0.5 + 1e-9)
              << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << " pixel "
              << x << "," << y << " channel " << k;
        }
      }
    }
  }
  // The picture's own size copies it.
  const RgbPicture picture = Gradient(13, 7);
  // Equality here is stricter than the half step allowed above.
  EXPECT_EQ(ScaleDownArea(picture, 13, 7).Rgb, picture.Rgb);
}

TEST(ThumbnailScaling, AreaFilterOfTwoPixelsIsTheirRoundedMean) {
  // The pixels are (0, 255, 10) and (1, 0, 13), so the third mean, 11.5, is a half too and becomes
  // 12.
  const RgbPicture picture{2, 1, {0, 255, 10, 1, 0, 13}};
  const RgbPicture scaled = ScaleDownArea(picture, 1, 1);
  EXPECT_EQ(scaled.Rgb, (std::vector<uint8_t>{1, 128, 12}));  // 0.5 and 127.5 round up
  // Asked for more than the picture has: never enlarged.
  EXPECT_EQ(ScaleDownArea(picture, 4, 3).Width, 2);
  // A width of 0 gives a picture of width 0.
  EXPECT_EQ(ScaleDownArea(picture, 0, 3).Width, 0);
}

}  // namespace
