// Every sample picture and every reader test file that has a reference, drawn on the emulated
// board by its render loop: the board's picture holds the picture's pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/render-loops.h"
#include "tests/support/drawing-fixture.h"
#include "tests/support/picture-files.h"

namespace {

using pictures::Picture;
using pictures::Rgb;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void (*LoopFor(const std::string& path))() {
  if (EndsWith(path, ".raw")) return RenderRaw;
  if (EndsWith(path, ".pic")) return RenderPic;
  if (EndsWith(path, ".pxl")) return RenderPxl;
  return RenderTarga;
}

// A sample, or one of the benchmarks' pictures (bench-*), in the source tree.
std::string Sample(const std::string& name) {
  const char* folder = name.starts_with("bench") ? "/bench/pictures/" : "/samples/";
  return std::string(PICTOR_SOURCE_DIR) + folder + name;
}

// The samples show one scene in many files: each must draw exactly as the plainest of them,
// whose pixels are read here straight from its bytes.
TEST_F(Drawing, EverySampleShowsItsPicture) {
  struct Case {
    const char* plain;
    std::vector<const char*> variants;
    bool sixBit = false;
  } cases[] = {
      {"scene.tga",
       {"scene.tga", "scene-bottom.tga", "scene-32.tga", "scene-rle.tga", "scene-rle-cross.tga",
        "scene-rle32.tga", "scene-2way.tga", "scene-4way.tga", "scene-4way-bottom.tga", "scene.raw",
        "scene-shuffled.raw", "scene.pic"}},
      {"scene.tga", {"scene6.raw", "scene6.pic"}, true},
      {"scene-16.tga", {"scene-16.tga", "scene-15.tga", "scene-rle16.tga"}},
      {"scene-grey.tga", {"scene-grey.tga", "scene-grey-bottom.tga", "scene-rle-grey.tga"}},
      {"bench-24.tga",
       {"bench-24.tga", "bench-32.tga", "bench-rle24.tga", "bench-4way.tga", "bench.raw",
        "bench.pic", "bench.pxl", "scene.pxl"}},
      {"bench-16.tga", {"bench-16.tga"}},
  };
  for (const Case& c : cases) {
    const Picture picture = pictures::ReadTarga(Sample(c.plain));
    for (const char* variant : c.variants) {
      SetUp();
      ViewState.EightBitData = !c.sixBit;
      Draw(LoopFor(variant), Sample(variant));
      EXPECT_EQ(ViewState.ImageWidth, picture.Width) << variant;
      EXPECT_EQ(ViewState.ImageHeight, picture.Height) << variant;
      if (c.sixBit) {
        // Stored as v div 4, shown as 4 times that.
        ExpectShown(
            picture,
            [](Rgb p) {
              return Rgb{uint8_t(p.Red & 0xFC), uint8_t(p.Green & 0xFC), uint8_t(p.Blue & 0xFC)};
            },
            variant);
      } else {
        ExpectShown(
            picture, [](Rgb p) { return p; }, variant);
      }
    }
  }
}

// netpbm's pixels of the readers' test files (tests/data/references.txt); it takes the first byte
// of a 24- or 32-bit value as blue where the viewer takes it as red.
TEST_F(Drawing, EveryReferenceFileShowsNetpbmsPixels) {
  const std::string data = std::string(PICTOR_SOURCE_DIR) + "/tests/data/";
  std::ifstream listing(data + "references.txt");
  int drawn = 0;
  for (std::string line; std::getline(listing, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string file, reference, source;
    std::istringstream(line) >> file >> reference >> source;
    if (source == "bytes") continue;  // grey bytes of a 16-bit grey file: no 5-bit pixels
    SetUp();
    const Picture picture = pictures::ReadPpm(data + reference);
    Draw(LoopFor(file), data + file);
    bool exchanged = false;
    if (EndsWith(file, ".tga")) {
      const std::vector<uint8_t> header = pictures::FileBytes(data + file);
      const uint8_t type = header[2], entrySize = header[7], depth = header[16];
      const uint8_t size = type == 1 || type == 9 ? entrySize : type == 2 || type == 10 ? depth : 0;
      exchanged = size == 24 || size == 32;
    }
    if (exchanged) {
      ExpectShown(
          picture,
          [](Rgb p) {
            return Rgb{p.Blue, p.Green, p.Red};
          },
          file);
    } else {
      ExpectShown(
          picture, [](Rgb p) { return p; }, file);
    }
    ++drawn;
  }
  EXPECT_GT(drawn, 0);  // the listing was found
}

}  // namespace
