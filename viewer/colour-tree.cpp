#include "viewer/colour-tree.h"

#include "common/view-state.h"
#include "platform/platform.h"

uint32_t ColourTree = 0;

namespace {

// Node n lives in chunk n / kChunkNodes at place n % kChunkNodes; node 0 is never handed out.
constexpr uint32_t kChunkShift = 12;
constexpr uint32_t kChunkNodes = 1u << kChunkShift;

ColourNode** chunks = nullptr;  // room for every chunk the budget allows
uint32_t chunkRoom = 0;         // entries of chunks
uint32_t chunkCount = 0;        // chunks allocated so far
uint32_t lastNode = 0;          // the highest node number handed out

inline ColourNode& Node(uint32_t n) {
  return chunks[n >> kChunkShift][n & (kChunkNodes - 1)];
}

// A fresh node's number, or 0 when none can be had.
uint32_t AllocateNode() {
  const uint32_t budget = ColourNodeBudget();
  if (lastNode >= budget) return 0;
  const uint32_t n = lastNode + 1;
  if ((n >> kChunkShift) >= chunkCount) {
    if (chunks == nullptr) {
      const uint32_t room = (budget >> kChunkShift) + 1;
      chunks = static_cast<ColourNode**>(AllocateBlock(room * sizeof(ColourNode*)));
      if (chunks == nullptr) return 0;
      chunkRoom = room;
    }
    if (chunkCount == chunkRoom) return 0;  // the budget grew after the first node
    ColourNode* chunk = static_cast<ColourNode*>(AllocateBlock(kChunkNodes * sizeof(ColourNode)));
    if (chunk == nullptr) return 0;
    chunks[chunkCount++] = chunk;
  }
  lastNode = n;
  return n;
}

// A new node for the colour, counted; 0 (and the tree full) when none can be had.
uint32_t NewNode(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t n = AllocateNode();
  if (n == 0) {
    ViewState.TreeFull = true;
    return 0;
  }
  ColourNode& node = Node(n);
  node.Red = red;
  node.Green = green;
  node.Blue = blue;
  node.Lower = node.Higher = 0;
  ++ViewState.ColourCount;
  return n;
}

}  // namespace

void StartColourTree() {
  // The earlier nodes are not released: nothing is, until the program ends.
  ColourTree = 0;
  chunks = nullptr;
  chunkRoom = 0;
  chunkCount = 0;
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
    ColourNode& node = Node(n);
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
  return Node(n);
}
