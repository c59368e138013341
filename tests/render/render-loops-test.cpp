#include "render/render-loops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/colour-transform.h"
#include "render/window-placement.h"
#include "tests/support/drawing-fixture.h"
#include "tests/support/picture-files.h"

namespace {

using pictures::Gradient;
using pictures::Picture;
using pictures::Rgb;
using pictures::ScreenAt;

// Size first, then the top left corner. All four fields share one type, so a swapped pair in an
// expected value compiles and shows up only as a failed comparison.
struct Geometry {
  uint16_t shownWidth, shownHeight, windowX, windowY;
  bool operator==(const Geometry&) const = default;
};

Geometry Placed() {
  return {ViewState.ShownWidth, ViewState.ShownHeight, ViewState.WindowX, ViewState.WindowY};
}

// GoogleTest finds this operator through the argument's namespace and prints a failure as "100x50
// at 206,215" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.shownWidth << "x" << g.shownHeight << " at " << g.windowX << "," << g.windowY;
}

// The shown size is the smaller of picture and screen, and the corner is half the space left,
// rounded down: 512 - 301 = 211 gives 105. Cutting comes before subtracting, so a 65535 wide
// picture gives corner 0 and not a wrapped number.
TEST(PlaceWindow, CentresASmallerPictureAndCutsALargerOne) {
  struct Case {
    uint16_t screenWidth, screenHeight, imageWidth, imageHeight;
    Geometry placed;
  } cases[] = {
      {512, 480, 100, 50, {100, 50, 206, 215}},
      {512, 480, 301, 480, {301, 480, 105, 0}},  // the odd pixel of space goes to the right
      {512, 480, 640, 480, {512, 480, 0, 0}},
      {512, 480, 512, 480, {512, 480, 0, 0}},
      {512, 480, 800, 200, {512, 200, 0, 140}},
      {512, 480, 0, 0, {0, 0, 256, 240}},
      {640, 480, 320, 200, {320, 200, 160, 140}},
      {512, 480, 65535, 65535, {512, 480, 0, 0}},
  };
  for (const Case& c : cases) {
    ScreenWidth = c.screenWidth;
    ScreenHeight = c.screenHeight;
    ViewState.ImageWidth = c.imageWidth;
    ViewState.ImageHeight = c.imageHeight;
    PlaceWindow();
    EXPECT_EQ(Placed(), c.placed) << c.imageWidth << "x" << c.imageHeight;
    // The stored size must survive the cut, because a loop still has to step over the hidden part
    // of each row.
    EXPECT_EQ(ViewState.ImageWidth, c.imageWidth);
    EXPECT_EQ(ViewState.ImageHeight, c.imageHeight);
  }
}

TEST_F(Drawing, ATargaPictureIsCentredInMode4) {
  const Picture picture = Gradient(100, 50);
  // Both files hold the same picture, one with its last row stored first, so window and pixels
  // must agree.
  for (const bool topFirst : {true, false}) {
    Draw(RenderTarga,
         pictures::WriteTarga24(topFirst ? "top.tga" : "bottom.tga", picture, topFirst));
    EXPECT_EQ(Placed(), (Geometry{100, 50, 206, 215}));
    EXPECT_EQ(ViewState.PixelDepth, 24);
    EXPECT_EQ(CurrentMode, 4);
    ExpectShown(picture);
    // Column 205 is just left of the window, and 306 = 206 + 100 is just right of it, on its last
    // row 264.
    EXPECT_EQ(ScreenAt(205, 215), Rgb{});  // nothing outside the window
    EXPECT_EQ(ScreenAt(306, 264), Rgb{});
  }
}

TEST_F(Drawing, A16BitTargaPictureSwitchesToMode3BeforeThePlacement) {
  const Picture picture = Gradient(320, 200);
  Draw(RenderTarga, pictures::WriteTarga16("sixteen.tga", picture));
  EXPECT_EQ(CurrentMode, 3);
  // The corner tells the order: (640 - 320) / 2 = 160 in mode 3, while placing for the 512 wide
  // mode 4 would give 96.
  EXPECT_EQ(Placed(), (Geometry{320, 200, 160, 140}));
  EXPECT_EQ(ViewState.PixelDepth, 16);
  // The file keeps the low five bits of each channel and the mode 3 snapshot reports 0 to 31, so a
  // gradient value of 70 is expected as 6.
  ExpectShown(picture, [](Rgb p) {
    return Rgb{uint8_t(p.Red & 31), uint8_t(p.Green & 31), uint8_t(p.Blue & 31)};
  });
}

