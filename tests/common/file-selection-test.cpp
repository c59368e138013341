/*
 * Checks which file names the selection accepts, and how it ends on the others, against real files
 * in a temporary folder built anew for each Selection test. An argument goes in through
 * TestDouble, the selection runs under RunProgram, and the outcome stays in the globals ViewState
 * and TestDouble, to be read before the next Select. The ViewStateStart tests need no files: they
 * disturb the state or make memory short, then look at what ResetViewState leaves.
 */
#include "common/file-selection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "tests/support/viewer-start.h"

namespace {

namespace fs = std::filesystem;

// Runs SelectImageFile on one argument in a folder of test files; gives the exit code.
class Selection : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run at once apart. Folders come
  // before files because an ofstream creates none, and the tests' relative names need the final
  // change of directory.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pictor-select-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "pics");
    fs::create_directories(dir_ / "my.pics");
    fs::create_directories(dir_ / "v1.2" / "raw.files");
    for (const char* name : {"PHOTO.TGA",
                             "scene.PxL",
                             "scene.tgax",
                             "scene.tg",
                             "scene.",
                             "scene",
                             "a.raw",
                             "b.pic",
                             ".hidden.tga",
                             "ro.tga",
                             "pics/x.tga",
                             "my.pics/x.tga",
                             "my.pics/plain",
                             "my.pics/.dot.tga",
                             "v1.2/raw.files/scene.pic",
                             "my.scene.tga",
                             "my.pics\\x.tga",
                             "holiday.v2.raw",
                             "v1.2/raw.files/x.v2.PXL",
                             "scene.tga.bak"}) {
      std::ofstream(dir_ / name) << "x";
    }
    chmod((dir_ / "ro.tga").c_str(), 0444);
    fs::create_directory(dir_ / "folder.tga");
    // A plain open of a pipe for reading waits for a writer, and none comes here, so a selection
    // that did that would hang the test.
    mkfifo((dir_ / "fifo.tga").c_str(), 0644);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The old directory is restored first, so that the process does not stand in a folder being
  // removed; the error code keeps a failed removal from throwing.
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Each call starts afresh: the tables mix refused and accepted names and compare Error whole, so
  // text left by an earlier case would fail the next.
  int Select(const std::string& argument, void (*select)() = SelectImageFile) {
    StartLikeTheViewer();
    TestDouble.Arguments = {argument};
    return RunProgram(select);
  }
  fs::path dir_, previous_;
};

// ro.tga has no write permission at all, which is no read-only attribute.
TEST_F(Selection, AcceptsPlainFilesByTheThreeCharactersAfterTheFirstDot) {
  // Case is ignored and only three characters count: scene.tgax gives tga and passes.
  struct Case {
    const char* name;
    ImageFormat format;
  } cases[] = {
      {"PHOTO.TGA", ifTga}, {"scene.PxL", ifPxl},  {"scene.tgax", ifTga}, {"a.raw", ifRaw},
      {"b.pic", ifPic},     {"pics/x.tga", ifTga}, {"ro.tga", ifTga},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select(c.name), 0) << c.name;
    EXPECT_EQ(ViewState.Format, c.format) << c.name;
    EXPECT_EQ(ViewState.FileName, c.name);
    EXPECT_EQ(TestDouble.Error, "");
  }
}

TEST_F(Selection, EndsWithTheFirstFailingChecksMessage) {
  // The rows fix the order of the checks: a missing file without a dot is refused for its
  // extension, and missing.xyz for not opening, before its format matters. The file .hidden.tga
  // exists, yet it is refused as not normal ahead of the format check, which would have found .hid
  // after its first dot.
  struct Case {
    std::string name, message;
  } cases[] = {
      {"scene", "no extension on filename \"scene\""},
      {"missing", "no extension on filename \"missing\""},
      {"missing.xyz", "cannot open file \"missing.xyz\""},
      {"folder.tga", "not a normal file \"folder.tga\""},
      {"fifo.tga", "not a normal file \"fifo.tga\""},
      {"/dev/null.tga", "cannot open file \"/dev/null.tga\""},
      {".hidden.tga", "not a normal file \".hidden.tga\""},
      {"scene.tg", "illegal image format \".tg\""},
      {"scene.", "illegal image format \".\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Select(c.name), kFatalExitCode) << c.name;
    EXPECT_EQ(TestDouble.Error, "Pictor: " + c.message + "\n");
    EXPECT_EQ(TestDouble.Screen, "Pictor: " + c.message + "\n");
  }
}

// The extension is the file's own name's, after the path's last "/": the folders, "." and ".."
// are not the file's name. The whole argument is what is searched and what the messages show.
TEST_F(Selection, TheExtensionComesFromTheFilesOwnName) {
  // Serves paths that leave the folder and come back, whose leading dots must not be taken for an
  // extension.
  const std::string here = dir_.filename().string();
  struct Case {
    std::string name;
    int exitCode;
    ImageFormat format;   // when accepted
    std::string message;  // when refused
  } cases[] = {
      {"./PHOTO.TGA", 0, ifTga, ""},
      {"./pics/x.tga", 0, ifTga, ""},
      {"../" + here + "/a.raw", 0, ifRaw, ""},
      {"../" + here + "/scene.tgax", 0, ifTga, ""},
      {"my.pics/x.tga", 0, ifTga, ""},
      {"./my.pics/../b.pic", 0, ifPic, ""},
      {"v1.2/raw.files/scene.pic", 0, ifPic, ""},
      {(dir_ / "my.pics" / "x.tga").string(), 0, ifTga, ""},
      {"my.pics/plain", kFatalExitCode, ifTga, "no extension on filename \"my.pics/plain\""},
      {"my.pics/missing", kFatalExitCode, ifTga, "no extension on filename \"my.pics/missing\""},
      {"my.pics/", kFatalExitCode, ifTga, "no extension on filename \"my.pics/\""},
      {"./my.pics/.dot.tga", kFatalExitCode, ifTga, "not a normal file \"./my.pics/.dot.tga\""},
      {"my.pics/missing.tga", kFatalExitCode, ifTga, "cannot open file \"my.pics/missing.tga\""},
      {"my.scene.tga", kFatalExitCode, ifTga, "illegal image format \".sce\""},
      {"./my.scene.tga", kFatalExitCode, ifTga, "illegal image format \".sce\""},
      // A backslash is a character of the name on Linux, no separator.
      {"my.pics\\x.tga", 0, ifPic, ""},
  };
  // The name with the backslash is accepted as pic, not tga: it has no "/", so the whole text is
  // the name, and pic follows its first dot.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Select(c.name), c.exitCode);
    EXPECT_EQ(ViewState.FileName, c.name);
    if (c.exitCode == 0) {
      EXPECT_EQ(ViewState.Format, c.format);
      EXPECT_EQ(TestDouble.Error, "");
    } else {
      EXPECT_EQ(TestDouble.Error, "Pictor: " + c.message + "\n");
    }
  }
}

