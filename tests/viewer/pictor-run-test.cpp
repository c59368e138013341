#include "viewer/pictor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "tests/support/banners.h"
#include "tests/support/picture-files.h"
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
  // A fresh double for another run in the same test.
  static void Fresh() {
    ResetTestDouble();
    TestDouble.ExecutablePath = "/bin/PICTOR.EXE";
  }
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

// The single argument --help or -h is the run without arguments; --version or -V prints the
// banner alone. Anything else, these beside another argument included, is as before.
TEST_F(Run, HelpAndVersionArguments) {
  TestDouble.Arguments = {};
  ASSERT_EQ(RunProgram(PictorMain), 0);
  const std::string usage = TestDouble.Output;
  const std::string& banner = kPictorBanner;
  ASSERT_EQ(usage.substr(0, banner.size()), banner);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string output, error;
  } cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--version"}, 0, banner, ""},
      {{"-V"}, 0, banner, ""},
      {{"--help", "run.tga"}, 0, usage, ""},
      {{"run.tga", "--version"}, 0, usage, ""},
      {{"-H"}, kFatalExitCode, "", "Pictor: no extension on filename \"-H\"\n"},
      {{"-help"}, kFatalExitCode, "", "Pictor: no extension on filename \"-help\"\n"},
      {{"--version=1"}, kFatalExitCode, "", "Pictor: no extension on filename \"--version=1\"\n"},
      {{"./--help"}, kFatalExitCode, "", "Pictor: no extension on filename \"./--help\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments[0]);
    Fresh();
    TestDouble.Arguments = c.arguments;
    EXPECT_EQ(RunProgram(PictorMain), c.exitCode);
    EXPECT_EQ(TestDouble.Output, c.output);
    EXPECT_EQ(TestDouble.Error, c.error);
    EXPECT_EQ(CurrentMode, 1);
  }
}

// The format comes from the file's own name; the report shows the whole argument.
TEST_F(Run, APathsFoldersDoNotChooseTheFormat) {
  std::filesystem::create_directories("my.pics");
  pictures::WriteTarga24("my.pics/run.tga", pictures::Filled(32, 16, {200, 100, 50}));
  const std::string folder = std::filesystem::current_path().filename().string();
  const std::string absolute = (std::filesystem::current_path() / "my.pics/run.tga").string();
  for (const std::string& name : {std::string("./run.tga"), "../" + folder + "/run.tga",
                                  std::string("my.pics/run.tga"), absolute}) {
    SCOPED_TRACE(name);
    Fresh();
    TestDouble.Arguments = {name};
    PushKeys("Q", 5000);
    EXPECT_EQ(RunProgram(PictorMain), 0) << TestDouble.Error;
    EXPECT_NE(TestDouble.Output.find("   Input file: " + name + "\n   Image size: 32x16\n"),
              std::string::npos);
  }
  const struct {
    const char* name;
    std::string error;
  } refused[] = {
      {"my.pics/run", "Pictor: no extension on filename \"my.pics/run\"\n"},
      {"my.pics/../my.run.tga", "Pictor: illegal image format \".run\"\n"},
  };
  pictures::WriteTarga24("my.run.tga", pictures::Filled(2, 2, {1, 2, 3}));
  for (const auto& c : refused) {
    Fresh();
    TestDouble.Arguments = {c.name};
    EXPECT_EQ(RunProgram(PictorMain), kFatalExitCode) << c.name;
    EXPECT_EQ(TestDouble.Error, c.error);
  }
}

// Named by the desktop, the format comes from the name's last extension, as the desktop's MIME
// type chose it; typed, the first dot decides.
TEST_F(Run, TheDesktopsNameGoesByItsLastExtension) {
  pictures::WriteTarga24("with space.v2.tga", pictures::Filled(32, 16, {200, 100, 50}));
  pictures::WriteTarga24("run.raw.tga", pictures::Filled(32, 16, {1, 2, 3}));
  const struct {
    const char* name;
    bool desktop;
    ImageFormat format;
    const char* error;  // the fatal line; empty: the picture is shown and reported
  } cases[] = {
      {"with space.v2.tga", true, ifTga, ""},
      {"with space.v2.tga", false, ifTga, "Pictor: illegal image format \".v2.\"\n"},
      {"run.raw.tga", true, ifTga, ""},
      // Read as a QRT file (whatever the reader makes of a Targa file's bytes).
      {"run.raw.tga", false, ifRaw, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.desktop ? " from the desktop" : " typed"));
    Fresh();
    TestDouble.Arguments = {c.name};
    TestDouble.NamedByDesktop = c.desktop;
    PushKeys("Q", 5000);
    const int exitCode = RunProgram(PictorMain);
    EXPECT_EQ(ViewState.Format, c.format);
    if (c.error == nullptr) continue;
    EXPECT_EQ(exitCode, c.error[0] == 0 ? 0 : kFatalExitCode);
    EXPECT_EQ(TestDouble.Error, c.error);
  }
}

}  // namespace
