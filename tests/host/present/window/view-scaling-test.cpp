#include "host/present/window/view-scaling.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewScaling, WholeScaleIsTheLargestFactorThatFitsAndAtLeastOne) {
  struct Case {
    int width, height, roomWidth, roomHeight, scale;
  } cases[] = {
      {512, 480, 1264, 976, 2},   // the board's picture on a 1280 × 1024 screen
      {512, 480, 1904, 1032, 2},  // on 1920 × 1080: the height decides
      {640, 480, 1904, 1032, 2}, {320, 200, 1904, 1032, 5},  // the VGA's picture
      {512, 480, 1023, 959, 1},                              // one pixel short of twice
      {512, 480, 300, 200, 1},  // a room smaller than the picture still gives 1
      {512, 480, -16, -48, 1},   {0, 0, 1000, 1000, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeScale(c.width, c.height, c.roomWidth, c.roomHeight), c.scale)
        << c.width << "x" << c.height << " in " << c.roomWidth << "x" << c.roomHeight;
  }
}

TEST(ViewScaling, LetterboxKeepsTheAspectAndCentres) {
  struct Case {
    int width, height, windowWidth, windowHeight;
    ViewRect place;
  } cases[] = {
      {512, 480, 1024, 960, {0, 0, 1024, 960}},   // a whole factor fills the window
      {512, 480, 1200, 960, {88, 0, 1024, 960}},  // bars left and right
      {640, 480, 800, 800, {0, 100, 800, 600}},   // bars above and below
      {512, 480, 1000, 2000, {0, 531, 1000, 937}},
      {512, 480, 300, 300, {0, 9, 300, 281}},  // smaller than the picture
      {512, 480, 1, 1, {0, 0, 1, 1}},          // never empty
      {512, 480, 0, 100, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ViewRect got = Letterbox(c.width, c.height, c.windowWidth, c.windowHeight);
    EXPECT_EQ(got.X, c.place.X) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Y, c.place.Y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Width, c.place.Width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Height, c.place.Height) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(ViewScaling, WholePlaceTakesTheWholeFactorThatFitsAWindowManagersSize) {
  struct Case {
    int width, height, windowWidth, windowHeight;
    ViewRect place;
  } cases[] = {
      {512, 480, 1536, 1415, {256, 227, 1024, 960}},  // a frame took 25 rows from 3x: 2x
      {640, 480, 1278, 960, {319, 240, 640, 480}},    // two columns short of twice
      {512, 480, 1024, 960, {0, 0, 1024, 960}},
      {640, 400, 636, 1000, {0, 301, 636, 397}},  // a tile narrower than the picture: a shrink
  };
  for (const Case& c : cases) {
    const ViewRect got = WholePlace(c.width, c.height, c.windowWidth, c.windowHeight);
    EXPECT_EQ(got.X, c.place.X) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Y, c.place.Y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Width, c.place.Width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(got.Height, c.place.Height) << c.windowWidth << "x" << c.windowHeight;
  }
}

}  // namespace