// The thumbnailer's rule: the own name's last extension, whole, as the desktop's MIME globs
// take it; the checks before it are the viewer's.
TEST_F(Selection, TheDesktopsRuleTakesTheLastExtensionWhole) {
  // scene.tgax passes the viewer's rule but not this one, as tgax is compared whole;
  // holiday.v2.raw is the reverse, since the three characters after its first dot are "v2.".
  struct Case {
    std::string name;
    int exitCode;
    ImageFormat format;   // when accepted
    std::string message;  // when refused
  } cases[] = {
      {"holiday.v2.raw", 0, ifRaw, ""},
      {"v1.2/raw.files/x.v2.PXL", 0, ifPxl, ""},
      {"my.scene.tga", 0, ifTga, ""},
      {"b.pic", 0, ifPic, ""},
      {"scene.tgax", kFatalExitCode, ifTga, "illegal image format \".tgax\""},
      {"scene.tga.bak", kFatalExitCode, ifTga, "illegal image format \".bak\""},
      {"scene.", kFatalExitCode, ifTga, "illegal image format \".\""},
      {"v1.2/raw.files/plain", kFatalExitCode, ifTga,
       "no extension on filename \"v1.2/raw.files/plain\""},
      {".hidden.tga", kFatalExitCode, ifTga, "not a normal file \".hidden.tga\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Select(c.name, SelectImageFileByLastExtension), c.exitCode);
    if (c.exitCode == 0) {
      EXPECT_EQ(ViewState.Format, c.format);
      EXPECT_EQ(TestDouble.Error, "");
    } else {
      EXPECT_EQ(TestDouble.Error, "Pictor: " + c.message + "\n");
    }
  }
}

TEST_F(Selection, AnArgumentLongerThan255CharactersIsCut) {
  const std::string longName = "x." + std::string(300, 'q');
  EXPECT_EQ(Select(longName), kFatalExitCode);
  // The message, too, is a text of at most 255 characters.
  const std::string message = "cannot open file \"" + longName.substr(0, 255) + "\"";
  // The name's 302 characters are cut to 255. With 18 characters before it and the closing quote
  // the message has 274, so its own cut leaves 237 of the name and drops the quote; the prefix and
  // newline are outside the limit.
  EXPECT_EQ(TestDouble.Error, "Pictor: " + message.substr(0, 255) + "\n");
}

TEST(ViewStateStart, HoldsTheStartValues) {
  ResetTestDouble();
  ViewState.RedMin = 3;
  ViewState.ShowGreen = false;
  ViewState.TreeFull = true;
  ResetViewState();
  const uint8_t statistics[] = {ViewState.RedMin,   ViewState.RedMax,  ViewState.GreenMin,
                                ViewState.GreenMax, ViewState.BlueMin, ViewState.BlueMax,
                                ViewState.GreyMin,  ViewState.GreyMax};
  // Minimum 255 and maximum 0 are an empty range: a first value v gives min(255, v) = v and max(0,
  // v) = v.
  const uint8_t expected[] = {255, 0, 255, 0, 255, 0, 255, 0};
  EXPECT_TRUE(std::equal(std::begin(statistics), std::end(statistics), std::begin(expected)));
  EXPECT_EQ(ViewState.ColourCount, 0u);
  EXPECT_FALSE(ViewState.TreeFull);
  EXPECT_TRUE(ViewState.ShowRed && ViewState.ShowGreen && ViewState.ShowBlue);
  EXPECT_TRUE(ViewState.FullColour);
  EXPECT_FALSE(ViewState.GreyMode);
  EXPECT_TRUE(ViewState.EightBitData);
  // Stops the test on null, since the next line reads through the pointer.
  ASSERT_NE(ViewState.ColourMap, nullptr);
  EXPECT_EQ(ViewState.ColourMap[kColourMapBytes - 1], 0);
}

TEST(ViewStateStart, LeavesTheColourMapAbsentWhenMemoryIsShort) {
  ResetTestDouble();
  // The map's 16,385 entries of three bytes take 49,155 bytes, over this limit. A null map is what
  // makes TgaReadColourMap end the program.
  TestDouble.FailAllocationsOver = 1000;
  ResetViewState();
  EXPECT_EQ(ViewState.ColourMap, nullptr);
}

}  // namespace
