#include "host/present/window/window-pixels.h"

#include <gtest/gtest.h>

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

}  // namespace
