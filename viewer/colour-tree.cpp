#include "viewer/colour-tree.h"

#include <cstring>

#include "common/view-state.h"
#include "platform/platform.h"

namespace {

struct ColourBlock {
  ColourBlock* Earlier;  // the block filled before this one; none: null
  ColourNode Nodes[kColourNodesPerBlock];
};
static_assert(sizeof(ColourBlock) <= 65536);

struct ColourTreeState {
  ColourBlock* Block;  // the block new nodes come from
  uint32_t Used;       // nodes of Block handed out
  uint32_t Budget;     // nodes the record may hold, fixed at the first colour
  uint32_t Nodes;      // nodes handed out in all
};
ColourTreeState tree;

// One bit per 24-bit colour, set when the colour is counted. Zero at the program's start and
// never touched where no colour falls, so a picture of few colours costs few pages.
uint64_t counted[(uint32_t(1) << 24) / 64];

// A new node for the colour, counted; false (and the record full) when none can be had.
bool TakeNode(uint8_t red, uint8_t green, uint8_t blue) {
  if (tree.Nodes == 0) tree.Budget = ColourNodeBudget();
  if (tree.Nodes >= tree.Budget) {
    ViewState.TreeFull = true;
    return false;
  }
  if (tree.Block == nullptr || tree.Used == kColourNodesPerBlock) {
    auto* const block = static_cast<ColourBlock*>(AllocateBlock(sizeof(ColourBlock)));
    if (block == nullptr) {
      ViewState.TreeFull = true;
      return false;
    }
    block->Earlier = tree.Block;
    tree.Block = block;
    tree.Used = 0;
  }
  tree.Block->Nodes[tree.Used++] = ColourNode{red, green, blue};
  ++tree.Nodes;
  ++ViewState.ColourCount;
  return true;
}

}  // namespace

void StartColourTree() {
  // The earlier blocks are not released: nothing is, until the program ends. A run starts
  // once, with the bitmap still clear; only a second start (in-process runs) clears it.
  if (tree.Nodes > 0) std::memset(counted, 0, sizeof counted);
  tree = ColourTreeState{};
}

bool InsertColour(uint8_t red, uint8_t green, uint8_t blue) {
  if (ViewState.TreeFull) return false;
  const uint32_t colour = uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
  uint64_t& word = counted[colour >> 6];
  const uint64_t bit = uint64_t(1) << (colour & 63);
  if ((word & bit) != 0) return true;
  // Not marked when no node can be had: the colour is not counted.
  if (TakeNode(red, green, blue)) word |= bit;
  return false;
}
