#include "host/present/thumbnail/thumbnail-scaling.h"

#include <algorithm>
#include <cstddef>

RgbPicture ThumbnailRect(const uint8_t* screenRgb, int screenWidth, int screenHeight, int x, int y,
                         int width, int height) {
  RgbPicture part;
  const int left = std::clamp(x, 0, screenWidth);
  const int top = std::clamp(y, 0, screenHeight);
  const int right =
      static_cast<int>(std::clamp(int64_t{x} + width, int64_t{left}, int64_t{screenWidth}));
  const int bottom =
      static_cast<int>(std::clamp(int64_t{y} + height, int64_t{top}, int64_t{screenHeight}));
  if (right <= left || bottom <= top) return part;
  part.Width = right - left;
  part.Height = bottom - top;
  part.Rgb.resize(size_t(part.Width) * part.Height * 3);
  for (int row = 0; row < part.Height; ++row) {
    const uint8_t* from = screenRgb + (size_t(top + row) * screenWidth + left) * 3;
    std::copy(from, from + size_t(part.Width) * 3, part.Rgb.begin() + size_t(row) * part.Width * 3);
  }
  return part;
}

void ThumbnailFit(int width, int height, int size, int& fitWidth, int& fitHeight) {
  fitWidth = fitHeight = 0;
  if (width <= 0 || height <= 0 || size <= 0) return;
  if (width <= size && height <= size) {
    fitWidth = width;
    fitHeight = height;
  } else if (width >= height) {
    fitWidth = size;
    // The other side rounded to the nearest pixel, and never 0.
    fitHeight = static_cast<int>((int64_t{height} * size * 2 + width) / (int64_t{width} * 2));
  } else {
    fitHeight = size;
    fitWidth = static_cast<int>((int64_t{width} * size * 2 + height) / (int64_t{height} * 2));
  }
  fitWidth = std::max(1, fitWidth);
  fitHeight = std::max(1, fitHeight);
}

namespace {
// How much of each source index along one axis each output index covers, in units of 1/outs of
// a source pixel: output i spans [i × ins, (i + 1) × ins) in those units, source j spans
// [j × outs, (j + 1) × outs). Whole numbers throughout, so the filter is exact.
struct Span {
  int First = 0;                // first source index under the output index
  std::vector<int64_t> Weight;  // the cover of First, First + 1, ...
};

std::vector<Span> Spans(int ins, int outs) {
  std::vector<Span> spans(outs);
  for (int i = 0; i < outs; ++i) {
    const int64_t begin = int64_t{i} * ins;
    const int64_t end = begin + ins;
    Span& span = spans[i];
    span.First = static_cast<int>(begin / outs);
    for (int64_t j = span.First; j * outs < end; ++j) {
      const int64_t from = std::max(begin, j * outs);
      const int64_t to = std::min(end, (j + 1) * outs);
      span.Weight.push_back(to - from);
    }
  }
  return spans;
}
}  // namespace

RgbPicture ScaleDownArea(const RgbPicture& picture, int width, int height) {
  RgbPicture out;
  if (picture.Width <= 0 || picture.Height <= 0 || width <= 0 || height <= 0) return out;
  width = std::min(width, picture.Width);
  height = std::min(height, picture.Height);
  out.Width = width;
  out.Height = height;
  out.Rgb.resize(size_t(width) * height * 3);
  const std::vector<Span> across = Spans(picture.Width, width);
  const std::vector<Span> down = Spans(picture.Height, height);
  // Each output pixel's weights add up to picture.Width × picture.Height; at most 65535 × 65535
  // × 255 in a sum, well inside 64 bits.
  const int64_t total = int64_t{picture.Width} * picture.Height;
  std::vector<int64_t> rowSums(size_t(picture.Width) * 3);
  for (int oy = 0; oy < height; ++oy) {
    // The rows under this output row, weighted, summed per column.
    std::fill(rowSums.begin(), rowSums.end(), 0);
    const Span& rows = down[oy];
    for (size_t k = 0; k < rows.Weight.size(); ++k) {
      const uint8_t* row = picture.Rgb.data() + size_t(rows.First + k) * picture.Width * 3;
      const int64_t w = rows.Weight[k];
      for (size_t c = 0; c < rowSums.size(); ++c) rowSums[c] += w * row[c];
    }
    for (int ox = 0; ox < width; ++ox) {
      const Span& columns = across[ox];
      int64_t sum[3] = {};
      for (size_t k = 0; k < columns.Weight.size(); ++k) {
        const int64_t* column = rowSums.data() + size_t(columns.First + k) * 3;
        for (int c = 0; c < 3; ++c) sum[c] += columns.Weight[k] * column[c];
      }
      uint8_t* pixel = out.Rgb.data() + (size_t(oy) * width + ox) * 3;
      for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<uint8_t>((sum[c] * 2 + total) / (total * 2));
    }
  }
  return out;
}
