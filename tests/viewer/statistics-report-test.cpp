/*
 * Checks the text report that the viewer prints from the figures in ViewState. The fixture fills
 * ViewState as a finished scan could leave it, a test changes the fields it is about, and
 * RunProgram runs ReportStatistics and returns its exit code. The tests then compare the captured
 * output, either as a whole or one line at a time, and the error text where the report must fail.
 */
#include "viewer/statistics-report.h"

#include <gtest/gtest.h>

#include <string>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "tests/support/banners.h"
#include "tests/support/viewer-start.h"

namespace {

// A reference rather than a copy: it can be bound before kPictorBanner's text has been built, and
// no second string is made.
const std::string& kBanner = kPictorBanner;

// Holds a complete set of figures for a picture shown in full. The eight extremes all differ, so a
// report that swapped two of them would fail, and they have one to three digits, which tests the
// padding of the columns.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first, because it resets ViewState and would wipe out the figures set below.
    StartLikeTheViewer();
    ViewState.FileName = "scene.tga";
    Size(320, 200, 320, 200);
    ViewState.PixelDepth = 24;
    ViewState.ColourCount = 1234;
    ViewState.RedMin = 0;
    ViewState.RedMax = 255;
    ViewState.GreenMin = 7;
    ViewState.GreenMax = 70;
    ViewState.BlueMin = 100;
    ViewState.BlueMax = 101;
    ViewState.GreyMin = 3;
    ViewState.GreyMax = 254;
  }
  static void Size(uint16_t imageWidth, uint16_t imageHeight, uint16_t shownWidth,
                   uint16_t shownHeight) {
    ViewState.ImageWidth = imageWidth;
    ViewState.ImageHeight = imageHeight;
    ViewState.ShownWidth = shownWidth;
    ViewState.ShownHeight = shownHeight;
  }
  // The report's line with the given start, or "" when there is none.
  static std::string LineStarting(const std::string& start) {
    // The newline in front makes the text match only at the start of a line. The very first line
    // of the output can therefore not be found, but that one belongs to the banner.
    const size_t at = TestDouble.Output.find("\n" + start);
    if (at == std::string::npos) return "";
    // Skips the newline that was found and stops before the next one: in "a\nbc\n" with the start
    // "b", at is 1 and the next newline is at 4, which gives 4 - 1 - 1 = 2 characters, "bc". If no
    // newline follows, the length is huge and substr cuts it at the end of the output.
    return TestDouble.Output.substr(at + 1, TestDouble.Output.find('\n', at + 1) - at - 1);
  }
};

TEST_F(Report, TheWholeReport) {
  ASSERT_EQ(RunProgram(ReportStatistics), 0);
  // The frame is compared byte for byte in this source's encoding. Numbers are right-aligned in
  // eight places with a space after them, whatever their length.
  EXPECT_EQ(TestDouble.Output, kBanner +
                                   "Image statistics:\n"
                                   "\n"
                                   "   Input file: scene.tga\n"
                                   "   Image size: 320x200\n"
                                   "   Pixel size: 24\n"
                                   "\n"
                                   "   Number of colors: 1234\n"
                                   "\n"
                                   "   ┌───────┬─────────┬─────────┐\n"
                                   "   │ color │ minimum │ maximum │\n"
                                   "   ├───────┼─────────┼─────────┤\n"
                                   "   │ red   │       0 │     255 │\n"
                                   "   ├───────┼─────────┼─────────┤\n"
                                   "   │ green │       7 │      70 │\n"
                                   "   ├───────┼─────────┼─────────┤\n"
                                   "   │ blue  │     100 │     101 │\n"
                                   "   ├───────┼─────────┼─────────┤\n"
                                   "   │ grey  │       3 │     254 │\n"
                                   "   └───────┴─────────┴─────────┘\n"
                                   "         color statistics\n");
  EXPECT_EQ(TestDouble.Error, "");
}

