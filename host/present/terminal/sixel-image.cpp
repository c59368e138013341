#include "host/present/terminal/sixel-image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kLevels = 6;  // per channel: 0, 51, 102, 153, 204, 255
constexpr int kStep = 51;
constexpr int kColours = kLevels * kLevels * kLevels;
// Runs of equal pixels at least this long are dithered by row alone. Shorter ones (the steps of
// a slow ramp) keep error diffusion, which mixes better than one pattern of rows.
constexpr int kFlatRun = 8;

bool Same(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Whether each pixel lies in a run of at least kFlatRun equal pixels along its row.
std::vector<uint8_t> FlatRuns(const uint8_t* rgb, size_t stride, int width, int height) {
  std::vector<uint8_t> flat(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * stride;
    uint8_t* out = flat.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width;) {
      int end = x + 1;
      while (end < width && Same(row + x * 3, row + end * 3)) ++end;
      if (end - x >= kFlatRun) std::fill(out + x, out + end, 1);
      x = end;
    }
  }
  return flat;
}

// A channel's level in a flat run: of value kStep * level + rest, the fraction rest / kStep of
// the rows take the level above, spread evenly down the picture (the rows where the count of
// them, rest * y / kStep rounded, steps up). It hangs on the row alone, so every column of the
// run is alike and codes as one sixel repeated; the row counted from the picture's top, so
// runs that start on different rows agree; equal channels agree, so greys stay grey.
int FlatLevel(int value, int y) {
  const int level = value / kStep, rest = value % kStep;
  return level + ((rest * y + kStep / 2) % kStep >= kStep - rest);
}

// Each pixel's palette index. Flat runs by FlatLevel; the rest with each channel dithered by
// error diffusion (Floyd-Steinberg), the error carried in sixteenths along the row and to the
// row below, to those of the neighbours that are themselves diffused (a flat run takes none).
std::vector<uint8_t> Dithered(const uint8_t* rgb, size_t stride, int width, int height) {
  std::vector<uint8_t> index(static_cast<size_t>(width) * height, 0);
  const std::vector<uint8_t> flat = FlatRuns(rgb, stride, width, height);
  const size_t across = static_cast<size_t>(width) + 2;
  std::vector<int> here(across * 3, 0), below(across * 3, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * stride;
    uint8_t* out = index.data() + static_cast<size_t>(y) * width;
    const uint8_t* flatHere = flat.data() + static_cast<size_t>(y) * width;
    const uint8_t* flatBelow = y + 1 < height ? flatHere + width : nullptr;
    for (int x = 0; x < width; ++x) {
      int colour = 0;
      if (flatHere[x]) {
        for (int c = 0; c < 3; ++c) colour = colour * kLevels + FlatLevel(row[x * 3 + c], y);
        out[x] = static_cast<uint8_t>(colour);
        continue;
      }
      const int right = x + 1 < width && !flatHere[x + 1];
      const int belowLeft = flatBelow && x > 0 && !flatBelow[x - 1];
      const int belowHere = flatBelow && !flatBelow[x];
      const int belowRight = flatBelow && x + 1 < width && !flatBelow[x + 1];
      const int weights = 7 * right + 3 * belowLeft + 5 * belowHere + belowRight;
      for (int c = 0; c < 3; ++c) {
        const size_t at = (static_cast<size_t>(x) + 1) * 3 + c;
        const int wanted = std::clamp(row[x * 3 + c] * 16 + here[at], 0, 255 * 16);
        const int level = (wanted * (kLevels - 1) + 255 * 8) / (255 * 16);
        const int error = wanted - level * kStep * 16;
        if (weights > 0) {
          here[at + 3] += error * 7 * right / weights;
          below[at - 3] += error * 3 * belowLeft / weights;
          below[at] += error * 5 * belowHere / weights;
          below[at + 3] += error * belowRight / weights;
        }
        colour = colour * kLevels + level;
      }
      out[x] = static_cast<uint8_t>(colour);
    }
    here.swap(below);
    std::fill(below.begin(), below.end(), 0);
  }
  return index;
}

