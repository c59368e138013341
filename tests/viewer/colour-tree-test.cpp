#include "viewer/colour-tree.h"

#include <gtest/gtest.h>

#include "common/view-state.h"
#include "host/double/test-double.h"

namespace {

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestDouble();
    ResetViewState();
    StartColourTree();
  }
};

TEST(CompareColours, ComparesRedThenGreenThenBlueUnsigned) {
  struct Case {
    uint8_t a[3], b[3];
    int order;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 0},     {{0, 255, 255}, {1, 0, 0}, -1}, {{200, 0, 0}, {100, 9, 9}, 1},
      {{5, 1, 255}, {5, 2, 0}, -1},  {{5, 2, 0}, {5, 1, 255}, 1},    {{7, 7, 1}, {7, 7, 2}, -1},
      {{7, 7, 255}, {7, 7, 128}, 1},  // 255 is the largest, not -1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareColours(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]), c.order);
    EXPECT_EQ(CompareColours(c.b[0], c.b[1], c.b[2], c.a[0], c.a[1], c.a[2]), -c.order);
  }
}

TEST_F(Tree, CountsEachColourOnceEvenWhenOnlyBlueDiffers) {
  EXPECT_FALSE(InsertColour(10, 20, 30));
  EXPECT_TRUE(InsertColour(10, 20, 30));
  EXPECT_FALSE(InsertColour(10, 20, 31));
  EXPECT_TRUE(InsertColour(10, 20, 31));
  EXPECT_FALSE(InsertColour(0, 0, 0));
  EXPECT_TRUE(InsertColour(10, 20, 30));
  EXPECT_EQ(ViewState.ColourCount, 3u);
  EXPECT_FALSE(ViewState.TreeFull);
}

// The tree keeps the shape the order of arrival gives it: it is never rebalanced.
TEST_F(Tree, GrowsWhereTheWalkEnds) {
  for (const uint8_t red : {50, 30, 80, 40, 20, 90}) InsertColour(red, 0, 0);
  const auto red = [](uint32_t n) { return n == 0 ? -1 : ColourNodeAt(n).Red; };
  const ColourNode& root = ColourNodeAt(ColourTree);
  EXPECT_EQ(root.Red, 50);
  const ColourNode& lower = ColourNodeAt(root.Lower);
  EXPECT_EQ(lower.Red, 30);
  EXPECT_EQ(red(lower.Lower), 20);
  EXPECT_EQ(red(lower.Higher), 40);
  const ColourNode& higher = ColourNodeAt(root.Higher);
  EXPECT_EQ(higher.Red, 80);
  EXPECT_EQ(red(higher.Lower), -1);
  EXPECT_EQ(red(higher.Higher), 90);

  // Colours in rising order hang one under the other.
  SetUp();
  for (int blue = 0; blue < 100; ++blue) InsertColour(1, 1, uint8_t(blue));
  uint32_t n = ColourTree;
  int depth = 0;
  for (; n != 0; n = ColourNodeAt(n).Higher, ++depth) EXPECT_EQ(ColourNodeAt(n).Lower, 0u);
  EXPECT_EQ(depth, 100);
}

TEST_F(Tree, AFullTreeStopsCountingForGood) {
  TestDouble.NodeBudget = 3;
  EXPECT_FALSE(InsertColour(1, 0, 0));
  EXPECT_FALSE(InsertColour(2, 0, 0));
  EXPECT_FALSE(InsertColour(3, 0, 0));
  EXPECT_FALSE(ViewState.TreeFull);
  EXPECT_FALSE(InsertColour(4, 0, 0));  // no node for it: not counted
  EXPECT_TRUE(ViewState.TreeFull);
  EXPECT_FALSE(InsertColour(1, 0, 0));  // from now on the answer is false at once
  EXPECT_FALSE(InsertColour(4, 0, 0));
  EXPECT_EQ(ViewState.ColourCount, 3u);
  EXPECT_EQ(ColourNodeAt(ColourNodeAt(ColourNodeAt(ColourTree).Higher).Higher).Higher, 0u);
}

TEST_F(Tree, FillsTheWholeBudgetAcrossManyBlocks) {
  TestDouble.NodeBudget = 10000;
  for (int i = 0; i < 10000; ++i) {
    // A scattered order, so that the walk stays short.
    const uint32_t c = (uint32_t(i) * 2654435761u) >> 8;
    ASSERT_FALSE(InsertColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c))) << i;
  }
  EXPECT_EQ(ViewState.ColourCount, 10000u);
  for (int i = 0; i < 10000; i += 7) {
    const uint32_t c = (uint32_t(i) * 2654435761u) >> 8;
    EXPECT_TRUE(InsertColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c))) << i;
  }
  EXPECT_FALSE(ViewState.TreeFull);
}

TEST_F(Tree, MemoryThatCannotBeHadFillsTheTree) {
  TestDouble.FailAllocationsOver = 0;
  EXPECT_FALSE(InsertColour(1, 2, 3));
  EXPECT_TRUE(ViewState.TreeFull);
  EXPECT_EQ(ViewState.ColourCount, 0u);
  EXPECT_EQ(ColourTree, 0u);
}

}  // namespace
