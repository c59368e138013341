#include "viewer/view-loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "display/pixel-access.h"
#include "render/colour-transform.h"
#include "tests/support/drawing-fixture.h"
#include "tests/support/picture-files.h"
#include "viewer/colour-statistics.h"

namespace {

using pictures::Picture;
using pictures::Rgb;
using pictures::ScreenAt;

// Holds the display state in one value, so that a test compares all five fields at once. Brace
// lists give them in the order red, green, blue, grey, full.
struct Flags {
  bool red, green, blue, grey, full;
  bool operator==(const Flags&) const = default;
};

// GoogleTest finds this through the argument's namespace and prints the flags by name when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const Flags& f) {
  return out << "red " << f.red << " green " << f.green << " blue " << f.blue << " grey " << f.grey
             << " full " << f.full;
}

Flags Now() {
  return {ViewState.ShowRed, ViewState.ShowGreen, ViewState.ShowBlue, ViewState.GreyMode,
          ViewState.FullColour};
}

// What the window shows for a picture under the display flags.
Rgb AsShown(Rgb p, const Flags& flags) {
  // Grey is tested before the channel flags, since the loop has it on only with all three channels
  // shown.
  if (flags.grey) {
    const uint8_t g = GreyValue(p.Red, p.Green, p.Blue);
    return {g, g, g};
  }
  return {flags.red ? p.Red : uint8_t(0), flags.green ? p.Green : uint8_t(0),
          flags.blue ? p.Blue : uint8_t(0)};
}

// The first drawing done, then the view loop with keys typed one at a time: each key arrives a
// long while after the one before, when its drawing and the statistics are long done.
class Viewing : public Drawing {
 protected:
  static constexpr uint64_t kKeyGap = 100000;

  // Draws outside the view loop, so that the loop starts on a finished picture. A failed ASSERT
  // leaves only this function, not the test that called it.
  void Open(const std::string& path, ImageFormat format) {
    ViewState.FileName = path;
    ViewState.Format = format;
    ASSERT_EQ(RunProgram(RenderImage), 0) << TestDouble.Error;
  }
  // Types the keys (ending with Q unless told otherwise); gives the loop's exit code.
  int Type(const std::string& keys, uint64_t gap = kKeyGap) {
    // The poll count runs on from the first drawing, so arrival times start from its present
    // value: with 1000 polls behind and a gap of 50, two keys come at 1050 and 1100.
    uint64_t at = TestDouble.Polls;
    for (const char key : keys) PushKeys(std::string(1, key), at += gap);
    return RunProgram(ViewLoop);
  }
  // A mark in the window that only a re-drawing removes.
  void Mark() { PutPixel(ViewState.WindowX, ViewState.WindowY, 1, 2, 3); }
  // Tells of a re-drawing only when the picture's first pixel is shown as something other than 1,
  // 2, 3.
  bool Marked() { return ScreenAt(ViewState.WindowX, ViewState.WindowY) == Rgb{1, 2, 3}; }

