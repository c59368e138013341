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
// The nodes come from one AllocateBlock with room for ColourNodeBudget() of them, taken at the
// first colour. The tree is full when the budget is spent (or the block cannot be had); from then
// on InsertColour answers false at once. Links are node numbers (0: no node), which keeps a node
// at 12 bytes and the walk to one memory access per step.
#pragma once

#include <cstdint>

struct ColourNode {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
  uint32_t Lower;   // the colours that compare lower; 0: none
  uint32_t Higher;  // the colours that compare higher; 0: none
};

extern uint32_t ColourTree;  // the root's node number; 0 while the tree is empty

void StartColourTree();
bool InsertColour(uint8_t red, uint8_t green, uint8_t blue);

inline int CompareColours(uint8_t redA, uint8_t greenA, uint8_t blueA, uint8_t redB, uint8_t greenB,
                          uint8_t blueB) {
  if (redA != redB) return redA < redB ? -1 : 1;
  if (greenA != greenB) return greenA < greenB ? -1 : 1;
  if (blueA != blueB) return blueA < blueB ? -1 : 1;
  return 0;
}

// The node with number n (1 and up, as InsertColour handed it out), for a look at the tree.
const ColourNode& ColourNodeAt(uint32_t n);