void AppendRun(char sixel, int count, std::string& out) {
  if (count >= 4) {
    char run[16];
    std::snprintf(run, sizeof run, "!%d", count);
    out += run;
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

// One colour's line of a band: for each column a sixel holding the colour's own bits there and
// any of the free bits (those a later colour paints over), chosen so that the runs are as long
// as they can be, each as long as one sixel fits all its columns.
void AppendLine(const uint8_t* own, const uint8_t* free, int last, std::string& out) {
  for (int x = 0; x <= last;) {
    int low = own[x], high = own[x] | free[x];
    int end = x + 1;
    for (; end <= last; ++end) {
      const int nextLow = low | own[end], nextHigh = high & (own[end] | free[end]);
      if ((nextLow & ~nextHigh) != 0) break;
      low = nextLow;
      high = nextHigh;
    }
    AppendRun(static_cast<char>('?' + low), end - x, out);
    x = end;
  }
}
}  // namespace

void AppendSixelImage(const uint8_t* rgb, size_t stride, int width, int height, std::string& out) {
  if (width <= 0 || height <= 0) return;
  const std::vector<uint8_t> index = Dithered(rgb, stride, width, height);
  // The registers numbered by the number of bands that use each colour, so that the most used
  // are selected with the shortest numbers.
  int bands[kColours] = {};
  for (int top = 0; top < height; top += 6) {
    bool seen[kColours] = {};
    const size_t first = static_cast<size_t>(top) * width;
    const size_t end = static_cast<size_t>(std::min(top + 6, height)) * width;
    for (size_t i = first; i < end; ++i) seen[index[i]] = true;
    for (int colour = 0; colour < kColours; ++colour) bands[colour] += seen[colour];
  }
  int order[kColours];
  for (int colour = 0; colour < kColours; ++colour) order[colour] = colour;
  std::stable_sort(order, order + kColours, [&bands](int a, int b) { return bands[a] > bands[b]; });
  int registers[kColours] = {};
  char text[64];
  std::snprintf(text, sizeof text, "\x1bP0;1q\"1;1;%d;%d", width, height);
  out += text;
  for (int n = 0; n < kColours && bands[order[n]] > 0; ++n) {
    const int colour = order[n];
    registers[colour] = n;
    const int r = colour / 36, g = colour / 6 % 6, b = colour % 6;
    std::snprintf(text, sizeof text, "#%d;2;%d;%d;%d", n, r * 20, g * 20, b * 20);
    out += text;
  }
  // One band at a time: the six bits of each column for each colour, each colour's last column
  // and its number of pixels in the band. The colours go most pixels first, each painting over
  // the free bits of those before it, so that the first is mostly runs of full sixels.
  std::vector<uint8_t> bits(static_cast<size_t>(kColours) * width);
  std::vector<int> last(kColours), pixels(kColours);
  std::vector<int> present;
  std::vector<uint8_t> free(static_cast<size_t>(width));
  for (int top = 0; top < height; top += 6) {
    std::fill(last.begin(), last.end(), -1);
    std::fill(pixels.begin(), pixels.end(), 0);
    present.clear();
    const int rows = std::min(6, height - top);
    for (int row = 0; row < rows; ++row) {
      const uint8_t* line = index.data() + static_cast<size_t>(top + row) * width;
      for (int x = 0; x < width; ++x) {
        const int colour = line[x];
        if (last[colour] < 0) {
          present.push_back(colour);
          std::fill_n(bits.begin() + static_cast<size_t>(colour) * width, width, 0);
        }
        bits[static_cast<size_t>(colour) * width + x] |= static_cast<uint8_t>(1 << row);
        last[colour] = std::max(last[colour], x);
        ++pixels[colour];
      }
    }
    std::sort(present.begin(), present.end(), [&pixels](int a, int b) {
      return pixels[a] != pixels[b] ? pixels[a] > pixels[b] : a < b;
    });
    std::fill(free.begin(), free.end(), static_cast<uint8_t>((1 << rows) - 1));
    for (size_t i = 0; i < present.size(); ++i) {
      const int colour = present[i];
      std::snprintf(text, sizeof text, "#%d", registers[colour]);
      out += text;
      const uint8_t* own = bits.data() + static_cast<size_t>(colour) * width;
      for (int x = 0; x <= last[colour]; ++x) free[x] &= static_cast<uint8_t>(~own[x]);
      AppendLine(own, free.data(), last[colour], out);
      if (i + 1 < present.size()) out += '$';
    }
    if (top + 6 < height) out += '-';
  }
  out += "\x1b\\";
}