TEST_F(Drawing, TheColourSizeChoosesTheMode) {
  // A run-length true-colour picture of 15 bits, 2 x 1 pixels in one raw packet.
  std::vector<uint8_t> rle15 = pictures::TargaHeader(10, 2, 1, 15, true);
  rle15.insert(rle15.end(), {0x01, 0x1F, 0x00, 0x00, 0x7C});
  const std::string samples = std::string(PICTOR_SOURCE_DIR) + "/samples/";
  const std::string bench = std::string(PICTOR_SOURCE_DIR) + "/bench/pictures/";
  struct Case {
    std::string path;
    int mode, depth;
    Geometry placed;
  } cases[] = {
      {samples + "scene.tga", 4, 24, {320, 200, 96, 140}},
      {samples + "scene-15.tga", 3, 15, {320, 200, 160, 140}},
      {samples + "scene-rle16.tga", 3, 16, {320, 200, 160, 140}},
      {samples + "scene-map16.tga", 3, 8, {320, 200, 160, 140}},     // 16-bit map entries
      {samples + "scene-map-wide.tga", 4, 16, {320, 200, 96, 140}},  // 16-bit indices
      {samples + "scene-map.tga", 4, 8, {320, 200, 96, 140}},
      {bench + "bench-16.tga", 3, 16, {640, 480, 0, 0}},
      {pictures::WriteBytes("rle15.tga", rle15), 3, 15, {2, 1, 319, 239}},
  };
  for (const Case& c : cases) {
    SetUp();
    Draw(RenderTarga, c.path);
    EXPECT_EQ(CurrentMode, c.mode) << c.path;
    EXPECT_EQ(ViewState.PixelDepth, c.depth) << c.path;
    EXPECT_EQ(Placed(), c.placed) << c.path;
    // Re-drawn in the mode it is in: the test and the switch again, the same geometry.
    Draw(RenderTarga, c.path);
    EXPECT_EQ(CurrentMode, c.mode) << c.path;
    EXPECT_EQ(Placed(), c.placed) << c.path;
  }
  EXPECT_EQ(ScreenAt(319, 239), (Rgb{0, 0, 31}));
  EXPECT_EQ(ScreenAt(320, 239), (Rgb{31, 0, 0}));
}

// Each colour plane has 800 bytes and only 512 are shown. If the other 288 were not skipped, green
// would start inside the red plane.
TEST_F(Drawing, AWideRawPictureIsCutToTheScreen) {
  const Picture picture = Gradient(800, 3);
  Draw(RenderRaw, pictures::WriteRaw("wide.raw", picture));
  EXPECT_EQ(Placed(), (Geometry{512, 3, 0, 238}));
  EXPECT_EQ(ViewState.ImageWidth, 800);
  EXPECT_EQ(ViewState.PixelDepth, 24);
  ExpectShown(picture);
}

// These two loops do not centre: a 200 x 100 picture would otherwise stand at 156,190.
TEST_F(Drawing, PicAndPxlPicturesStandAtTheCorner) {
  const Picture small = Gradient(200, 100);
  Draw(RenderPic, pictures::WritePic("small.pic", small));
  EXPECT_EQ(Placed(), (Geometry{200, 100, 0, 0}));
  EXPECT_EQ(ViewState.PixelDepth, 24);
  ExpectShown(small);

  const Picture full = Gradient(512, 480);
  Draw(RenderPxl, pictures::WritePxl("full.pxl", full));
  EXPECT_EQ(Placed(), (Geometry{512, 480, 0, 0}));
  EXPECT_EQ(ViewState.PixelDepth, 24);
  ExpectShown(full);
}

// Every row holds 88 pixels, or 264 bytes, beyond the right edge, and 20 rows lie below the
// screen.
TEST_F(Drawing, APicPictureLargerThanTheScreenIsClipped) {
  const Picture large = Gradient(600, 500);
  Draw(RenderPic, pictures::WritePic("large.pic", large));
  EXPECT_EQ(Placed(), (Geometry{512, 480, 0, 0}));
  EXPECT_EQ(ViewState.ImageWidth, 600);
  EXPECT_EQ(ViewState.ImageHeight, 500);
  ExpectShown(large);  // whole stored rows consumed: each row starts with its own pixels
}

