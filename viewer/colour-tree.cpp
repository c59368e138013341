#include "viewer/colour-tree.h"

#include <cstddef>

#include "common/view-state.h"
#include "platform/platform.h"

ColourNode* ColourTree = nullptr;

namespace {

struct ColourTreeState {
  ColourNode* Block;  // the block new nodes come from
  uint32_t Used;      // nodes of Block handed out
  uint32_t Budget;    // nodes the tree may hold, fixed at the first colour
  uint32_t Nodes;     // nodes handed out in all
};
ColourTreeState tree;

// A new node for the colour, counted; none (and the tree full) when none can be had.
ColourNode* NewNode(uint8_t red, uint8_t green, uint8_t blue) {
  if (tree.Nodes == 0) tree.Budget = ColourNodeBudget();
  if (tree.Nodes < tree.Budget && (tree.Block == nullptr || tree.Used == kColourNodesPerBlock)) {
    tree.Block = static_cast<ColourNode*>(AllocateBlock(kColourNodesPerBlock * sizeof(ColourNode)));
    tree.Used = 0;
  }
  if (tree.Nodes >= tree.Budget || tree.Block == nullptr) {
    ViewState.TreeFull = true;
    return nullptr;
  }
  ColourNode* node = tree.Block + tree.Used++;
  *node = ColourNode{red, green, blue, nullptr, nullptr};
  ++tree.Nodes;
  ++ViewState.ColourCount;
  return node;
}

}  // namespace

void StartColourTree() {
  // The earlier blocks are not released: nothing is, until the program ends.
  ColourTree = nullptr;
  tree = ColourTreeState{};
}

bool InsertColour(uint8_t red, uint8_t green, uint8_t blue) {
  if (ViewState.TreeFull) return false;
  if (ColourTree == nullptr) {
    ColourTree = NewNode(red, green, blue);
    return false;
  }
  ColourNode* node = ColourTree;
  for (;;) {
    // The next node is one of the two children; both are fetched while this one compares,
    // since in a tree of many colours the walk is a chain of cache misses.
    __builtin_prefetch(node->Lower);
    __builtin_prefetch(node->Higher);
    const int order = CompareColours(red, green, blue, node->Red, node->Green, node->Blue);
    if (order == 0) return true;
    ColourNode*& link = order < 0 ? node->Lower : node->Higher;
    if (link == nullptr) {
      // Not hung on the tree when no node can be had: the colour is not counted.
      link = NewNode(red, green, blue);
      return false;
    }
    node = link;
  }
}
