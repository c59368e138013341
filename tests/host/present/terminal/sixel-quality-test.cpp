// The sixel frame decoded back and seen as the eye sees it: both it and the picture blurred
// (a Gaussian of 2 pixels), so that a dither counts as the colour it mixes. On a picture of
// smooth colour gradients and grey ramps it must stand within 1.5 times the error of a
// 256-colour quantisation with a palette made for the picture, and its greys must stay grey.
// A flat colour must stay flat and code as runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/present/terminal/chafa-library.h"
#include "host/present/terminal/sixel-image.h"
#include "host/present/terminal/terminal-frames.h"
#include "host/present/thumbnail/thumbnail-scaling.h"

namespace {

constexpr int kWidth = 512, kHeight = 480;
constexpr int kGreyTop = 240;  // the grey ramps fill the lower half

struct Image {
  int width = 0, height = 0;
  std::vector<float> rgb;  // 3 floats a pixel
  float* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  const float* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Above: the hues across, from dark to light downwards. Below: a smooth grey ramp, a ramp of
// 16 steps, and a dark ramp (the greys that a palette turns green most readily).
std::vector<uint8_t> TestPicture() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      if (y < kGreyTop) {
        const float hue = x * 6.0f / kWidth, light = 0.15f + 0.85f * y / kGreyTop;
        const float c[3] = {std::clamp(std::fabs(hue - 3.0f) - 1.0f, 0.0f, 1.0f),
                            std::clamp(2.0f - std::fabs(hue - 2.0f), 0.0f, 1.0f),
                            std::clamp(2.0f - std::fabs(hue - 4.0f), 0.0f, 1.0f)};
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::lround(255 * c[i] * light));
      } else {
        const int band = (y - kGreyTop) / 80;
        const int grey = band == 0   ? x * 255 / (kWidth - 1)
                         : band == 1 ? x * 16 / kWidth * 17
                                     : 40 + x * 80 / (kWidth - 1);
        p[0] = p[1] = p[2] = static_cast<uint8_t>(grey);
      }
    }
  }
  return rgb;
}

Image FromBytes(const std::vector<uint8_t>& rgb, int width, int height) {
  Image image{width, height, std::vector<float>(rgb.begin(), rgb.end())};
  return image;
}

// A sixel image (ESC P ... q <data> ESC \) as pixels, black where nothing was drawn.
Image DecodeSixels(const std::string& bytes, int width, int height) {
  Image image{width, height, std::vector<float>(static_cast<size_t>(width) * height * 3, 0.0f)};
  size_t at = bytes.find("\x1bP");
  at = at == std::string::npos ? bytes.size() : bytes.find('q', at);
  std::array<std::array<float, 3>, 256> palette = {};
  int colour = 0, x = 0, band = 0;
  const auto number = [&](size_t& i) {
    int value = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
      value = std::min(value * 10 + (bytes[i++] - '0'), 100000);
    }
    return value;
  };
  const auto put = [&](int bits, int count) {
    for (int n = 0; n < count; ++n, ++x) {
      for (int bit = 0; bit < 6; ++bit) {
        const int y = band * 6 + bit;
        if ((bits >> bit & 1) == 0 || x >= width || y >= height) continue;
        std::copy_n(palette[colour].data(), 3, image.at(x, y));
      }
    }
  };
  for (size_t i = at + 1; i < bytes.size();) {
    const char c = bytes[i];
    if (c == 0x1b) break;
    if (c == '#') {
      ++i;
      const int index = number(i) & 255;
      if (i < bytes.size() && bytes[i] == ';') {
        int fields[4] = {};
        for (int& field : fields) {
          if (i < bytes.size() && bytes[i] == ';') ++i;
          field = number(i);
        }
        if (fields[0] == 2) {
          for (int k = 0; k < 3; ++k) palette[index][k] = fields[k + 1] * 255.0f / 100.0f;
        }
      }
      colour = index;
    } else if (c == '!') {
      ++i;
      const int count = number(i);
      if (i < bytes.size()) put(bytes[i++] - '?', count);
    } else if (c == '"') {
      ++i;
      for (int field = 0; field < 4; ++field) {
        number(i);
        if (i < bytes.size() && bytes[i] == ';') ++i;
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      put(c - '?', 1);
      ++i;
    } else {
      ++i;
    }
  }
  return image;
}

