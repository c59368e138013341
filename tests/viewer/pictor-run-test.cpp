#include "viewer/pictor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "tests/render/picture-files.h"
#include "tests/support/viewer-start.h"
#include "viewer/colour-statistics.h"
#include "viewer/colour-tree.h"

namespace {

using pictures::Rgb;

// A whole run of the viewer in the folder of the test pictures.
class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestDouble();
    TestDouble.ExecutablePath = kViewerPath;
    previous_ = std::filesystem::current_path();
    pictures::WriteTarga24("run.tga", pictures::Filled(32, 16, {200, 100, 50}));
    std::filesystem::current_path(pictures::PictureFolder());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  std::filesystem::path previous_;
};

TEST_F(Run, DrawsWaitsForTheScanAndReports) {
  TestDouble.Arguments = {"run.tga"};
  // The Q comes long after the scan: 512 pixels.
  PushKeys("Q", 5000);
  int modeAtQ = -1;
  Rgb centre;
  TestDouble.OnPoll = [&](uint64_t) {  // the picture as it stands when the scan is done
    if (!ScanComplete || TestDouble.Keys.empty()) return;
    modeAtQ = CurrentMode;
    centre = pictures::ScreenAt(256, 240);
  };
  EXPECT_EQ(RunProgram(PictorMain), 0) << TestDouble.Error;
  EXPECT_EQ(modeAtQ, 4);
  EXPECT_EQ(centre, (Rgb{200, 100, 50}));
  EXPECT_EQ(CurrentMode, 1);
  EXPECT_EQ(TestDouble.Tones.size(), 6u);
  EXPECT_NE(TestDouble.Output.find("   Input file: run.tga\n   Image size: 32x16\n"),
            std::string::npos);
  EXPECT_NE(TestDouble.Output.find("   Number of colors: 1\n"), std::string::npos);
  EXPECT_NE(TestDouble.Output.find("   │ grey  │     123 │     123 │\n"), std::string::npos);
  EXPECT_EQ(std::count(TestDouble.Output.begin(), TestDouble.Output.end(), '\n'), 23);
  EXPECT_EQ(TestDouble.Error, "");
}

// Memory that runs out while the record grows: the scan still completes, and the report shows the
// colours the blocks held with ">" in front, the minimum and maximum of every pixel; also when
// not even the first block could be had.
TEST_F(Run, MemoryThatRunsOutDuringTheScanGivesTheCountWithAGreaterSign) {
  pictures::Picture picture{256, 200, {}};  // 51,200 colours, every pixel its own
  for (int i = 0; i < 256 * 200; ++i) {
    picture.Pixels.push_back({uint8_t(i * 37), uint8_t(i >> 8), uint8_t((i * 151) >> 4)});
  }
  pictures::WriteTarga24("many.tga", picture);
  for (const int64_t blocks : {2, 0}) {
    SCOPED_TRACE(blocks);
    ResetTestDouble();
    TestDouble.ExecutablePath = kViewerPath;
    TestDouble.Arguments = {"many.tga"};
    PushKeys("q", 100000);
    // What is allocated before the scan begins is met.
    static int64_t treeBlocks;
    treeBlocks = blocks;
    TestDouble.OnPoll = [](uint64_t poll) {
      if (poll == 1) TestDouble.FailAllocationsAfter = TestDouble.Allocations + treeBlocks;
    };
    EXPECT_EQ(RunProgram(PictorMain), 0) << TestDouble.Error;
    EXPECT_TRUE(ScanComplete);
    EXPECT_TRUE(ViewState.TreeFull);
    const std::string count = std::to_string(blocks * kColourNodesPerBlock);
    EXPECT_NE(TestDouble.Output.find("   Number of colors: >" + count + "\n"), std::string::npos)
        << TestDouble.Output;
    EXPECT_NE(TestDouble.Output.find("   │ red   │       0 │     255 │\n"), std::string::npos);
    EXPECT_NE(TestDouble.Output.find("   │ green │       0 │     199 │\n"), std::string::npos);
    EXPECT_EQ(TestDouble.Error, "");
  }
}

TEST_F(Run, QuittingBeforeTheScanEndsLeavesOnlyTheFatalLine) {
  TestDouble.Arguments = {"run.tga"};
  PushKeys("q", 100);
  EXPECT_EQ(RunProgram(PictorMain), kFatalExitCode);
  EXPECT_EQ(TestDouble.Screen, "Pictor: program stopped before statistics were completed\n");
  EXPECT_TRUE(TestDouble.Tones.empty());
}

TEST_F(Run, EscDuringTheFirstDrawingAborts) {
  TestDouble.Arguments = {"run.tga"};
  PushKeys("\x1B");
  EXPECT_EQ(RunProgram(PictorMain), kFatalExitCode);
  EXPECT_EQ(TestDouble.Error, "Pictor: program aborted by user\n");
  EXPECT_EQ(TestDouble.Output, "");
  EXPECT_EQ(CurrentMode, 1);
}

TEST_F(Run, NoArgumentOrTwoGiveTheUsageWithoutTouchingTheDisplay) {
  for (const auto& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"run.tga", "run.tga"}}) {
    SetUp();
    TestDouble.Arguments = arguments;
    EXPECT_EQ(RunProgram(PictorMain), 0);
    EXPECT_EQ(CurrentMode, 1);
    EXPECT_NE(TestDouble.Output.find("Usage: pictor <file>\n"), std::string::npos);
  }
}

}  // namespace
