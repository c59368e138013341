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
  ColourBlock* Block;  // the block new nodes come from; none: null
  uint32_t Earlier;    // nodes handed out from the blocks before Block
  uint32_t Budget;     // nodes the record may hold, fixed at the first colour
  bool Started;        // the budget has been asked for
};
ColourTreeState tree;

// The nodes of the current block handed out so far.
uint32_t UsedOfBlock() {
  return tree.Block == nullptr ? 0 : uint32_t(ColourSupply.Next - tree.Block->Nodes);
}

// Room for more nodes in ColourSupply: a block with room, within the budget; false (and the
// record full) when the budget is spent or no block can be had.
bool MakeRoom() {
  if (!tree.Started) {
    tree.Budget = ColourNodeBudget();
    tree.Started = true;
  }
  uint32_t used = UsedOfBlock();
  const uint32_t nodes = tree.Earlier + used;
  if (nodes >= tree.Budget) {
    ViewState.TreeFull = true;
    return false;
  }
  if (tree.Block == nullptr || used == kColourNodesPerBlock) {
    auto* const block = static_cast<ColourBlock*>(AllocateBlock(sizeof(ColourBlock)));
    if (block == nullptr) {
      ViewState.TreeFull = true;
      return false;
    }
    block->Earlier = tree.Block;
    tree.Block = block;
    tree.Earlier = nodes;
    ColourSupply.Next = block->Nodes;
    used = 0;
  }
  const uint32_t inBlock = kColourNodesPerBlock - used;
  const uint32_t inBudget = tree.Budget - nodes;
  ColourSupply.Room = inBlock < inBudget ? inBlock : inBudget;
  return true;
}

}  // namespace

uint64_t ColourCounted[kColourBitmapWords];
ColourNodeSupply ColourSupply;

void StartColourTree() {
  // The earlier blocks are not released: nothing is, until the program ends. A run starts
  // once, with the bitmap still clear; only a second start (in-process runs) clears it.
  if (tree.Block != nullptr) std::memset(ColourCounted, 0, sizeof ColourCounted);
  tree = ColourTreeState{};
  ColourSupply = ColourNodeSupply{};
}

bool CountNewColour(uint8_t red, uint8_t green, uint8_t blue, uint64_t& word, uint64_t bit) {
  // Not marked when no node can be had: the colour is not counted.
  if (MakeRoom()) TakeColourNode(red, green, blue, word, bit);
  return false;
}