Image Crop(const Image& image, int left, int top, int width, int height) {
  Image out{width, height, std::vector<float>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) std::copy_n(image.at(left + x, top + y), 3, out.at(x, y));
  }
  return out;
}

// A Gaussian of standard deviation 2 pixels, the edges held.
Image Blurred(const Image& image) {
  constexpr int kRadius = 6;
  float kernel[2 * kRadius + 1], sum = 0;
  for (int i = -kRadius; i <= kRadius; ++i) sum += kernel[i + kRadius] = std::exp(-i * i / 8.0f);
  for (float& k : kernel) k /= sum;
  Image across = image, out = image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        float v = 0;
        for (int i = -kRadius; i <= kRadius; ++i) {
          v += kernel[i + kRadius] * image.at(std::clamp(x + i, 0, image.width - 1), y)[c];
        }
        across.at(x, y)[c] = v;
      }
    }
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        float v = 0;
        for (int i = -kRadius; i <= kRadius; ++i) {
          v += kernel[i + kRadius] * across.at(x, std::clamp(y + i, 0, image.height - 1))[c];
        }
        out.at(x, y)[c] = v;
      }
    }
  }
  return out;
}

float MeanError(const Image& a, const Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    const float d[3] = {a.rgb[i] - b.rgb[i], a.rgb[i + 1] - b.rgb[i + 1],
                        a.rgb[i + 2] - b.rgb[i + 2]};
    sum += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  }
  return static_cast<float>(sum / (a.rgb.size() / 3));
}

// The standard to meet: a palette of 256 colours made for the picture (median cut, the box of
// the largest squared error split first, then refined by k-means), each pixel its nearest
// colour, no dither.
Image Quantised256(const std::vector<uint8_t>& rgb) {
  using Colour = std::array<float, 3>;
  const size_t count = rgb.size() / 3;
  std::vector<Colour> pixels(count);
  for (size_t i = 0; i < count; ++i) {
    pixels[i] = {float(rgb[i * 3]), float(rgb[i * 3 + 1]), float(rgb[i * 3 + 2])};
  }
  struct Box {
    size_t first, last;
    double error;
    int channel;
  };
  const auto measured = [&pixels](size_t first, size_t last) {
    double sum[3] = {}, squares[3] = {};
    for (size_t i = first; i < last; ++i) {
      for (int c = 0; c < 3; ++c) {
        sum[c] += pixels[i][c];
        squares[c] += double(pixels[i][c]) * pixels[i][c];
      }
    }
    Box box{first, last, 0, 0};
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
      const double error = squares[c] - sum[c] * sum[c] / double(last - first);
      box.error += error;
      if (error > widest) {
        widest = error;
        box.channel = c;
      }
    }
    return box;
  };
  std::vector<Box> boxes = {measured(0, count)};
  while (boxes.size() < 256) {
    const auto largest = std::max_element(
        boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.error < b.error; });
    if (largest->error <= 0 || largest->last - largest->first < 2) break;
    const Box box = *largest;
    const size_t middle = box.first + (box.last - box.first) / 2;
    std::nth_element(pixels.begin() + box.first, pixels.begin() + middle, pixels.begin() + box.last,
                     [c = box.channel](const Colour& a, const Colour& b) { return a[c] < b[c]; });
    *largest = measured(box.first, middle);
    boxes.push_back(measured(middle, box.last));
  }
  std::vector<Colour> palette;
  for (const Box& box : boxes) {
    Colour mean = {};
    for (size_t i = box.first; i < box.last; ++i) {
      for (int c = 0; c < 3; ++c) mean[c] += pixels[i][c] / float(box.last - box.first);
    }
    palette.push_back(mean);
  }
  const auto nearest = [&palette](const float* p) {
    size_t best = 0;
    float bestDistance = 1e9f;
    for (size_t k = 0; k < palette.size(); ++k) {
      const float d = (palette[k][0] - p[0]) * (palette[k][0] - p[0]) +
                      (palette[k][1] - p[1]) * (palette[k][1] - p[1]) +
                      (palette[k][2] - p[2]) * (palette[k][2] - p[2]);
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    return best;
  };
  Image out = FromBytes(rgb, kWidth, kHeight);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
    for (size_t i = 0; i < out.rgb.size(); i += 3) {
      auto& sum = sums[nearest(&out.rgb[i])];
      for (int c = 0; c < 3; ++c) sum[c] += out.rgb[i + c];
      sum[3] += 1;
    }
    for (size_t k = 0; k < palette.size(); ++k) {
      if (sums[k][3] == 0) continue;
      for (int c = 0; c < 3; ++c) palette[k][c] = static_cast<float>(sums[k][c] / sums[k][3]);
    }
  }
  for (size_t i = 0; i < out.rgb.size(); i += 3) {
    std::copy_n(palette[nearest(&out.rgb[i])].data(), 3, &out.rgb[i]);
  }
  return out;
}

