// The area filter written the plain way, as the thumbnail tests' reference: one channel of a
// picture averaged over the rectangle under thumbnail pixel (ox, oy), in real numbers.
// sample(x, y) gives the channel's value at a pixel of the picture.
#pragma once

#include <algorithm>

template <typename Sample>
double AreaMean(int pictureWidth, int pictureHeight, int width, int height, int ox, int oy,
                Sample sample) {
  const double sx = double(pictureWidth) / width, sy = double(pictureHeight) / height;
  const double left = ox * sx, right = left + sx, top = oy * sy, bottom = top + sy;
  double sum = 0;
  for (int y = int(top); y < pictureHeight && y < bottom; ++y) {
    const double cy = std::min(bottom, y + 1.0) - std::max(top, double(y));
    for (int x = int(left); x < pictureWidth && x < right; ++x) {
      const double cx = std::min(right, x + 1.0) - std::max(left, double(x));
      sum += cx * cy * sample(x, y);
    }
  }
  return sum / (sx * sy);
}
