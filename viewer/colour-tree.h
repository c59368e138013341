// The tree of distinct colours that the statistics count.
//
// Owns ColourTree (the root) and its ColourNodes, one per distinct colour, in an unbalanced
// binary search tree ordered by CompareColours: red first, then green, then blue. A new colour
// hangs where the walk from the root ends; nothing is ever rebalanced or released, so the depth
// follows the order in which the colours first appear.
//
//   StartColourTree()          an empty tree (the view loop's start)
//   InsertColour(r, g, b)      true when the colour was in the tree already; false when it was
//                              new and is now counted (ColourCount + 1), and false when it could
//                              not be counted because the tree is full (TreeFull)
//   CompareColours(a, b)       -1, 0 or +1 by red, then green, then blue, as unsigned values
//
// The nodes come in blocks of kColourNodesPerBlock (64 KiB), each taken with AllocateBlock when
// the one before is used up, up to ColourNodeBudget() nodes in all. The tree is full when the
// budget is spent or a block cannot be had; from then on InsertColour answers false at once.
// The links are plain pointers: a walk down a long chain is one load per step.
//
// Its worst case is a picture whose colours rise (or fall) along the scan: each new colour
// hangs at the end of one chain, and its walk passes every colour before it.
#pragma once

#include <cstdint>

struct ColourNode {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
  ColourNode* Lower;   // the colours that compare lower; none: null
  ColourNode* Higher;  // the colours that compare higher; none: null
};

constexpr uint32_t kColourNodesPerBlock = 65536 / sizeof(ColourNode);

extern ColourNode* ColourTree;  // the root; null while the tree is empty

void StartColourTree();
bool InsertColour(uint8_t red, uint8_t green, uint8_t blue);

inline int CompareColours(uint8_t redA, uint8_t greenA, uint8_t blueA, uint8_t redB, uint8_t greenB,
                          uint8_t blueB) {
  if (redA != redB) return redA < redB ? -1 : 1;
  if (greenA != greenB) return greenA < greenB ? -1 : 1;
  if (blueA != blueB) return blueA < blueB ? -1 : 1;
  return 0;
}
