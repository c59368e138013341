#include "viewer/colour-tree.h"

#include <gtest/gtest.h>

#include <vector>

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
  const auto red = [](const ColourNode* n) { return n == nullptr ? -1 : n->Red; };
  const ColourNode& root = *ColourTree;
  EXPECT_EQ(root.Red, 50);
  const ColourNode& lower = *root.Lower;
  EXPECT_EQ(lower.Red, 30);
  EXPECT_EQ(red(lower.Lower), 20);
  EXPECT_EQ(red(lower.Higher), 40);
  const ColourNode& higher = *root.Higher;
  EXPECT_EQ(higher.Red, 80);
  EXPECT_EQ(red(higher.Lower), -1);
  EXPECT_EQ(red(higher.Higher), 90);

  // Colours in rising order hang one under the other.
  SetUp();
  for (int blue = 0; blue < 100; ++blue) InsertColour(1, 1, uint8_t(blue));
  int depth = 0;
  for (const ColourNode* n = ColourTree; n != nullptr; n = n->Higher, ++depth) {
    EXPECT_EQ(n->Lower, nullptr);
  }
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
  EXPECT_EQ(ColourTree->Higher->Higher->Higher, nullptr);
}

TEST_F(Tree, FillsTheWholeBudgetAcrossManyBlocks) {
  TestDouble.NodeBudget = 10000;
  TestDouble.FailAllocationsOver = 64 * 1024;  // blocks of a modest size, taken as it grows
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
  EXPECT_EQ(ColourTree, nullptr);
}

// Memory that runs out while the tree grows: counting stops with what the blocks taken hold, and
// the tree stays whole.
TEST_F(Tree, ABlockThatCannotBeHadFillsTheTreeWithWhatTheBlocksHold) {
  for (const int64_t blocks : {1, 2, 3}) {
    SetUp();
    TestDouble.FailAllocationsAfter = TestDouble.Allocations + blocks;
    uint32_t tried = 0;
    for (; !ViewState.TreeFull && tried < 4 * kColourNodesPerBlock; ++tried) {
      const uint32_t c = (tried * 2654435761u) >> 8;
      InsertColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    }
    const uint32_t held = uint32_t(blocks) * kColourNodesPerBlock;
    EXPECT_EQ(ViewState.ColourCount, held) << blocks;
    EXPECT_EQ(tried, held + 1) << blocks;  // the first colour without a node
    EXPECT_FALSE(InsertColour(0, 0, 0));   // the first colour, yet full for good
    std::vector<const ColourNode*> todo = {ColourTree};
    uint32_t reached = 0;
    while (!todo.empty()) {
      const ColourNode* n = todo.back();
      todo.pop_back();
      if (n == nullptr) continue;
      ++reached;
      todo.push_back(n->Lower);
      todo.push_back(n->Higher);
    }
    EXPECT_EQ(reached, held) << blocks;
  }
}

}  // namespace