TEST(SixelFrame, SeenBlurredItIsAsNearAsAPaletteOfItsOwnAndItsGreysStayGrey) {
  if (!LoadChafa()) GTEST_SKIP() << "libchafa cannot be loaded";
  const std::vector<uint8_t> picture = TestPicture();
  FrameEncoder encoder;
  FrameStyle style;
  style.Form = Graphics::Sixels;
  FrameGeometry geometry{kWidth, kHeight, 100, 40, 10, 20};
  ASSERT_TRUE(SetUpFrameEncoder(encoder, style, geometry, nullptr));
  ASSERT_TRUE(encoder.Ready);
  std::string frame;
  std::vector<std::string> lines;
  EncodeFrame(encoder, picture.data(), frame, lines);
  const PixelFit fit = encoder.Pixels;
  DropFrameEncoder(encoder);
  ASSERT_GE(fit.ImageWidth, kWidth);

  const Image shown = Crop(DecodeSixels(frame, fit.ImageWidth, fit.ImageHeight), fit.PictureX,
                           fit.PictureY, kWidth, kHeight);
  const Image want = Blurred(FromBytes(picture, kWidth, kHeight));
  const Image seen = Blurred(shown);
  const float error = MeanError(seen, want);
  const float standard = MeanError(Blurred(Quantised256(picture)), want);
  EXPECT_LE(error, 1.5f * standard) << "the sixels " << error << ", the standard " << standard;

  // The greys, away from the edges of their ramps that the blur mixes with the colours.
  double chromaSum = 0;
  float worst = 0;
  int count = 0;
  for (int y = kGreyTop + 8; y < kHeight - 8; ++y) {
    if ((y - kGreyTop) % 80 < 8 || (y - kGreyTop) % 80 >= 72) continue;
    for (int x = 8; x < kWidth - 8; ++x) {
      const float* p = seen.at(x, y);
      const float chroma = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
      chromaSum += chroma;
      worst = std::max(worst, chroma);
      ++count;
    }
  }
  const double meanChroma = chromaSum / count;
  EXPECT_LE(meanChroma, 1.5) << "the greys' mean chroma";
  EXPECT_LE(worst, 10.0f) << "the greys' worst chroma";
  std::printf(
      "sixels seen blurred: error %.2f (a palette of its own %.2f), greys' chroma mean "
      "%.2f, worst %.1f, %zu bytes\n",
      error, standard, meanChroma, worst, frame.size());
}