// The line gives the shown size, and one smaller dimension is enough for the clipped mark: the
// second case loses only columns, the third only rows. The fourth fills 512x480 exactly and is not
// marked, so the mark depends on the picture's own size and not on reaching a limit.
TEST_F(Report, TheSizeLineSaysWhenThePictureWasClipped) {
  struct Case {
    uint16_t imageWidth, imageHeight, shownWidth, shownHeight;
    const char* line;
  } cases[] = {
      {320, 200, 320, 200, "   Image size: 320x200"},
      {640, 400, 512, 400, "   Image size: 512x400 (clipped)"},
      {512, 600, 512, 480, "   Image size: 512x480 (clipped)"},
      {512, 480, 512, 480, "   Image size: 512x480"},
      {65535, 7, 640, 7, "   Image size: 640x7 (clipped)"},
  };
  for (const Case& c : cases) {
    // LineStarting returns the first match, so a line left over from the case before would hide
    // the new one.
    SetUp();
    Size(c.imageWidth, c.imageHeight, c.shownWidth, c.shownHeight);
    ASSERT_EQ(RunProgram(ReportStatistics), 0);
    EXPECT_EQ(LineStarting("   Image size:"), c.line);
  }
}

TEST_F(Report, AFullTreeShowsTheCountAfterAGreaterThanSign) {
  ViewState.TreeFull = true;
  ViewState.ColourCount = 999;
  ASSERT_EQ(RunProgram(ReportStatistics), 0);
  EXPECT_EQ(LineStarting("   Number"), "   Number of colors: >999");
}

TEST_F(Report, ABlackPictureShowsZerosInEveryField) {
  // The count must not be 0 here: with the tree not full, that means an unfinished scan and ends
  // the program with the fatal line.
  ViewState.ColourCount = 1;
  ViewState.RedMin = ViewState.RedMax = ViewState.GreenMin = ViewState.GreenMax = 0;
  ViewState.BlueMin = ViewState.BlueMax = ViewState.GreyMin = ViewState.GreyMax = 0;
  ViewState.PixelDepth = 8;
  ASSERT_EQ(RunProgram(ReportStatistics), 0);
  EXPECT_EQ(LineStarting("   Pixel"), "   Pixel size: 8");
  EXPECT_EQ(LineStarting("   │ red"), "   │ red   │       0 │       0 │");
  EXPECT_EQ(LineStarting("   │ grey"), "   │ grey  │       0 │       0 │");
}

TEST_F(Report, IncompleteStatisticsEndWithTheFatalLineAlone) {
  // A count of 0 marks the scan as incomplete only while TreeFull is false; a full tree that holds
  // no colours is still reported, as ">0".
  ViewState.ColourCount = 0;
  ViewState.TreeFull = false;  // the view loop clears it when the scan did not complete
  EXPECT_EQ(RunProgram(ReportStatistics), kFatalExitCode);
  // The count is examined only after these lines have been written, so Output keeps them although
  // the run fails.
  EXPECT_EQ(TestDouble.Output, kBanner +
                                   "Image statistics:\n"
                                   "\n"
                                   "   Input file: scene.tga\n"
                                   "   Image size: 320x200\n"
                                   "   Pixel size: 24\n"
                                   "\n");
  EXPECT_EQ(TestDouble.Error, "Pictor: program stopped before statistics were completed\n");
  EXPECT_EQ(TestDouble.Screen, TestDouble.Error);  // text mode cleared the lines before it
}

TEST_F(Report, TheFileNameIsWrittenAsTyped) {
  // A hex escape takes in every hex digit after it, so the full stop is what ends \x94; a digit or
  // a letter from A to F there would change the byte.
  ViewState.FileName = "Bild \x84\x94.TGA";  // the user's bytes, not code page 437
  ASSERT_EQ(RunProgram(ReportStatistics), 0);
  EXPECT_EQ(LineStarting("   Input"), "   Input file: Bild \x84\x94.TGA");
}

}  // namespace
