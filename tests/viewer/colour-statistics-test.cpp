#include "viewer/colour-statistics.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "display/pixel-access.h"
#include "render/colour-transform.h"
#include "tests/support/drawing-fixture.h"
#include "tests/support/picture-files.h"

namespace {

using pictures::Picture;
using pictures::Rgb;

// The speaker's record as pairs of hertz and milliseconds: two beeps of 440 Hz for 200 ms.
std::vector<std::pair<int, int>> Tones() {
  std::vector<std::pair<int, int>> tones;
  for (const Tone& t : TestDouble.Tones) tones.push_back({t.Hertz, t.Milliseconds});
  return tones;
}
// Each beep leaves three records: the tone switched on, the 200 ms wait, and the tone off.
// Comparing the full list also catches a scan that beeps a second time.
const std::vector<std::pair<int, int>> kTwoBeeps = {{440, 0}, {0, 200}, {0, 0},
                                                    {440, 0}, {0, 200}, {0, 0}};

// A picture put on the screen as a drawing would leave it, with its window in the ViewState.
class Statistics : public Drawing {
 protected:
  // StartStatistics comes last because it needs the window's size: a window without rows or
  // columns is already complete when Show returns.
  void Show(const Picture& picture, uint16_t left, uint16_t top) {
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        const Rgb p = picture.At(x, y);
        PutPixel(uint16_t(left + x), uint16_t(top + y), p.Red, p.Green, p.Blue);
      }
    }
    ViewState.ImageWidth = ViewState.ShownWidth = picture.Width;
    ViewState.ImageHeight = ViewState.ShownHeight = picture.Height;
    ViewState.WindowX = left;
    ViewState.WindowY = top;
    StartStatistics();
  }
  // Minimum before maximum, in the order red, green, blue, grey; the expected lists in the tests
  // follow this order.
  static std::vector<uint8_t> Extremes() {
    return {ViewState.RedMin,  ViewState.RedMax,  ViewState.GreenMin, ViewState.GreenMax,
            ViewState.BlueMin, ViewState.BlueMax, ViewState.GreyMin,  ViewState.GreyMax};
  }
};

