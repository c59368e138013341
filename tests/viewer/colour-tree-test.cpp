#include "viewer/colour-tree.h"

#include <gtest/gtest.h>

#include <set>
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

// The answers are the same whatever the order: rising and falling along the scan (the orders
// that would make a search tree a chain), scattered, and colours whose bits lie side by side.
TEST_F(Tree, AnswersFollowWhatWasCountedInEveryOrder) {
  std::vector<uint32_t> rising, falling, scattered;
  for (uint32_t i = 0; i < 3000; ++i) {
    rising.push_back(i * 5);
    falling.push_back(0xFFFFFFu - i * 3);
    scattered.push_back((i * 2654435761u) >> 8);
  }
  std::vector<uint32_t> edges = {0,        63,       64,       1,        62, 65, 127,     128,
                                 0xFFFFFF, 0xFFFFC0, 0x00FFFF, 0x010000, 0,  63, 0xFFFFFF};
  for (const auto* order : {&rising, &falling, &scattered, &edges}) {
    SetUp();
    std::set<uint32_t> seen;
    // Each colour twice in a row and once more after all the others.
    std::vector<uint32_t> colours;
    for (const uint32_t c : *order) colours.insert(colours.end(), {c, c});
    colours.insert(colours.end(), order->begin(), order->end());
    for (const uint32_t c : colours) {
      const bool before = seen.count(c) != 0;
      ASSERT_EQ(InsertColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)), before) << c;
      seen.insert(c);
    }
    EXPECT_EQ(ViewState.ColourCount, seen.size());
    EXPECT_FALSE(ViewState.TreeFull);
  }
}

// A new start forgets the colours of the run before.
TEST_F(Tree, StartsEmptyAgain) {
  EXPECT_FALSE(InsertColour(9, 8, 7));
  EXPECT_FALSE(InsertColour(255, 255, 255));
  ResetViewState();
  StartColourTree();
  EXPECT_FALSE(InsertColour(255, 255, 255));
  EXPECT_FALSE(InsertColour(9, 8, 7));
  EXPECT_TRUE(InsertColour(9, 8, 7));
  EXPECT_EQ(ViewState.ColourCount, 2u);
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
}

// One block of 64 KiB per kColourNodesPerBlock colours, each taken when the one before is used
// up, and none beyond the budget, even where the budget ends at a block's end.
TEST_F(Tree, FillsTheWholeBudgetAcrossManyBlocks) {
  for (const uint32_t budget : {3 * kColourNodesPerBlock / 2, 2 * kColourNodesPerBlock}) {
    SetUp();
    TestDouble.NodeBudget = budget;
    TestDouble.FailAllocationsOver = 64 * 1024;  // blocks of a modest size, taken as it grows
    const int64_t before = TestDouble.Allocations;
    for (uint32_t i = 0; i < budget; ++i) {
      const uint32_t c = (i * 2654435761u) >> 8;
      ASSERT_FALSE(InsertColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c))) << i;
      ASSERT_EQ(TestDouble.Allocations - before, int64_t(i / kColourNodesPerBlock) + 1) << i;
    }
    EXPECT_EQ(ViewState.ColourCount, budget);
    for (uint32_t i = 0; i < budget; i += 7) {
      const uint32_t c = (i * 2654435761u) >> 8;
      EXPECT_TRUE(InsertColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c))) << i;
    }
    EXPECT_FALSE(ViewState.TreeFull);
    EXPECT_FALSE(InsertColour(1, 2, 3));  // one more: the budget is spent
    EXPECT_TRUE(ViewState.TreeFull);
    EXPECT_EQ(TestDouble.Allocations - before, int64_t((budget - 1) / kColourNodesPerBlock) + 1);
    EXPECT_EQ(ViewState.ColourCount, budget);
  }
}

TEST_F(Tree, MemoryThatCannotBeHadFillsTheTree) {
  TestDouble.FailAllocationsOver = 0;
  EXPECT_FALSE(InsertColour(1, 2, 3));
  EXPECT_TRUE(ViewState.TreeFull);
  EXPECT_EQ(ViewState.ColourCount, 0u);
  EXPECT_FALSE(InsertColour(1, 2, 3));
  EXPECT_EQ(ViewState.ColourCount, 0u);
}

// Memory that runs out while the record grows: counting stops with what the blocks taken hold.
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
    EXPECT_EQ(ViewState.ColourCount, held) << blocks;
  }
}

}  // namespace
