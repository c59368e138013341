/*
 * Fits a picture into a window or a grid of terminal cells with integer arithmetic, and resamples
 * its pixels with a box filter. FitToCells reuses Letterbox on a grid of two pixels per cell line.
 * For resampling, ShrinkSpans runs once per axis and ShrinkRgb takes both lists, whose extra last
 * entry closes the final span. Nothing is kept between calls.
 */
#include "host/present/view-scaling.h"

#include <algorithm>

int WholeScale(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  return std::max(1, std::min(roomWidth / pictureWidth, roomHeight / pictureHeight));
}

ViewRect Letterbox(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  ViewRect rect;
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
    return rect;
  }
  // Compare windowWidth / pictureWidth with windowHeight / pictureHeight without division.
  const int64_t acrossFit = int64_t{windowWidth} * pictureHeight;
  const int64_t downFit = int64_t{windowHeight} * pictureWidth;
  if (acrossFit <= downFit) {
    // The width is the tighter side. For 320 × 200 in 800 × 600 the products are 160000 and
    // 192000, so the height is 160000 / 320 = 500 and Y becomes 50.
    rect.Width = windowWidth;
    rect.Height = static_cast<int>(acrossFit / pictureWidth);
  } else {
    rect.Height = windowHeight;
    rect.Width = static_cast<int>(downFit / pictureHeight);
  }
  // Rounding down can reach 0 for extreme aspects: 1000 × 1 in 100 × 100 gives a height of 100 /
  // 1000 = 0, raised here to 1.
  rect.Width = std::max(1, rect.Width);
  rect.Height = std::max(1, rect.Height);
  rect.X = (windowWidth - rect.Width) / 2;
  rect.Y = (windowHeight - rect.Height) / 2;
  return rect;
}

CellFit FitToCells(int pictureWidth, int pictureHeight, int columns, int rows) {
  CellFit fit;
  if (pictureWidth <= 0 || pictureHeight <= 0 || columns <= 0 || rows <= 0) return fit;
  const ViewRect pixels = Letterbox(pictureWidth, pictureHeight, columns, 2 * rows);
  fit.Columns = pixels.Width;
  // An odd pixel height loses its last half line; a height of 1 would give no line at all without
  // the max.
  fit.Rows = std::max(1, pixels.Height / 2);
  fit.Left = (columns - fit.Columns) / 2;
  fit.Top = (rows - fit.Rows) / 2;
  return fit;
}

void ShrinkSpans(int from, int to, std::vector<int>& starts) {
  starts.resize(static_cast<size_t>(std::max(0, to)) + 1);
  for (int i = 0; i <= to; ++i) {
    // 5 pixels shown as 3 give starts 0, 1, 3, 5, so spans of 1, 2 and 2. When to is 0 the single
    // entry is 0, which avoids the division.
    starts[static_cast<size_t>(i)] = to > 0 ? static_cast<int>(int64_t{i} * from / to) : 0;
  }
}

void ShrinkRgb(const uint8_t* source, int sourceWidth, const std::vector<int>& xStarts,
               const std::vector<int>& yStarts, uint8_t* shown) {
  const size_t shownWidth = xStarts.empty() ? 0 : xStarts.size() - 1;
  const size_t shownHeight = yStarts.empty() ? 0 : yStarts.size() - 1;
  const size_t sourceStride = static_cast<size_t>(sourceWidth) * 3;
  for (size_t y = 0; y < shownHeight; ++y) {
    const int top = yStarts[y];
    // Equal neighbouring starts, as in 0, 0, 1, 1, 2 when 2 pixels become 4, still yield one row,
    // so count below is never 0.
    const int bottom = std::max(yStarts[y + 1], top + 1);
    for (size_t x = 0; x < shownWidth; ++x) {
      const int left = xStarts[x];
      const int right = std::max(xStarts[x + 1], left + 1);
      uint32_t red = 0, green = 0, blue = 0;
      for (int row = top; row < bottom; ++row) {
        const uint8_t* pixel = source + static_cast<size_t>(row) * sourceStride + left * 3;
        for (int column = left; column < right; ++column, pixel += 3) {
          red += pixel[0];
          green += pixel[1];
          blue += pixel[2];
        }
      }
      const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
      // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2.
      shown[0] = static_cast<uint8_t>((red + count / 2) / count);
      shown[1] = static_cast<uint8_t>((green + count / 2) / count);
      shown[2] = static_cast<uint8_t>((blue + count / 2) / count);
      shown += 3;
    }
  }
}