TEST_F(Drawing, SixBitDataIsWidenedInTheRawAndPicLoopsOnly) {
  Picture stored{4, 1, {{63, 100, 0}, {1, 2, 3}, {64, 255, 128}, {10, 20, 30}}};
  // The result keeps only eight bits, so values above 63 wrap: 100 times 4 is 400, stored as 144,
  // and 64 becomes 0.
  const auto widened = [](Rgb p) {
    return Rgb{uint8_t(p.Red << 2), uint8_t(p.Green << 2), uint8_t(p.Blue << 2)};
  };
  ViewState.EightBitData = false;
  Draw(RenderRaw, pictures::WriteRaw("six.raw", stored));
  ExpectShown(stored, widened);
  EXPECT_EQ(ScreenAt(ViewState.WindowX, ViewState.WindowY), (Rgb{252, 144, 0}));
  Draw(RenderPic, pictures::WritePic("six.pic", stored));
  ExpectShown(stored, widened);
  // The flag is still off here, yet the Targa loop must leave the bytes as they are.
  Draw(RenderTarga, pictures::WriteTarga24("six.tga", stored));
  ExpectShown(stored);

  ViewState.EightBitData = true;
  Draw(RenderRaw, pictures::WriteRaw("six.raw", stored));
  ExpectShown(stored);
  Draw(RenderPic, pictures::WritePic("six.pic", stored));
  ExpectShown(stored);
}

TEST_F(Drawing, ThePutColourPathWritesWhatTheFlagsSay) {
  const Picture picture = Gradient(40, 30);
  const std::string path = pictures::WriteTarga24("flags.tga", picture);
  // With every channel shown and grey off the two paths write the same pixels.
  ViewState.FullColour = false;
  Draw(RenderTarga, path);
  ExpectShown(picture);

  ViewState.ShowGreen = false;
  Draw(RenderTarga, path);
  ExpectShown(picture, [](Rgb p) { return Rgb{p.Red, 0, p.Blue}; });

  // Green is shown again so that this drawing differs from the first one only by grey.
  ViewState.ShowGreen = true;
  ViewState.GreyMode = true;
  Draw(RenderTarga, path);
  // The expected value comes from GreyValue itself, so this proves that the loop applies it; the
  // arithmetic has its own tests.
  ExpectShown(picture, [](Rgb p) {
    const uint8_t g = GreyValue(p.Red, p.Green, p.Blue);
    return Rgb{g, g, g};
  });
}

TEST_F(Drawing, APictureWithoutRowsOrColumnsReadsNoPixel) {
  // Headers alone: a pixel read would end the program with error 100.
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{7, 0}, std::pair{0, 7}}) {
    Picture empty{uint16_t(width), uint16_t(height), {}};
    Draw(RenderTarga,
         pictures::WriteBytes("empty.tga", pictures::TargaHeader(2, width, height, 24, true)));
    // Only the size is compared, since the centred corner depends on the width and height of each
    // case.
    EXPECT_EQ(ViewState.ShownWidth, width);
    EXPECT_EQ(ViewState.ShownHeight, height);
    Draw(RenderPic, pictures::WritePic("empty.pic", empty));
    EXPECT_EQ(Placed(), (Geometry{uint16_t(width), uint16_t(height), 0, 0}));
  }
  Draw(RenderTarga, pictures::WriteBytes("zero.tga", pictures::TargaHeader(2, 0, 0, 24, true)));
  EXPECT_EQ(Placed(), (Geometry{0, 0, 256, 240}));
}

TEST_F(Drawing, EscDuringADrawingFinishesTheRowThenEnds) {
  const Picture picture = Gradient(64, 4);
  // The name is set by hand because Draw demands exit code 0 and this run must end with the abort
  // code.
  ViewState.FileName = pictures::WriteTarga24("abort.tga", picture);
  // The abort test runs once per row: the Esc is there at the second row's end.
  PushKeys("\x1B", 2);
  // Indexed by poll number, with entry 0 unused; -1 means that the poll never came.
  int rowsDrawnAtPoll[4] = {-1, -1, -1, -1};
  TestDouble.OnPoll = [&](uint64_t poll) {
    if (poll > 3) return;
    int rows = 0;
    // The last column shows that a row is complete. The gradient's green is at least 11, so a row
    // still black from the clearing cannot match. The bound is tested first to keep At inside the
    // picture.
    while (rows < 4 &&
           ScreenAt(ViewState.WindowX + 63, ViewState.WindowY + rows) == picture.At(63, rows)) {
      ++rows;
    }
    rowsDrawnAtPoll[poll] = rows;
  };
  EXPECT_EQ(RunProgram(RenderTarga), kFatalExitCode);
  EXPECT_EQ(TestDouble.Error, "Pictor: program aborted by user\n");
  // Each poll must find its own row finished, including the second, where Esc ends the program.
  EXPECT_EQ(rowsDrawnAtPoll[1], 1);
  EXPECT_EQ(rowsDrawnAtPoll[2], 2);
}

}  // namespace
