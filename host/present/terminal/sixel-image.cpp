#include "host/present/terminal/sixel-image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
constexpr int kLevels = 6;  // per channel: 0, 51, 102, 153, 204, 255
constexpr int kStep = 51;
constexpr int kCube = kLevels * kLevels * kLevels;
// The cube's colours and after them those of the largest flat areas off it, each exactly (to
// the percent): 256 in all, the registers a terminal is sure to have.
constexpr int kRegisters = 256;
// Runs of equal pixels along a row that are flat: those at least kFlatRun long, and those at
// least kEdgedRun long whose neighbours on both sides differ by more than kApart in some
// channel (a stroke, not a step of a slow ramp, where error diffusion mixes better).
constexpr int kFlatRun = 8;
constexpr int kEdgedRun = 3;
constexpr int kApart = 16;
// The fewest pixels of flat runs for which a colour has a register of its own.
constexpr int kExactPixels = 64;

bool Same(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

bool Apart(const uint8_t* a, const uint8_t* b) {
  return std::abs(a[0] - b[0]) > kApart || std::abs(a[1] - b[1]) > kApart ||
         std::abs(a[2] - b[2]) > kApart;
}

uint32_t Packed(const uint8_t* p) {
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// A channel's level in a flat run: of value kStep * level + rest, the fraction rest / kStep of
// the rows take the level above, spread evenly down the picture (the rows where the count of
// them, rest * y / kStep rounded, steps up). It hangs on the row alone, so every column of the
// run is alike and codes as one sixel repeated; the row counted from the picture's top, so
// runs that start on different rows agree; equal channels agree, so greys stay grey.
int FlatLevel(int value, int y) {
  const int level = value / kStep, rest = value % kStep;
  return level + ((rest * (y % kStep) + kStep / 2) % kStep >= kStep - rest);
}

int Percent(int value) {
  return (value * 100 + 127) / 255;
}

// How far a flat channel's rows stand from its value as the eye sees them (blurred by a Gaussian
// of 2 pixels), for each rest above a level: nothing at a level, little where the rows
// alternate, most where one row in many takes the level above.
float RowsError(int rest) {
  static const std::array<float, kStep> table = [] {
    constexpr int kRows = 6 * kStep, kRadius = 6;
    float kernel[2 * kRadius + 1], sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i) sum += kernel[i + kRadius] = std::exp(-i * i / 8.0f);
    std::array<float, kStep> errors{};
    for (int r = 0; r < kStep; ++r) {
      float error = 0;
      for (int y = kRadius; y < kRows - kRadius; ++y) {
        float seen = 0;
        for (int i = -kRadius; i <= kRadius; ++i) seen += kernel[i + kRadius] * FlatLevel(r, y + i);
        error += std::fabs(seen / sum * kStep - r);
      }
      errors[r] = error / (kRows - 2 * kRadius);
    }
    return errors;
  }();
  return table[rest];
}

// Whether a flat colour stands nearer in a register of its own (to the percent) than in rows of
// the cube's colours.
bool NearerExact(uint32_t colour) {
  float exact = 0, rows = 0;
  for (int c = 0; c < 3; ++c) {
    const int value = colour >> (16 - 8 * c) & 255;
    exact += std::fabs(Percent(value) * 2.55f - value);
    rows += RowsError(value % kStep);
  }
  return exact < rows;
}

// Whether each pixel lies in a flat run; and, for the colours off the cube that stand nearer in
// a register of their own, each such run as (colour, length).
std::vector<uint8_t> FlatRuns(const uint8_t* rgb, size_t stride, int width, int height,
                              std::vector<std::pair<uint32_t, int>>& exactRuns) {
  std::vector<uint8_t> flat(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * stride;
    uint8_t* out = flat.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width;) {
      int end = x + 1;
      while (end < width && Same(row + x * 3, row + end * 3)) ++end;
      const bool edged = (x == 0 || Apart(row + x * 3, row + (x - 1) * 3)) &&
                         (end == width || Apart(row + x * 3, row + end * 3));
      if (end - x >= kFlatRun || (end - x >= kEdgedRun && edged)) {
        std::fill(out + x, out + end, 1);
        const uint32_t colour = Packed(row + x * 3);
        if (NearerExact(colour)) exactRuns.emplace_back(colour, end - x);
      }
      x = end;
    }
  }
  return flat;
}

// The colours off the cube with the most pixels in flat runs (at least kExactPixels), as many as
// there are registers beyond the cube, in ascending order.
std::vector<uint32_t> ExactColours(std::vector<std::pair<uint32_t, int>>& runs) {
  std::sort(runs.begin(), runs.end());
  std::vector<std::pair<int, uint32_t>> areas;  // pixels, colour
  for (size_t i = 0; i < runs.size();) {
    size_t next = i;
    int pixels = 0;
    for (; next < runs.size() && runs[next].first == runs[i].first; ++next) {
      pixels += runs[next].second;
    }
    if (pixels >= kExactPixels) areas.emplace_back(pixels, runs[i].first);
    i = next;
  }
  const size_t count = std::min(areas.size(), static_cast<size_t>(kRegisters - kCube));
  std::partial_sort(areas.begin(), areas.begin() + count, areas.end(),
                    [](const auto& a, const auto& b) {
                      return a.first != b.first ? a.first > b.first : a.second < b.second;
                    });
  std::vector<uint32_t> exact;
  for (size_t i = 0; i < count; ++i) exact.push_back(areas[i].second);
  std::sort(exact.begin(), exact.end());
  return exact;
}