// A flat colour off the cube, whether it has a register of its own or is mixed from rows of
// two cube levels in each channel, stays that colour as the eye sees it (and a grey stays grey
// in every pixel), and each band codes as a run or two of one sixel, not as a dither's noise.
TEST(SixelImage, AFlatColourOffTheCubeStaysFlatAndCodesAsRuns) {
  constexpr int kFlatWidth = 120, kFlatHeight = 60, kBands = kFlatHeight / 6;
  struct Case {
    const char* what;
    uint8_t rgb[3];
  };
  const Case cases[] = {
      {"a dark red, a register of its own", {80, 0, 0}},
      {"a grey, a register of its own", {100, 100, 100}},
      {"a blue a third above its levels, in rows", {17, 68, 221}},
      {"a grey a third above black, in rows", {34, 34, 34}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> picture(static_cast<size_t>(kFlatWidth) * kFlatHeight * 3);
    for (size_t i = 0; i < picture.size(); i += 3) std::copy_n(c.rgb, 3, &picture[i]);
    std::string frame;
    AppendSixelImage(picture.data(), kFlatWidth * 3, kFlatWidth, kFlatHeight, frame);
    EXPECT_LE(frame.size(), 24u * kBands) << c.what;

    const Image shown = DecodeSixels(frame, kFlatWidth, kFlatHeight);
    const Image seen = Blurred(shown);
    float worst = 0, worstChroma = 0;
    for (int y = 8; y < kFlatHeight - 8; ++y) {
      for (int x = 8; x < kFlatWidth - 8; ++x) {
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(seen.at(x, y)[k] - c.rgb[k]));
      }
    }
    for (int y = 0; y < kFlatHeight; ++y) {
      for (int x = 0; x < kFlatWidth; ++x) {
        const float* p = shown.at(x, y);
        worstChroma =
            std::max(worstChroma, std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
      }
    }
    EXPECT_LE(worst, 2.0f) << c.what;
    if (c.rgb[0] == c.rgb[1] && c.rgb[1] == c.rgb[2]) {
      EXPECT_EQ(worstChroma, 0.0f) << c.what;
    }
  }
}

// A terminal draws sixels at their own pixels: a picture too large for the terminal's cells is
// scaled to them, never sent at its own size to run past them (and scroll the screen from its
// last line).
TEST(SixelFrame, APictureShrunkToFitIsScaledToItsCells) {
  if (!LoadChafa()) GTEST_SKIP() << "libchafa cannot be loaded";
  const std::vector<uint8_t> picture = TestPicture();
  struct Case {
    int columns, rows, cellWidth, cellHeight;
  };
  // 80 x 24 cells of 9 x 20 (one line short of the picture's height); a narrow terminal.
  for (const Case c : {Case{80, 24, 9, 20}, Case{40, 50, 10, 20}}) {
    FrameEncoder encoder;
    FrameStyle style;
    style.Form = Graphics::Sixels;
    FrameGeometry geometry{kWidth, kHeight, c.columns, c.rows, c.cellWidth, c.cellHeight};
    ASSERT_TRUE(SetUpFrameEncoder(encoder, style, geometry, nullptr));
    std::string frame;
    std::vector<std::string> lines;
    EncodeFrame(encoder, picture.data(), frame, lines);
    const CellFit cells = encoder.Cells;
    const PixelFit fit = encoder.Pixels;
    DropFrameEncoder(encoder);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(frame.c_str(), "\x1bP0;1q\"1;1;%d;%d", &width, &height), 2);
    ASSERT_EQ(width, cells.Columns * c.cellWidth) << c.columns << "x" << c.rows;
    ASSERT_EQ(height, cells.Rows * c.cellHeight / 6 * 6) << c.columns << "x" << c.rows;
    EXPECT_LE(cells.Left + cells.Columns, c.columns);
    EXPECT_LE(cells.Top + cells.Rows, c.rows - 1) << "the last line stays free";

    // The decoded frame is the picture, padded out to its cells, scaled to their pixels, as
    // the eye sees it.
    RgbPicture padded{fit.ImageWidth, fit.ImageHeight, {}};
    padded.Rgb.resize(static_cast<size_t>(fit.ImageWidth) * fit.ImageHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
      std::copy_n(
          &picture[static_cast<size_t>(y) * kWidth * 3], kWidth * 3,
          &padded
               .Rgb[((static_cast<size_t>(fit.PictureY) + y) * fit.ImageWidth + fit.PictureX) * 3]);
    }
    const RgbPicture scaled = ScaleDownArea(padded, width, height);
    const Image seen = Blurred(DecodeSixels(frame, width, height));
    const Image want = Blurred(FromBytes(scaled.Rgb, width, height));
    EXPECT_LE(MeanError(seen, want), 2.0f) << c.columns << "x" << c.rows;
  }
}

}  // namespace
