#include "host/present/window/window-pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(WindowPixels, DrawLetterboxedRepeatsEachPixelByTheWholeFactorInTheWindowsLayout) {
  // A 2 × 2 picture at twice its size, in the X server's usual layout (blue in the low byte).
  const std::vector<uint8_t> picture = {1, 2, 3, 4, 5, 6, /**/ 7, 8, 9, 10, 11, 12};
  std::vector<uint32_t> window(4 * 4, 0xDEADBEEF);
  DrawLetterboxed(picture.data(), 2, 2, reinterpret_cast<uint8_t*>(window.data()), 4 * 4, 4, 4,
                  PixelLayout{});
  const uint32_t a = 0x010203, b = 0x040506, c = 0x070809, d = 0x0A0B0C;
  EXPECT_EQ(window, (std::vector<uint32_t>{a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d}));
}

TEST(WindowPixels, DrawLetterboxedFillsTheBarsAndTheRowsPaddingNotAtAll) {
  // A 2 × 1 picture in a 3 × 3 window whose rows are 4 pixels apart: the picture takes the
  // 3 × 1 middle row (Letterbox), the columns 0, 0 and 1 of it (x × 2 / 3); the rest is black
  // with the opaque alpha; the fourth pixel of each row is padding and stays as it was.
  const std::vector<uint8_t> picture = {10, 20, 30, /**/ 40, 50, 60};
  std::vector<uint32_t> window(4 * 3, 7);
  PixelLayout layout;
  layout.RedShift = 0;  // red in the low byte, alpha in the high one
  layout.GreenShift = 8;
  layout.BlueShift = 16;
  layout.Fill = 0xFF000000;
  DrawLetterboxed(picture.data(), 2, 1, reinterpret_cast<uint8_t*>(window.data()), 4 * 4, 3, 3,
                  layout);
  const uint32_t k = 0xFF000000, p = 0xFF1E140A, q = 0xFF3C3228;
  EXPECT_EQ(window, (std::vector<uint32_t>{k, k, k, 7, p, p, q, 7, k, k, k, 7}));

  // A window wider than the picture's aspect: bars left and right.
  std::vector<uint32_t> wide(5 * 2, 7);
  DrawLetterboxed(picture.data(), 2, 1, reinterpret_cast<uint8_t*>(wide.data()), 5 * 4, 5, 2,
                  layout);
  // Letterbox(2, 1, 5, 2) is 4 × 2 at column 0: no bar on the left, one column on the right.
  EXPECT_EQ(wide, (std::vector<uint32_t>{p, p, q, q, k, p, p, q, q, k}));
}

TEST(WindowPixels, AShrinkShowsEachPixelsMeanAndLosesNoLine) {
  // A 4 × 1 picture in 2 × 1: each window pixel the rounded mean of two.
  const std::vector<uint8_t> pair = {0, 0, 0, 255, 255, 255, /**/ 10, 20, 30, 11, 21, 31};
  std::vector<uint32_t> two(2, 7);
  DrawPlaced(pair.data(), 4, 1, reinterpret_cast<uint8_t*>(two.data()), 2 * 4, 2, 1,
             ViewRect{0, 0, 2, 1}, PixelLayout{});
  EXPECT_EQ(two, (std::vector<uint32_t>{0x808080, 0x0B151F}));

  // One-pixel white lines every fourth row (then column) of a 512 × 480 picture, shrunk into
  // 450 × 422 (the Letterbox of a window made small): a window pixel covers one or two of the
  // picture's, so each line lights a window row (column) of its own, where the nearest pixel
  // would drop some.
  const int width = 512, height = 480, windowWidth = 450, windowHeight = 422;
  const ViewRect place = Letterbox(width, height, windowWidth, windowHeight);
  for (const bool across : {true, false}) {
    std::vector<uint8_t> lines(static_cast<size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (across ? y % 4 == 2 : x % 4 == 1) {
          std::fill_n(&lines[(static_cast<size_t>(y) * width + x) * 3], 3, uint8_t{255});
        }
      }
    }
    std::vector<uint32_t> window(static_cast<size_t>(windowWidth) * windowHeight);
    DrawPlaced(lines.data(), width, height, reinterpret_cast<uint8_t*>(window.data()),
               windowWidth * 4, windowWidth, windowHeight, place, PixelLayout{});
    int lit = 0;
    const int count = across ? place.Height : place.Width;
    for (int i = 0; i < count; ++i) {
      const int x = place.X + (across ? place.Width / 2 : i);
      const int y = place.Y + (across ? i : place.Height / 2);
      lit += (window[static_cast<size_t>(y) * windowWidth + x] & 0xFF) >= 0x40;
    }
    EXPECT_EQ(lit, across ? height / 4 : width / 4) << (across ? "rows" : "columns");
  }
}

TEST(WindowPixels, DrawPlacedPutsAWholeFactorWhereItIsTold) {
  // A 1 × 1 picture at three times its size in a 4 × 3 window (a window manager's size), black
  // beside it.
  const std::vector<uint8_t> picture = {1, 2, 3};
  std::vector<uint32_t> window(4 * 3, 7);
  DrawPlaced(picture.data(), 1, 1, reinterpret_cast<uint8_t*>(window.data()), 4 * 4, 4, 3,
             WholePlace(1, 1, 4, 3), PixelLayout{});
  const uint32_t a = 0x010203;
  EXPECT_EQ(window, (std::vector<uint32_t>{a, a, a, 0, a, a, a, 0, a, a, a, 0}));
}

}  // namespace