// Each pixel's palette index. Flat runs their own register where they have one, else by
// FlatLevel; the rest with each channel dithered by
// error diffusion (Floyd-Steinberg), the error carried in sixteenths along the row and to the
// row below, to those of the neighbours that are themselves diffused (a flat run takes none).
std::vector<uint8_t> Dithered(const uint8_t* rgb, size_t stride, int width, int height,
                              const std::vector<uint8_t>& flat,
                              const std::vector<uint32_t>& exact) {
  std::vector<uint8_t> index(static_cast<size_t>(width) * height, 0);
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
        if (x > 0 && flatHere[x - 1] && Same(row + x * 3, row + (x - 1) * 3)) {
          out[x] = out[x - 1];
          continue;
        }
        const auto found = std::lower_bound(exact.begin(), exact.end(), Packed(row + x * 3));
        if (found != exact.end() && *found == Packed(row + x * 3)) {
          colour = kCube + static_cast<int>(found - exact.begin());
        } else {
          for (int c = 0; c < 3; ++c) colour = colour * kLevels + FlatLevel(row[x * 3 + c], y);
        }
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
void AppendLine(const uint8_t* own, const uint8_t* free, int start, int last, std::string& out) {
  for (int x = start; x <= last;) {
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
  std::vector<std::pair<uint32_t, int>> exactRuns;
  const std::vector<uint8_t> flat = FlatRuns(rgb, stride, width, height, exactRuns);
  const std::vector<uint32_t> exact = ExactColours(exactRuns);
  const std::vector<uint8_t> index = Dithered(rgb, stride, width, height, flat, exact);
  // The registers numbered by the number of bands that use each colour, so that the most used
  // are selected with the shortest numbers.
  int bands[kRegisters] = {};
  for (int top = 0; top < height; top += 6) {
    bool seen[kRegisters] = {};
    const size_t first = static_cast<size_t>(top) * width;
    const size_t end = static_cast<size_t>(std::min(top + 6, height)) * width;
    for (size_t i = first; i < end; ++i) seen[index[i]] = true;
    for (int colour = 0; colour < kRegisters; ++colour) bands[colour] += seen[colour];
  }
  int order[kRegisters];
  for (int colour = 0; colour < kRegisters; ++colour) order[colour] = colour;
  std::stable_sort(order, order + kRegisters,
                   [&bands](int a, int b) { return bands[a] > bands[b]; });
  int registers[kRegisters] = {};
  char text[64];
  std::snprintf(text, sizeof text, "\x1bP0;1q\"1;1;%d;%d", width, height);
  out += text;
  for (int n = 0; n < kRegisters && bands[order[n]] > 0; ++n) {
    const int colour = order[n];
    registers[colour] = n;
    int percent[3];
    if (colour < kCube) {
      percent[0] = colour / 36 * 20;
      percent[1] = colour / 6 % 6 * 20;
      percent[2] = colour % 6 * 20;
    } else {
      const uint32_t rgbExact = exact[static_cast<size_t>(colour - kCube)];
      for (int c = 0; c < 3; ++c) percent[c] = Percent(rgbExact >> (16 - 8 * c) & 255);
    }
    std::snprintf(text, sizeof text, "#%d;2;%d;%d;%d", n, percent[0], percent[1], percent[2]);
    out += text;
  }
  // One band at a time: the six bits of each column for each colour, each colour's first and
  // last column and its number of pixels in the band. Each colour is free to paint over the
  // bits of those that come after it.
  std::vector<uint8_t> bits(static_cast<size_t>(kRegisters) * width);
  std::vector<int> first(kRegisters), last(kRegisters), pixels(kRegisters);
  std::vector<std::vector<int>> passes;
  std::vector<int> present;
  std::vector<uint8_t> free(static_cast<size_t>(width));
  for (int top = 0; top < height; top += 6) {
    std::fill(first.begin(), first.end(), width);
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
        first[colour] = std::min(first[colour], x);
        last[colour] = std::max(last[colour], x);
        ++pixels[colour];
      }
    }
    // The colour of most pixels first, so that its sixels are mostly full ones painted over;
    // then the rest from the left, each to the first pass (a line of the band, from its left
    // edge) that its columns fit, after the colours before it there.
    std::iter_swap(present.begin(),
                   std::max_element(present.begin(), present.end(),
                                    [&pixels](int a, int b) { return pixels[a] < pixels[b]; }));
    std::sort(present.begin() + 1, present.end(), [&first](int a, int b) {
      return first[a] != first[b] ? first[a] < first[b] : a < b;
    });
    passes.clear();
    for (const int colour : present) {
      size_t pass = 0;
      for (; pass < passes.size(); ++pass) {
        bool fits = true;
        for (const int other : passes[pass]) {
          if (first[colour] <= last[other] && first[other] <= last[colour]) {
            fits = false;
            break;
          }
        }
        if (fits) break;
      }
      if (pass == passes.size()) passes.emplace_back();
      passes[pass].push_back(colour);
    }
    std::fill(free.begin(), free.end(), static_cast<uint8_t>((1 << rows) - 1));
    for (size_t pass = 0; pass < passes.size(); ++pass) {
      std::sort(passes[pass].begin(), passes[pass].end(),
                [&first](int a, int b) { return first[a] < first[b]; });
      int x = 0;
      for (const int colour : passes[pass]) {
        std::snprintf(text, sizeof text, "#%d", registers[colour]);
        out += text;
        const uint8_t* own = bits.data() + static_cast<size_t>(colour) * width;
        for (int column = first[colour]; column <= last[colour]; ++column) {
          free[column] &= static_cast<uint8_t>(~own[column]);
        }
        AppendLine(own, free.data(), x, last[colour], out);
        x = last[colour] + 1;
      }
      if (pass + 1 < passes.size()) out += '$';
    }
    if (top + 6 < height) out += '-';
  }
  out += "\x1b\\";
}
