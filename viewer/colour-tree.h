// The record of distinct colours that the statistics count.
//
// Each colour counted has one ColourNode, taken in turn from blocks of 64 KiB that come from
// AllocateBlock when the one before is used up, up to ColourNodeBudget() nodes in all. A block
// holds kColourNodesPerBlock nodes behind a link to the block filled before it, so that every
// block stays reachable from the last one. The record is full (TreeFull) at the first node that
// cannot be had, because the budget is spent or a block cannot be had; from then on InsertColour
// answers false at once. Nothing is released.
//
// A colour is found in one step, whatever the order in which the colours came: a bitmap of the
// 2^24 colours (2 MiB, its pages taken by the kernel only where colours fall) has the bit of
// each colour counted. So the nodes are not searched and carry no links; they hold the colours
// in the order they first came, and they are what the memory budget counts.
//
//   StartColourTree()          an empty record (the view loop's start)
//   InsertColour(r, g, b)      true when the colour was counted already; false when it was new
//                              and is now counted (ColourCount + 1), and false when it could not
//                              be counted because the record is full (TreeFull)
//   CompareColours(a, b)       -1, 0 or +1 by red, then green, then blue, as unsigned values:
//                              the order of the colours
#pragma once

#include <cstdint>

struct ColourNode {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
};

constexpr uint32_t kColourNodesPerBlock = (65536 - sizeof(void*)) / sizeof(ColourNode);

void StartColourTree();
bool InsertColour(uint8_t red, uint8_t green, uint8_t blue);

inline int CompareColours(uint8_t redA, uint8_t greenA, uint8_t blueA, uint8_t redB, uint8_t greenB,
                          uint8_t blueB) {
  if (redA != redB) return redA < redB ? -1 : 1;
  if (greenA != greenB) return greenA < greenB ? -1 : 1;
  if (blueA != blueB) return blueA < blueB ? -1 : 1;
  return 0;
}
