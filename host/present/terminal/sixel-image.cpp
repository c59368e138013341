#include "host/present/terminal/sixel-image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kLevels = 6;  // per channel: 0, 51, 102, 153, 204, 255
constexpr int kColours = kLevels * kLevels * kLevels;

// Each pixel's palette index, the channels dithered one by one. The error is carried in
// sixteenths, along the row and to the row below.
std::vector<uint8_t> Dithered(const uint8_t* rgb, size_t stride, int width, int height) {
  std::vector<uint8_t> index(static_cast<size_t>(width) * height, 0);
  const size_t across = static_cast<size_t>(width) + 2;
  std::vector<int> here(across * 3, 0), below(across * 3, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * stride;
    uint8_t* out = index.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      int colour = 0;
      for (int c = 0; c < 3; ++c) {
        const size_t at = (static_cast<size_t>(x) + 1) * 3 + c;
        const int wanted = std::clamp(row[x * 3 + c] * 16 + here[at], 0, 255 * 16);
        const int level = (wanted * (kLevels - 1) + 255 * 8) / (255 * 16);
        const int error = wanted - level * 51 * 16;
        here[at + 3] += error * 7 / 16;
        below[at - 3] += error * 3 / 16;
        below[at] += error * 5 / 16;
        below[at + 3] += error / 16;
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
}  // namespace

void AppendSixelImage(const uint8_t* rgb, size_t stride, int width, int height, std::string& out) {
  if (width <= 0 || height <= 0) return;
  const std::vector<uint8_t> index = Dithered(rgb, stride, width, height);
  bool used[kColours] = {};
  for (const uint8_t colour : index) used[colour] = true;
  char text[64];
  std::snprintf(text, sizeof text, "\x1bP0;1q\"1;1;%d;%d", width, height);
  out += text;
  for (int colour = 0; colour < kColours; ++colour) {
    if (!used[colour]) continue;
    const int r = colour / 36, g = colour / 6 % 6, b = colour % 6;
    std::snprintf(text, sizeof text, "#%d;2;%d;%d;%d", colour, r * 20, g * 20, b * 20);
    out += text;
  }
  // One band at a time: the six bits of each column for each colour, and each colour's last
  // column in the band.
  std::vector<uint8_t> bits(static_cast<size_t>(kColours) * width);
  std::vector<int> last(kColours);
  std::vector<int> present;
  for (int top = 0; top < height; top += 6) {
    std::fill(last.begin(), last.end(), -1);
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
      }
    }
    std::sort(present.begin(), present.end());
    for (size_t i = 0; i < present.size(); ++i) {
      const int colour = present[i];
      std::snprintf(text, sizeof text, "#%d", colour);
      out += text;
      const uint8_t* column = bits.data() + static_cast<size_t>(colour) * width;
      char sixel = static_cast<char>('?' + column[0]);
      int count = 0;
      for (int x = 0; x <= last[colour]; ++x) {
        const char next = static_cast<char>('?' + column[x]);
        if (next != sixel) {
          AppendRun(sixel, count, out);
          sixel = next;
          count = 0;
        }
        ++count;
      }
      AppendRun(sixel, count, out);
      if (i + 1 < present.size()) out += '$';
    }
    if (top + 6 < height) out += '-';
  }
  out += "\x1b\\";
}
