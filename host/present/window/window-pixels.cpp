/*
 * Paints a whole window buffer row by row: bars in the fill colour, and between them the picture,
 * enlarged or reduced by picking the nearest source pixel. Letterbox decides the rectangle, a
 * table made once gives the source column for each x, and repeated rows are copied.
 */
#include "host/present/window/window-pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "host/present/window/view-scaling.h"

void DrawLetterboxed(const uint8_t* rgb, int pictureWidth, int pictureHeight, uint8_t* pixels,
                     int pitch, int windowWidth, int windowHeight, const PixelLayout& layout) {
  if (windowWidth <= 0 || windowHeight <= 0) return;
  // A picture without pixels gives an empty rectangle, so every row below counts as a bar and rgb
  // is not read.
  const ViewRect place = Letterbox(pictureWidth, pictureHeight, windowWidth, windowHeight);
  const uint32_t black = layout.Fill;
  // The picture's byte offset of each column of the rectangle.
  std::vector<int> columns(static_cast<size_t>(place.Width));
  for (int x = 0; x < place.Width; ++x) {
    // A picture 2 pixels wide shown 4 wide gets the offsets 0, 0, 3, 3.
    columns[x] = static_cast<int>(int64_t{x} * pictureWidth / place.Width) * 3;
  }
  int lastRow = -1;  // the picture row that the window row above shows, or -1
  for (int y = 0; y < windowHeight; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    if (y < place.Y || y >= place.Y + place.Height) {
      std::fill(out, out + windowWidth, black);
      lastRow = -1;
      continue;
    }
    const int row = static_cast<int>(int64_t{y - place.Y} * pictureHeight / place.Height);
    if (row == lastRow) {
      // The row above already holds the same picture row with its side bars, so copying it saves
      // packing the pixels again.
      std::memcpy(out, pixels + static_cast<ptrdiff_t>(y - 1) * pitch,
                  static_cast<size_t>(windowWidth) * 4);
      continue;
    }
    lastRow = row;
    const uint8_t* line = rgb + static_cast<size_t>(row) * pictureWidth * 3;
    std::fill(out, out + place.X, black);
    uint32_t* at = out + place.X;
    for (int x = 0; x < place.Width; ++x) {
      const uint8_t* pixel = line + columns[x];
      // Fill is set in picture pixels too, so that their remaining bits match those of the bars.
      at[x] = uint32_t{pixel[0]} << layout.RedShift | uint32_t{pixel[1]} << layout.GreenShift |
              uint32_t{pixel[2]} << layout.BlueShift | layout.Fill;
    }
    std::fill(at + place.Width, out + windowWidth, black);
  }
}
