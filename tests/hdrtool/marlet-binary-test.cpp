// The built header tool: exit codes and the exact bytes on each stream.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/banners.h"
#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

// Starts the built program through the shell, sends each stream to a file of its own and compares
// exit code and bytes with fixed expectations. One test covers a complete list, the other two
// failing headers, where the list must stay empty.
struct Outcome {
  int ExitCode;
  std::string Output, Error;
};

// Runs marlet in the test data folder on one argument, with no terminal on any stream.
Outcome RunMarlet(const std::string& argument) {
  // Stays in scope until the return value has been built, since both stream files are read back
  // from this folder.
  ScratchFolder scratch;
  const std::string out = (scratch.Path() / "out").string();
  const std::string err = (scratch.Path() / "err").string();
  // The cd comes first so that the argument can be relative to the data folder and is listed that
  // way. The redirections are opened after it, so a relative out or err would land among the test
  // data.
  const std::string command = "cd '" + DataPath("") + "' && '" + PICTOR_BINARY_DIR + "/marlet' '" +
                              argument + "' >'" + out + "' 2>'" + err + "' </dev/null";
  const int status = std::system(command.c_str());
  // The status is in wait form: exit code 100 arrives as 25600 and is unpacked here. An end
  // without an exit code becomes -1, which no test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}

const std::string& kBanner = kMarletBanner;

TEST(MarletBinary, WritesTheListOnStandardOutputAndEndsWith0) {
  const Outcome outcome = RunMarlet("others/ccm8.tga");
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_EQ(outcome.Output, kBanner +
                                "Targa file header:\n"
                                "\n"
                                "  filename             = others/ccm8.tga\n"
                                "  image type           = TgaRleMap\n"
                                "  color map type       = 1\n"
                                "            entry size = 16\n"
                                "            index      = 0\n"
                                "            length     = 256\n"
                                "  image origin         = (0, 0) lower left\n"
                                "  image size           = 128 x 128\n"
                                "  pixel depth          = 8\n"
                                "  interleave factor    = 0\n");
  EXPECT_EQ(outcome.Error, "");
}

TEST(MarletBinary, FileErrorsAndMessagesGoToStandardErrorWithTheirExitCodes) {
  // The fatal message begins with the binary's full path, so links and dots in the build folder's
  // name are resolved before comparing. The I/O error line carries no program name.
  const std::string program = std::filesystem::canonical(PICTOR_BINARY_DIR "/marlet").string();
  struct Case {
    const char* file;
    int exitCode;
    std::string error;
  } cases[] = {
      {"truncated-in-colour-map.tga", 100,
       "run-time I/O error 100 (read past end of file) on \"truncated-in-colour-map.tga\"\n"},
      {"map-entry-size-12.tga", 1, program + ": illegal color map entry size: 12\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunMarlet(c.file);
    EXPECT_EQ(outcome.ExitCode, c.exitCode) << c.file;
    // Not even the banner may appear: the header has to be read and accepted before the first byte
    // is written.
    EXPECT_EQ(outcome.Output, "") << c.file;
    EXPECT_EQ(outcome.Error, c.error) << c.file;
  }
}

}  // namespace
