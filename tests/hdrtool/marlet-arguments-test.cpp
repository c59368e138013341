// The header tool's command line in-process: --help and --version, and paths whose folders hold
// dots, on files in the double's memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program-identity.h"
#include "hdrtool/marlet.h"
#include "tests/support/banners.h"
#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

// Runs the header tool inside the test process and leaves its exit code, output and error text for
// exact comparison. The double is reset before the path and arguments are set, so each run starts
// without the text captured from the one before. Both tests feed it tables of command lines: one
// for options, one for paths on files bound in memory.
int RunMarletOn(std::vector<std::string> arguments) {
  ResetTestDouble();
  TestDouble.ExecutablePath = "/usr/bin/MARLET.EXE";
  TestDouble.Arguments = std::move(arguments);
  return RunProgram(MarletMain);
}

TEST(MarletArguments, HelpIsTheUsageAndVersionTheBanner) {
  ASSERT_EQ(RunMarletOn({}), 0);
  // Copied because the next run resets the double; the rows below expect this same text.
  const std::string usage = TestDouble.Output;
  EXPECT_EQ(usage, std::string(kMarletBanner) + "Usage: marlet <file>\n");
  // An option counts only alone and in its exact case: "-V" twice gives the usage, while "--Help"
  // and "-v" are taken as file names and fail for want of a dot.
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string output, error;
  } cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--version"}, 0, kMarletBanner, ""},
      {{"-V"}, 0, kMarletBanner, ""},
      {{"-V", "-V"}, 0, usage, ""},
      {{"--Help"}, kFatalExitCode, "", "Marlet: no extension on filename \"--Help\"\n"},
      {{"-v"}, kFatalExitCode, "", "Marlet: no extension on filename \"-v\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    EXPECT_EQ(RunMarletOn(c.arguments), c.exitCode);
    EXPECT_EQ(TestDouble.Output, c.output);
    EXPECT_EQ(TestDouble.Error, c.error);
  }
}

// The extension is the file's own name's; the list's filename line is the whole argument.
TEST(MarletArguments, APathsFoldersDoNotChooseTheFormat) {
  MemoryFiles files;
  const std::string header = TgaHeaderBytes({.Width = 2, .Height = 3});
  // With the folder set aside, the extension starts at the name's first dot and keeps three
  // letters: "my.scene.tga" gives ".sce", not ".tga".
  struct Case {
    std::string name;
    std::string error;  // empty: the list
  } cases[] = {
      {"./x.tga", ""},
      {"../x.tga", ""},
      {"my.pics/x.tga", ""},
      {"/home/first.last/v1.2/x.pic", ""},
      {"../raw.files/x.pxl", ""},
      {"my.pics/x", "Marlet: no extension on filename \"my.pics/x\"\n"},
      {"./my.scene.tga", "Marlet: illegal image format \".sce\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bound file must outlast the double's reset, which comes between this write and the
    // tool's read.
    files.Write(c.name, header);
    EXPECT_EQ(RunMarletOn({c.name}), c.error.empty() ? 0 : kFatalExitCode);
    EXPECT_EQ(TestDouble.Error, c.error);
    if (c.error.empty()) {
      // The line breaks at both ends pin the whole line, so a shortened or extended path fails.
      EXPECT_NE(TestDouble.Output.find("\n  filename             = " + c.name + "\n"),
                std::string::npos);
      EXPECT_NE(TestDouble.Output.find("\n  image size           = 2 x 3\n"), std::string::npos);
    }
  }
}

}  // namespace
