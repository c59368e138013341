#include "viewer/colour-tree.h"

#include <cstddef>

#include "common/view-state.h"
#include "platform/platform.h"

uint32_t ColourTree = 0;

namespace {

// Room for the whole budget, taken from the heap at the first colour: one zero-filled block whose
// pages the system supplies only as the nodes are used. Node n is nodes[n]; node 0 is never
// handed out, so that 0 can mean "no node".
ColourNode* nodes = nullptr;
uint32_t room = 0;      // nodes the block holds besides node 0
uint32_t lastNode = 0;  // the highest node number handed out

// A new node for the colour, counted; 0 (and the tree full) when none can be had.
uint32_t NewNode(uint8_t red, uint8_t green, uint8_t blue) {
  if (nodes == nullptr) {
    room = ColourNodeBudget();
    nodes = static_cast<ColourNode*>(AllocateBlock((size_t(room) + 1) * sizeof(ColourNode)));
  }
  if (nodes == nullptr || lastNode >= room) {
    ViewState.TreeFull = true;
    return 0;
  }
  const uint32_t n = ++lastNode;
  nodes[n] = ColourNode{red, green, blue, 0, 0};
  ++ViewState.ColourCount;
  return n;
}

}  // namespace

void StartColourTree() {
  // The earlier nodes are not released: nothing is, until the program ends.
  ColourTree = 0;
  nodes = nullptr;
  room = 0;
  lastNode = 0;
}

bool InsertColour(uint8_t red, uint8_t green, uint8_t blue) {
  if (ViewState.TreeFull) return false;
  if (ColourTree == 0) {
    ColourTree = NewNode(red, green, blue);
    return false;
  }
  uint32_t n = ColourTree;
  for (;;) {
    ColourNode& node = nodes[n];
    const int order = CompareColours(red, green, blue, node.Red, node.Green, node.Blue);
    if (order == 0) return true;
    uint32_t& link = order < 0 ? node.Lower : node.Higher;
    if (link == 0) {
      // Not hung on the tree when no node can be had: the colour is not counted.
      link = NewNode(red, green, blue);
      return false;
    }
    n = link;
  }
}

const ColourNode& ColourNodeAt(uint32_t n) {
  return nodes[n];
}
