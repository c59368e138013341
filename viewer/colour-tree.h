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

#include <cstddef>
#include <cstdint>

#include "common/view-state.h"

struct ColourNode {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
};

constexpr uint32_t kColourNodesPerBlock = (65536 - sizeof(void*)) / sizeof(ColourNode);

void StartColourTree();
inline bool InsertColour(uint8_t red, uint8_t green, uint8_t blue);

inline int CompareColours(uint8_t redA, uint8_t greenA, uint8_t blueA, uint8_t redB, uint8_t greenB,
                          uint8_t blueB) {
  if (redA != redB) return redA < redB ? -1 : 1;
  if (greenA != greenB) return greenA < greenB ? -1 : 1;
  if (blueA != blueB) return blueA < blueB ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// For the inline InsertColour only; no other module touches these.

// One bit per 24-bit colour, set when the colour is counted. Zero at the program's start and
// never touched where no colour falls. Aligned to a 2 MiB page, which the host may use for it
// (AdviseScatteredTable): then the scattered colours of a noisy picture miss one translation
// entry instead of hundreds.
constexpr uint32_t kColourBitmapWords = (uint32_t(1) << 24) / 64;
constexpr size_t kColourBitmapAlignment = size_t(1) << 21;
alignas(kColourBitmapAlignment) extern uint64_t ColourCounted[kColourBitmapWords];
// Where the next nodes come from without a new block: Room nodes from Next on, within the block
// and the budget.
struct ColourNodeSupply {
  ColourNode* Next;
  uint32_t Room;
};
extern ColourNodeSupply ColourSupply;

// A node for a new colour from the supply, which has room: the colour counted, its bit set.
inline void TakeColourNode(uint8_t red, uint8_t green, uint8_t blue, uint64_t& word, uint64_t bit) {
  *ColourSupply.Next++ = ColourNode{red, green, blue};
  --ColourSupply.Room;
  ++ViewState.ColourCount;
  word |= bit;
}

// A colour not counted yet, when the supply has no room: a new block or the budget's end; the
// colour counted if a node can be had, else the record full. False in any case.
bool CountNewColour(uint8_t red, uint8_t green, uint8_t blue, uint64_t& word, uint64_t bit);

inline uint32_t ColourNumber(uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

inline bool InsertColour(uint8_t red, uint8_t green, uint8_t blue) {
  if (ViewState.TreeFull) return false;
  const uint32_t colour = ColourNumber(red, green, blue);
  uint64_t& word = ColourCounted[colour >> 6];
  const uint64_t bit = uint64_t(1) << (colour & 63);
  if ((word & bit) != 0) return true;
  if (ColourSupply.Room == 0) [[unlikely]]
    return CountNewColour(red, green, blue, word, bit);
  TakeColourNode(red, green, blue, word, bit);
  return false;
}