  // The picture must be on the screen unclipped, as the loops run over its own size.
  void ExpectWindow(const Picture& picture, const Flags& flags) {
    const pictures::Screen screen = pictures::Snapshot();
    // Differences are counted and checked once, so a wrong window gives one failure instead of one
    // for each pixel.
    int wrong = 0;
    for (int y = 0; y < picture.Height; ++y) {
      for (int x = 0; x < picture.Width; ++x) {
        if (screen.At(ViewState.WindowX + x, ViewState.WindowY + y) !=
            AsShown(picture.At(x, y), flags)) {
          ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << flags;
  }
};

// Every case starts in full colour, where a channel key hides its channel. In grey the key ends
// grey and hides its channel; in other states it toggles. RGB therefore hides red, green and blue
// in turn, and a C after it shows all three again.
TEST_F(Viewing, ChannelAndColourKeys) {
  constexpr Flags full = {true, true, true, false, true};
  struct Case {
    std::string keys;
    Flags flags;
  } cases[] = {
      {"Q", full},
      {"R", {false, true, true, false, false}},
      {"RR", full},
      {"G", {true, false, true, false, false}},
      {"B", {true, true, false, false, false}},
      {"RG", {false, false, true, false, false}},
      {"RGB", {false, false, false, false, false}},  // a black window
      {"RGBC", full},
      {"RC", full},
      {"C", {true, true, true, true, false}},
      {"CC", full},
      {"CG", {true, false, true, false, false}},  // grey ends, red and blue shown
      {"CR", {false, true, true, false, false}},
      {"CRR", full},
      {"rgbc", full},  // lower case acts alike
      {"c", {true, true, true, true, false}},
      {"rx", {false, true, true, false, false}},  // keys outside the table are ignored
      {"r\x1B", {false, true, true, false, false}},
      {"rqg", {false, true, true, false, false}},  // the loop ends at the q
      {"68", full},                                // Targa: no 6-bit data
      {std::string("\0\x3B", 2), full},            // F1: 0 and its scan code, both ignored
  };
  const Picture picture = pictures::Gradient(24, 6);
  const std::string path = pictures::WriteTarga24("keys.tga", picture);
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, so each case asks for its own; flags left by the case
    // before would change the result.
    SetUp();
    Open(path, ifTga);
    // The added Q ends the cases that do not quit by themselves; after an Esc or q it stays
    // unread.
    EXPECT_EQ(Type(c.keys + "Q"), 0) << c.keys;
    EXPECT_EQ(Now(), c.flags) << c.keys;
    ExpectWindow(picture, c.flags);
  }
}

TEST_F(Viewing, EachCodeOfAKeyWithoutACharacterGoesThroughTheTableOnItsOwn) {
  const Picture picture = pictures::Gradient(8, 2);
  Open(pictures::WriteTarga24("home.tga", picture), ifTga);
  // The length 3 is needed because the string begins with a 0 byte, where a plain C string would
  // end.
  EXPECT_EQ(Type(std::string("\0\x47Q", 3)), 0);  // Home: 0, then 47h, the code of G
  EXPECT_EQ(Now(), (Flags{true, false, true, false, false}));
}

TEST_F(Viewing, GreyOnTheScreenThenARedrawnPictureEqualToTheFirst) {
  const Picture picture = pictures::Gradient(30, 5);
  Open(pictures::WriteTarga24("grey.tga", picture), ifTga);
  Mark();
  EXPECT_EQ(Type("CQ"), 0);
  // The grey conversion works on the screen: the mark turned grey too.
  EXPECT_EQ(ScreenAt(ViewState.WindowX, ViewState.WindowY), (Rgb{1, 1, 1}));

  SetUp();
  Open(pictures::WriteTarga24("grey.tga", picture), ifTga);
  Mark();
  EXPECT_EQ(Type("CCQ"), 0);
  // The second C ends grey through RenderImage, so the corner holds the picture's colour again and
  // not the mark's grey.
  ExpectWindow(picture, {true, true, true, false, true});
}

TEST_F(Viewing, GreyMakesNeutralGreysOneStepDarker) {
  // One row of all 256 neutral greys, with the value v in column v.
  Picture greys{256, 1, {}};
  for (int v = 0; v < 256; ++v) greys.Pixels.push_back({uint8_t(v), uint8_t(v), uint8_t(v)});
  Open(pictures::WriteTarga24("greys.tga", greys), ifTga);
  EXPECT_EQ(Type("CQ"), 0);
  const pictures::Screen screen = pictures::Snapshot();
  for (int v = 0; v < 256; ++v) {
    // 255 becomes 254 and 1 becomes 0, while 0 has nothing below it and stays.
    const uint8_t darker = uint8_t(v == 0 ? 0 : v - 1);
    EXPECT_EQ(screen.At(ViewState.WindowX + v, ViewState.WindowY), (Rgb{darker, darker, darker}));
  }
}

TEST_F(Viewing, SixAndEightRedrawRawAndPicFilesOnly) {
  const Picture stored{2, 1, {{63, 100, 1}, {10, 20, 30}}};
  struct Case {
    ImageFormat format;
    const char* keys;
    bool eightBit, redrawn;
  } cases[] = {
      {ifRaw, "8", true, true},  // a full re-drawing even with 8-bit data already
      {ifRaw, "6", false, true}, {ifRaw, "68", true, true}, {ifPic, "6", false, true},
      {ifPic, "8", true, true},  {ifTga, "6", true, false}, {ifTga, "8", true, false},
      {ifPxl, "6", true, false},
  };
  for (const Case& c : cases) {
    SetUp();
    switch (c.format) {
      case ifRaw:
        Open(pictures::WriteRaw("bits.raw", stored), ifRaw);
        break;
      case ifPic:
        Open(pictures::WritePic("bits.pic", stored), ifPic);
        break;
      case ifTga:
        Open(pictures::WriteTarga24("bits.tga", stored), ifTga);
        break;
      case ifPxl:
        Open(pictures::WritePxl("bits.pxl", pictures::Filled(512, 480, {9, 9, 9})), ifPxl);
        break;
    }
    // Set after the first drawing, so that only a drawing caused by the key can remove it.
    Mark();
    EXPECT_EQ(Type(std::string(c.keys) + "Q"), 0);
    EXPECT_EQ(ViewState.EightBitData, c.eightBit) << c.keys;
    EXPECT_EQ(Marked(), !c.redrawn) << int(c.format) << c.keys;
    // For the other two formats the key does nothing and the corner still holds the mark.
    if (c.format == ifRaw || c.format == ifPic) {
      const Rgb first = ScreenAt(ViewState.WindowX, ViewState.WindowY);
      // With 6-bit data each value is shown times four, cut to 8 bits: 63 gives 252, 100 gives 400
      // - 256 = 144 and 1 gives 4.
      EXPECT_EQ(first, (c.eightBit ? Rgb{63, 100, 1} : Rgb{252, 144, 4}));
    }
  }
}

TEST_F(Viewing, SixBitGreyIsRedrawnInGrey) {
  const Picture stored{2, 1, {{63, 100, 1}, {10, 20, 30}}};
  Open(pictures::WriteRaw("greysix.raw", stored), ifRaw);
  EXPECT_EQ(Type("C6Q"), 0);
  // The 6 draws anew with GreyMode still on, so the grey comes from the scaled 252, 144, 4 and not
  // from the stored 63, 100, 1.
  const uint8_t g = GreyValue(252, 144, 4);
  EXPECT_EQ(ScreenAt(ViewState.WindowX, ViewState.WindowY), (Rgb{g, g, g}));
  EXPECT_TRUE(ViewState.GreyMode);
}

TEST_F(Viewing, GreyInMode3WorksOnFiveBitValues) {
  const std::string path = std::string(PICTOR_SOURCE_DIR) + "/samples/scene-16.tga";
  Open(path, ifTga);
  // In another mode the comparison below would prove nothing about mode 3, so the test stops here.
  ASSERT_EQ(CurrentMode, 3);
  EXPECT_EQ(Type("CQ"), 0);
  ExpectWindow(pictures::ReadTarga(path), {true, true, true, true, false});
}

TEST_F(Viewing, SixInTheMiddleOfTheScanMixesBothScales) {
  const Picture picture = pictures::Gradient(20, 10);
  Open(pictures::WriteRaw("mixed.raw", picture), ifRaw);
  const uint64_t start = TestDouble.Polls;
  // The scan is interrupted at row 2, column 10, and goes on from there after the re-drawing.
  PushKeys("6", start + 51);  // 50 pixels read with 8-bit data, the rest with 6-bit data
  PushKeys("Q", start + 5000);
  EXPECT_EQ(RunProgram(ViewLoop), 0);
  std::set<std::tuple<int, int, int>> colours;
  for (int i = 0; i < 200; ++i) {
    const Rgb p = picture.Pixels[i];
    // Shown as 4 v with the low 8 bits kept, read back as a quarter of that.
    const int mask = i < 50 ? 0xFF : 0x3F;
    // A stored 100 in the second part is shown as 144, and the scan shifts that right by two to
    // 36, which is 100 & 3Fh. Colours that become equal this way are counted once, as in a set.
    colours.insert({p.Red & mask, p.Green & mask, p.Blue & mask});
  }
  EXPECT_TRUE(ScanComplete);
  EXPECT_EQ(ViewState.ColourCount, colours.size());
  // Each starts at the far end of its range, so that the first colour replaces it.
  int redMax = 0, blueMin = 255;
  for (const auto& [red, green, blue] : colours) {
    redMax = std::max(redMax, red);
    blueMin = std::min(blueMin, blue);
  }
  EXPECT_EQ(ViewState.RedMax, redMax);
  EXPECT_EQ(ViewState.BlueMin, blueMin);
}

TEST_F(Viewing, TheCountSaysWhetherTheStatisticsWereCompleted) {
  const Picture picture = pictures::Gradient(20, 10);  // 200 distinct colours
  Open(pictures::WriteTarga24("count.tga", picture), ifTga);
  // With a gap of 50 the scan has read 49 of the 200 pixels when Q comes, and the loop then sets
  // the unfinished count to 0.
  EXPECT_EQ(Type("Q", 50), 0);
  EXPECT_FALSE(ScanComplete);
  EXPECT_EQ(ViewState.ColourCount, 0u);
  EXPECT_TRUE(TestDouble.Tones.empty());

  SetUp();
  Open(pictures::WriteTarga24("count.tga", picture), ifTga);
  EXPECT_EQ(Type("Q", 500), 0);
  EXPECT_TRUE(ScanComplete);
  EXPECT_EQ(ViewState.ColourCount, 200u);
  // Two beeps of three calls each: SpeakerOn, Delay and SpeakerOff.
  EXPECT_EQ(TestDouble.Tones.size(), 6u);
}

TEST_F(Viewing, TheScanPausesInGreyAndCarriesOnAcrossRedrawings) {
  const Picture picture = pictures::Gradient(20, 10);
  Open(pictures::WriteTarga24("pause.tga", picture), ifTga);
  const uint64_t start = TestDouble.Polls;
  PushKeys("C", start + 50);    // grey after 49 pixels
  PushKeys("C", start + 5000);  // back to colour: re-drawn, the scan goes on
  PushKeys("Q", start + 10000);
  // Stays -1, and so fails the check below, if no poll happens in grey.
  int scanXWhileGrey = -1;
  // Each poll in grey overwrites the value, so the one kept is the last before colour returns.
  TestDouble.OnPoll = [&](uint64_t) {
    if (ViewState.GreyMode) scanXWhileGrey = ScanX;
  };
  EXPECT_EQ(RunProgram(ViewLoop), 0);
  // Pixels 0 to 48 have been read, so the scan stands at pixel 49: row 2, column 9.
  EXPECT_EQ(scanXWhileGrey, ViewState.WindowX + 49 % 20);
  EXPECT_TRUE(ScanComplete);
  EXPECT_EQ(ViewState.ColourCount, 200u);
}

TEST_F(Viewing, EscDuringARedrawingEndsTheProgram) {
  const Picture picture = pictures::Gradient(20, 10);
  Open(pictures::WriteTarga24("abort.tga", picture), ifTga);
  const uint64_t start = TestDouble.Polls;
  // By then the 200 pixels are read and the loop is waiting, so R is taken at once and Esc arrives
  // while RenderImage is at work.
  PushKeys("R", start + 1000);
  PushKeys("\x1B", start + 1003);  // in the re-drawing
  EXPECT_EQ(RunProgram(ViewLoop), kFatalExitCode);
  EXPECT_EQ(TestDouble.Error, "Pictor: program aborted by user\n");

  SetUp();
  Open(pictures::WriteTarga24("abort.tga", picture), ifTga);
  // GreyInPlace has its own abort test after each row, so a key three polls later falls within the
  // picture's 10 rows.
  PushKeys("C", TestDouble.Polls + 1000);
  PushKeys("q", TestDouble.Polls + 1003);  // in the grey conversion
  EXPECT_EQ(RunProgram(ViewLoop), kFatalExitCode);
  EXPECT_EQ(TestDouble.Error, "Pictor: program aborted by user\n");
}

TEST_F(Viewing, KeysDuringADrawingAreLost) {
  const Picture picture = pictures::Gradient(20, 10);
  Open(pictures::WriteTarga24("lost.tga", picture), ifTga);
  const uint64_t start = TestDouble.Polls;
  PushKeys("R", start + 1000);
  PushKeys("GB", start + 1003);  // taken by the abort test of the re-drawing
  PushKeys("Q", start + 5000);
  EXPECT_EQ(RunProgram(ViewLoop), 0);
  // Only R reached the loop; G and B would have hidden green and blue as well.
  EXPECT_EQ(Now(), (Flags{false, true, true, false, false}));
}

}  // namespace
