#include "render/colour-transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/abort-key.h"
#include "tests/support/drawing-fixture.h"
#include "tests/support/picture-files.h"

namespace {

using pictures::Rgb;
using pictures::ScreenAt;

TEST(GreyValue, FollowsTheIntegerRule) {
  // White gives 254 but the pure channels give 73 + 154 + 26 = 253, so cutting each channel to an
  // integer before adding would fail here.
  struct Case {
    uint8_t red, green, blue, grey;
  } cases[] = {
      {0, 0, 0, 0},     {1, 1, 1, 0},    {255, 255, 255, 254}, {255, 0, 0, 73},
      {0, 255, 0, 154}, {0, 0, 255, 26}, {100, 150, 200, 140}, {10, 20, 30, 18},
      {0, 62, 224, 60},  // the weighted sum is exactly 61
      {31, 31, 31, 30}, {31, 0, 0, 8},   {0, 31, 0, 18},       {0, 0, 31, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GreyValue(c.red, c.green, c.blue), c.grey)
        << int(c.red) << ", " << int(c.green) << ", " << int(c.blue);
  }
}

// Zero is left out because it stays 0, as the table above shows. The counter is an int since a
// uint8_t would wrap after 255 and never end the loop.
TEST(GreyValue, MakesEveryNeutralGreyOneStepDarker) {
  for (int v = 1; v <= 255; ++v) {
    EXPECT_EQ(GreyValue(uint8_t(v), uint8_t(v), uint8_t(v)), v - 1) << v;
  }
}

TEST_F(Drawing, PutColourAppliesGreyOrTheHiddenChannels) {
  struct Case {
    bool grey, red, green, blue;
    Rgb written;
  } cases[] = {
      {false, true, true, true, {10, 20, 30}},  // what the direct path writes
      {false, true, false, true, {10, 0, 30}},
      {false, false, true, true, {0, 20, 30}},
      {false, true, true, false, {10, 20, 0}},
      {false, false, false, false, {0, 0, 0}},
      {true, true, true, true, {18, 18, 18}},
      {true, false, false, false, {18, 18, 18}},  // grey does not look at the channel flags
  };
  for (const Case& c : cases) {
    // All four flags are set in every case, as the screen and ViewState carry over from the case
    // before.
    ViewState.GreyMode = c.grey;
    ViewState.ShowRed = c.red;
    ViewState.ShowGreen = c.green;
    ViewState.ShowBlue = c.blue;
    BeginRow(5, 7);
    PutColour(1, 2, 3);
    PutColour(10, 20, 30);
    EndRow();
    // The row starts at column 5, so the second pixel must land at column 6.
    EXPECT_EQ(ScreenAt(6, 7), c.written) << c.grey << c.red << c.green << c.blue;
  }
}

TEST_F(Drawing, CheckAbortTakesOneCodeAndEndsOnEscOrQ) {
  struct Case {
    const char* waiting;
    int exitCode;
    size_t left;  // codes still waiting afterwards
  } cases[] = {
      {"", 0, 0},
      {"r", 0, 0},
      {"R", 0, 0},
      {"rrr", 0, 2},
      {"\0", 0, 0},
      {"q", kFatalExitCode, 0},
      {"Q", kFatalExitCode, 0},
      {"\x1B", kFatalExitCode, 0},
  };
  for (const Case& c : cases) {
    // A fresh start drops the keys and error text that the previous case left.
    SetUp();
    PushKeys(std::string(c.waiting, c.waiting[0] == 0 ? 1 : std::strlen(c.waiting)));
    const size_t before = TestDouble.Keys.size();
    EXPECT_EQ(RunProgram(CheckAbort), c.exitCode) << c.waiting;
    if (c.exitCode == 0) {
      EXPECT_EQ(TestDouble.Keys.size(), c.left) << c.waiting;
      EXPECT_EQ(TestDouble.Polls, before == 0 ? 1u : 2u);  // nothing read when nothing waits
      EXPECT_EQ(TestDouble.Error, "");
    } else {
      EXPECT_EQ(TestDouble.Error, "Pictor: program aborted by user\n");
    }
  }
}

// One call takes one code: a call that emptied the queue would meet the Q at once and end the
// first run.
TEST_F(Drawing, CheckAbortLetsAnRGoAndTheQBehindItEndsTheNextCall) {
  PushKeys("RQ");
  EXPECT_EQ(RunProgram(CheckAbort), 0);
  EXPECT_EQ(RunProgram(CheckAbort), kFatalExitCode);
  EXPECT_EQ(TestDouble.Error, "Pictor: program aborted by user\n");
}

}  // namespace