TEST_F(Statistics, OneColourPictures) {
  struct Case {
    Rgb colour;
    std::vector<uint8_t> extremes;
  } cases[] = {
      {{255, 255, 255}, {255, 255, 255, 255, 255, 255, 254, 254}},
      {{0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{10, 20, 30}, {10, 10, 20, 20, 30, 30, 18, 18}},
  };
  for (const Case& c : cases) {
    // gtest runs SetUp once per test, so each case calls it again; otherwise polls and tones would
    // add up over the cases.
    SetUp();
    Show(pictures::Filled(7, 5, c.colour), 100, 200);
    CollectStatistics();
    EXPECT_TRUE(ScanComplete);
    EXPECT_EQ(ViewState.ColourCount, 1u);
    EXPECT_EQ(Extremes(), c.extremes);
    EXPECT_EQ(Tones(), kTwoBeeps);
    EXPECT_EQ(TestDouble.Polls, 36u);  // before each of the 35 pixels, and once more
  }
}

TEST_F(Statistics, ReadOnlyTheShownWindowEachPixelOnce) {
  const Picture picture = pictures::Gradient(40, 30);
  // The window covers columns 10 to 49 and rows 20 to 49, so this pixel touches its left edge and
  // the next lies diagonally past its last corner (49, 49).
  PutPixel(9, 20, 255, 255, 255);  // just outside the window
  PutPixel(50, 50, 255, 255, 255);
  Show(picture, 10, 20);
  CollectStatistics();
  std::set<std::tuple<int, int, int>> distinct;
  // Each pair starts reversed, 255 for the minimum and 0 for the maximum, so that the first pixel
  // replaces both.
  std::vector<uint8_t> extremes = {255, 0, 255, 0, 255, 0, 255, 0};
  for (const Rgb& p : picture.Pixels) {
    distinct.insert({p.Red, p.Green, p.Blue});
    const uint8_t values[4] = {p.Red, p.Green, p.Blue, GreyValue(p.Red, p.Green, p.Blue)};
    for (int i = 0; i < 4; ++i) {
      extremes[2 * i] = std::min(extremes[2 * i], values[i]);
      extremes[2 * i + 1] = std::max(extremes[2 * i + 1], values[i]);
    }
  }
  EXPECT_TRUE(ScanComplete);
  EXPECT_EQ(ViewState.ColourCount, distinct.size());
  EXPECT_EQ(Extremes(), extremes);
  EXPECT_EQ(TestDouble.Polls, 40u * 30u + 1);
}

TEST_F(Statistics, AWaitingKeyStopsTheScanBeforeTheNextPixel) {
  Show(pictures::Gradient(10, 10), 0, 0);
  PushKeys("x", 15);  // there at the 15th poll: 14 pixels read
  CollectStatistics();
  // With rows of 10 pixels, 14 reads are the whole of row 0 and four of row 1, so the position
  // names the next pixel to read, (4, 1).
  EXPECT_EQ(ScanX, 4);
  EXPECT_EQ(ScanY, 1);
  EXPECT_FALSE(ScanComplete);
  // A key still waiting would stop the second call as well.
  TestDouble.Keys.clear();
  CollectStatistics();  // carries on where it stopped
  EXPECT_TRUE(ScanComplete);
  EXPECT_EQ(ViewState.ColourCount, 100u);
  EXPECT_EQ(Tones(), kTwoBeeps);
}

TEST_F(Statistics, PausedWhileNotInFullColourAndDoneWhenComplete) {
  Show(pictures::Gradient(10, 10), 0, 0);
  ViewState.FullColour = false;
  CollectStatistics();
  // The single poll comes before the check for full colour; no pixel is read and the position
  // stays at the start.
  EXPECT_EQ(TestDouble.Polls, 1u);
  EXPECT_EQ(ScanX, 0);
  EXPECT_EQ(ViewState.ColourCount, 0u);
  ViewState.FullColour = true;
  CollectStatistics();
  EXPECT_TRUE(ScanComplete);
  const uint64_t polls = TestDouble.Polls;
  CollectStatistics();
  EXPECT_EQ(TestDouble.Polls, polls + 1);
  EXPECT_EQ(Tones(), kTwoBeeps);  // no further beeps
}

TEST_F(Statistics, SixBitDataIsCountedInItsOwnScale) {
  // On the screen as the 6-bit loops show it: stored values times 4.
  Show(Picture{3, 1, {{252, 0, 4}, {128, 64, 8}, {255, 3, 0}}}, 0, 0);
  // Each screen value is divided by 4 and the remainder dropped: the pixels become (63, 0, 1),
  // (32, 16, 2) and (63, 0, 0). The first and third differ only in blue, yet count as two colours.
  ViewState.EightBitData = false;
  CollectStatistics();
  EXPECT_EQ(ViewState.ColourCount, 3u);
  EXPECT_EQ(Extremes(), (std::vector<uint8_t>{32, 63, 0, 16, 0, 2, 18, 19}));
}

TEST_F(Statistics, AFullTreeStillTakesTheExtremesOfEveryPixel) {
  // The first two colours use up the nodes and (200, 3, 3) finds none, so the count stays at 2.
  // The red maximum of 200 and the green maximum of 250 can only come from pixels that were not
  // counted.
  TestDouble.NodeBudget = 2;
  Show(Picture{5, 1, {{1, 1, 1}, {2, 2, 2}, {200, 3, 3}, {0, 250, 0}, {1, 1, 1}}}, 0, 0);
  CollectStatistics();
  EXPECT_TRUE(ScanComplete);
  EXPECT_TRUE(ViewState.TreeFull);
  EXPECT_EQ(ViewState.ColourCount, 2u);
  EXPECT_EQ(Extremes(), (std::vector<uint8_t>{0, 200, 1, 250, 0, 3, 0, GreyValue(0, 250, 0)}));
  EXPECT_EQ(Tones(), kTwoBeeps);
}

TEST_F(Statistics, AWindowWithoutRowsOrColumnsIsCompleteAtOnce) {
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 5}}) {
    SetUp();
    // This pixel lies where the empty window begins, so reading even one pixel would show in the
    // count and in the red maximum.
    PutPixel(256, 240, 9, 9, 9);
    Show(Picture{uint16_t(width), uint16_t(height), {}}, 256, 240);
    // Checked before CollectStatistics runs: Show's StartStatistics alone must have completed the
    // scan. The call that follows then finds nothing to finish and does not beep.
    EXPECT_TRUE(ScanComplete);
    CollectStatistics();
    EXPECT_EQ(ViewState.ColourCount, 0u);
    EXPECT_EQ(ViewState.RedMax, 0);
    EXPECT_TRUE(TestDouble.Tones.empty());
  }
}

}  // namespace
