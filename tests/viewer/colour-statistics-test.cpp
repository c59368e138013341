#include "viewer/colour-statistics.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "display/display-modes.h"
#include "display/host-interface.h"
#include "display/pixel-access.h"
#include "machine/board.h"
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
const std::vector<std::pair<int, int>> kTwoBeeps = {{440, 0}, {0, 200}, {0, 0},
                                                    {440, 0}, {0, 200}, {0, 0}};

// A picture put on the screen as a drawing would leave it, with its window in the ViewState.
class Statistics : public Drawing {
 protected:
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
  PutPixel(9, 20, 255, 255, 255);  // just outside the window
  PutPixel(50, 50, 255, 255, 255);
  Show(picture, 10, 20);
  CollectStatistics();
  std::set<std::tuple<int, int, int>> distinct;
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
  EXPECT_EQ(ScanX, 4);
  EXPECT_EQ(ScanY, 1);
  EXPECT_FALSE(ScanComplete);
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
  ViewState.EightBitData = false;
  CollectStatistics();
  EXPECT_EQ(ViewState.ColourCount, 3u);
  EXPECT_EQ(Extremes(), (std::vector<uint8_t>{32, 63, 0, 16, 0, 2, 18, 19}));
}

TEST_F(Statistics, AFullTreeStillTakesTheExtremesOfEveryPixel) {
  TestDouble.NodeBudget = 2;
  Show(Picture{5, 1, {{1, 1, 1}, {2, 2, 2}, {200, 3, 3}, {0, 250, 0}, {1, 1, 1}}}, 0, 0);
  CollectStatistics();
  EXPECT_TRUE(ScanComplete);
  EXPECT_TRUE(ViewState.TreeFull);
  EXPECT_EQ(ViewState.ColourCount, 2u);
  EXPECT_EQ(Extremes(), (std::vector<uint8_t>{0, 200, 1, 250, 0, 3, 0, GreyValue(0, 250, 0)}));
  EXPECT_EQ(Tones(), kTwoBeeps);
}

// A host that answers its key tests in runs (quiet calls) lets the scan read the pixels of a
// run at once: every statistic, where the scan ends and the board as it leaves it are those of a
// scan that polls before every pixel; in both board modes, with 6-bit data, with a tree that
// fills, from a window away from the screen's left edge, and over row ends inside a run.
TEST_F(Statistics, KeyTestsAnsweredInRunsGiveWhatOneByOneGives) {
  struct Case {
    const char* name;
    DisplayMode mode;
    bool eightBit;
    uint32_t budget;
    uint16_t left, width;
  } cases[] = {{"mode 4", 4, true, 1024u * 768u, 0, 200},
               {"mode 4, 6-bit data", 4, false, 1024u * 768u, 37, 150},
               {"mode 4, the tree full", 4, true, 100, 300, 211},
               {"mode 3", 3, true, 1024u * 768u, 5, 67},
               {"mode 3, the tree full", 3, true, 20, 600, 40}};
  struct Result {
    std::vector<uint8_t> extremes;
    uint32_t count;
    bool full, complete;
    uint16_t x, y, saved, control;
    uint32_t address;
    size_t tones;
    bool operator==(const Result&) const = default;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture{c.width, 7, {}};
    const int mask = c.mode == 3 ? 31 : 255;
    for (int i = 0; i < c.width * 7; ++i) {
      const int n = i % 300;  // colours that come again
      picture.Pixels.push_back(
          {uint8_t(n * 37 & mask), uint8_t(n >> 3 & mask), uint8_t((n * 151 >> 4) & mask)});
    }
    Result results[3];
    const uint32_t quiet[3] = {0, 63, 5};
    for (int q = 0; q < 3; ++q) {
      SetUp();
      if (c.mode != 4) {
        SetMode(c.mode);
        ClearScreen();
      }
      TestDouble.NodeBudget = c.budget;
      TestDouble.QuietCallsAfterPoll = quiet[q];
      Show(picture, c.left, 3);
      ViewState.EightBitData = c.eightBit;
      CollectStatistics();
      results[q] = {Extremes(),
                    ViewState.ColourCount,
                    ViewState.TreeFull,
                    ScanComplete,
                    ScanX,
                    ScanY,
                    SavedControl,
                    BoardHostControl(),
                    BoardHostAddress(),
                    TestDouble.Tones.size()};
    }
    EXPECT_TRUE(results[0].complete);
    EXPECT_EQ(results[0].full, c.budget < 1000);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
  }
}

// With quiet calls a key is found at the host's next look: the scan stops after the pixels
// whose tests were answered before it, never within their run.
TEST_F(Statistics, AKeyFoundAtALookStopsTheScanAfterTheQuietCallsBeforeIt) {
  TestDouble.QuietCallsAfterPoll = 5;
  Show(pictures::Gradient(40, 3), 0, 0);
  PushKeys("x", 3);  // polls 1 and 2 find none, each followed by 5 quiet calls: 12 pixels
  CollectStatistics();
  EXPECT_EQ(TestDouble.Polls, 3u);
  EXPECT_EQ(ScanX, 12);
  EXPECT_EQ(ScanY, 0);
  EXPECT_EQ(ViewState.ColourCount, 12u);
}

TEST_F(Statistics, AWindowWithoutRowsOrColumnsIsCompleteAtOnce) {
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 5}}) {
    SetUp();
    PutPixel(256, 240, 9, 9, 9);
    Show(Picture{uint16_t(width), uint16_t(height), {}}, 256, 240);
    EXPECT_TRUE(ScanComplete);
    CollectStatistics();
    EXPECT_EQ(ViewState.ColourCount, 0u);
    EXPECT_EQ(ViewState.RedMax, 0);
    EXPECT_TRUE(TestDouble.Tones.empty());
  }
}

}  // namespace
