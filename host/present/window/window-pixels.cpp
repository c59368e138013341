#include "host/present/window/window-pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {
// The picture's pixels that each of a rectangle's count pixels shows along one direction:
// from begin[i] up to end[i] (exclusive), at least one. Enlarged: the nearest pixel; shrunk:
// every picture pixel in exactly one span.
struct Spans {
  std::vector<int> begin, end;
};

Spans SpansOf(int picture, int count) {
  Spans spans;
  spans.begin.resize(static_cast<size_t>(count));
  spans.end.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    spans.begin[i] = static_cast<int>(int64_t{i} * picture / count);
    spans.end[i] =
        count >= picture ? spans.begin[i] + 1 : static_cast<int>(int64_t{i + 1} * picture / count);
  }
  return spans;
}

uint32_t Pixel(uint32_t red, uint32_t green, uint32_t blue, const PixelLayout& layout) {
  return red << layout.RedShift | green << layout.GreenShift | blue << layout.BlueShift |
         layout.Fill;
}
}  // namespace

void DrawPlaced(const uint8_t* rgb, int pictureWidth, int pictureHeight, uint8_t* pixels, int pitch,
                int windowWidth, int windowHeight, const ViewRect& given,
                const PixelLayout& layout) {
  if (windowWidth <= 0 || windowHeight <= 0) return;
  ViewRect place = given;
  place.X = std::clamp(place.X, 0, windowWidth);
  place.Y = std::clamp(place.Y, 0, windowHeight);
  place.Width = std::clamp(place.Width, 0, windowWidth - place.X);
  place.Height = std::clamp(place.Height, 0, windowHeight - place.Y);
  if (pictureWidth <= 0 || pictureHeight <= 0) place.Width = place.Height = 0;
  const uint32_t black = layout.Fill;
  const bool shrunk = place.Width < pictureWidth || place.Height < pictureHeight;
  const Spans columns = SpansOf(pictureWidth, std::max(1, place.Width));
  const Spans rows = SpansOf(pictureHeight, std::max(1, place.Height));
  std::vector<uint64_t> sums(shrunk ? static_cast<size_t>(place.Width) * 3 : 0);
  int lastRow = -1;  // the picture row that the window row above shows, or -1
  for (int y = 0; y < windowHeight; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    if (y < place.Y || y >= place.Y + place.Height || place.Width == 0) {
      std::fill(out, out + windowWidth, black);
      lastRow = -1;
      continue;
    }
    const int top = rows.begin[y - place.Y], bottom = rows.end[y - place.Y];
    if (top == lastRow && !shrunk) {
      std::memcpy(out, pixels + static_cast<ptrdiff_t>(y - 1) * pitch,
                  static_cast<size_t>(windowWidth) * 4);
      continue;
    }
    lastRow = top;
    std::fill(out, out + place.X, black);
    uint32_t* at = out + place.X;
    if (!shrunk) {
      const uint8_t* line = rgb + static_cast<size_t>(top) * pictureWidth * 3;
      for (int x = 0; x < place.Width; ++x) {
        const uint8_t* pixel = line + static_cast<size_t>(columns.begin[x]) * 3;
        at[x] = Pixel(pixel[0], pixel[1], pixel[2], layout);
      }
    } else {
      // The mean of the box of picture pixels behind each window pixel, rounded.
      std::fill(sums.begin(), sums.end(), 0);
      for (int row = top; row < bottom; ++row) {
        const uint8_t* line = rgb + static_cast<size_t>(row) * pictureWidth * 3;
        for (int x = 0; x < place.Width; ++x) {
          uint64_t* sum = &sums[static_cast<size_t>(x) * 3];
          for (int column = columns.begin[x]; column < columns.end[x]; ++column) {
            const uint8_t* pixel = line + static_cast<size_t>(column) * 3;
            sum[0] += pixel[0];
            sum[1] += pixel[1];
            sum[2] += pixel[2];
          }
        }
      }
      for (int x = 0; x < place.Width; ++x) {
        const uint64_t count = static_cast<uint64_t>(bottom - top) *
                               static_cast<uint64_t>(columns.end[x] - columns.begin[x]);
        const uint64_t* sum = &sums[static_cast<size_t>(x) * 3];
        const auto mean = [&](int channel) {
          return static_cast<uint32_t>((sum[channel] + count / 2) / count);
        };
        at[x] = Pixel(mean(0), mean(1), mean(2), layout);
      }
    }
    std::fill(at + place.Width, out + windowWidth, black);
  }
}

void DrawLetterboxed(const uint8_t* rgb, int pictureWidth, int pictureHeight, uint8_t* pixels,
                     int pitch, int windowWidth, int windowHeight, const PixelLayout& layout) {
  DrawPlaced(rgb, pictureWidth, pictureHeight, pixels, pitch, windowWidth, windowHeight,
             Letterbox(pictureWidth, pictureHeight, windowWidth, windowHeight), layout);
}
