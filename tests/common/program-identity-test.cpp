/*
 * Checks how the program name is taken from the executable's path and how a fatal error uses it.
 * StartProgramIdentity must run after the path is set and before FatalError, whose message begins
 * with the name. RunProgram runs the failing code and hands back its exit code, so a test can go
 * on to compare the screen, error text and keys held in TestDouble.
 */
#include "common/program-identity.h"

#include <gtest/gtest.h>

#include <string>

#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "tests/support/viewer-start.h"

namespace {

// The match is case-sensitive: lower-case pictor.exe finds no known name and keeps its whole path.
TEST(ProgramName, ComesFromTheUpperCaseFileNamesElseTheWholePath) {
  struct Case {
    const char *path, *name;
  } cases[] = {
      {"C:\\BIN\\PICTOR.EXE", "Pictor"},
      {"C:\\BIN\\VIEW.EXE", "C:\\BIN\\VIEW.EXE"},
      {"/opt/MARLET.EXE", "Marlet"},
      {"/opt/PICTOR.EXE/MARLET.EXE", "Pictor"},  // both tests run, PICTOR.EXE first
      {"/usr/bin/pictor.exe", "/usr/bin/pictor.exe"},
      {"/usr/local/bin/pictor", "/usr/local/bin/pictor"},
  };
  for (const Case& c : cases) {
    ResetTestDouble();
    TestDouble.ExecutablePath = c.path;
    StartProgramIdentity();
    EXPECT_EQ(TextOf(ProgramName), c.name);
  }
}

TEST(ProgramName, APathLongerThan255CharactersIsCut) {
  ResetTestDouble();
  TestDouble.ExecutablePath = "/" + std::string(300, 'd');
  StartProgramIdentity();
  EXPECT_EQ(ProgramName.Length, 255);
}

class Fatal : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestDouble();
    TestDouble.ExecutablePath = kViewerPath;
    InitDisplay();
    StartProgramIdentity();
  }
};

TEST_F(Fatal, ClearsTheScreenWritesOneLineDropsTheKeysAndFails) {
  TestDouble.Screen = "the report that stood on the screen\n";
  PushKeys("rgb");
  // These unread keys must be gone after the error.
  const int code =
      RunProgram([] { FatalError(ToShortString("illegal pixel size: %1"), NumToText(7, 1, ' ')); });
  EXPECT_EQ(code, kFatalExitCode);
  EXPECT_EQ(TestDouble.Error, "Pictor: illegal pixel size: 7\n");
  EXPECT_EQ(TestDouble.Screen, "Pictor: illegal pixel size: 7\n");
  EXPECT_EQ(TestDouble.Output, "");
  EXPECT_GE(TestDouble.ScreenClears, 1);
  EXPECT_TRUE(TestDouble.Keys.empty());
  EXPECT_EQ(CurrentMode, 1);
}

TEST_F(Fatal, ReplacesOnlyTheFirstPlaceholder) {
  RunProgram([] { FatalError(ToShortString("a %1 b %1"), ToShortString("x")); });
  EXPECT_EQ(TestDouble.Error, "Pictor: a x b %1\n");
  // The reset empties the error text but leaves ProgramName set, so the second message still
  // starts with Pictor.
  ResetTestDouble();
  RunProgram([] { FatalError(ToShortString("program aborted by user"), ToShortString("x")); });
  EXPECT_EQ(TestDouble.Error, "Pictor: program aborted by user\n");
}

}  // namespace
