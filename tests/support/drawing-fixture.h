// The start of every drawing test: a fresh test double, the viewer's start-up steps and the
// graphics board in mode 4 with a cleared screen. And what the drawing tests share:
//
//   Draw(loop, path)                    one drawing of the file by a render loop
//   ExpectShown(picture, expected)      the board's picture holds the picture's pixels in the
//                                       window that the drawing placed, each as expected(pixel)
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "tests/support/picture-files.h"
#include "tests/support/viewer-start.h"

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override { StartOnClearedScreen(); }
};

inline void Draw(void (*loop)(), const std::string& path) {
  ViewState.FileName = path;
  ASSERT_EQ(RunProgram(loop), 0) << path << ": " << TestDouble.Error;
}

inline void ExpectShown(
    const pictures::Picture& picture,
    pictures::Rgb (*expected)(pictures::Rgb) = [](pictures::Rgb p) { return p; },
    const std::string& label = "") {
  const pictures::Screen screen = pictures::Snapshot();
  ASSERT_TRUE(screen.Board) << label;
  EXPECT_EQ(screen.Frame.Width, ScreenWidth) << label;
  EXPECT_EQ(screen.Frame.Height, ScreenHeight) << label;
  int wrong = 0;
  for (int y = 0; y < ViewState.ShownHeight; ++y) {
    for (int x = 0; x < ViewState.ShownWidth; ++x) {
      const pictures::Rgb want = expected(picture.At(x, y));
      const pictures::Rgb got = screen.At(ViewState.WindowX + x, ViewState.WindowY + y);
      if (got != want && ++wrong <= 5) {
        ADD_FAILURE() << label << " pixel " << x << "," << y << ": " << int(got.Red) << " "
                      << int(got.Green) << " " << int(got.Blue) << " instead of " << int(want.Red)
                      << " " << int(want.Green) << " " << int(want.Blue);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << label;
}
