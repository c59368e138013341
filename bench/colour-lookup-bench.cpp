// The ways of finding a colour among those seen, side by side on the colours of each picture of
// ScanPictures() in the scan's order (read back from the board after a drawing, so that only
// the finding is timed):
//   lookup/chain/<file>    a binary search tree never rebalanced, its shape the order of
//                          arrival (its walk passes every earlier colour on a rising picture,
//                          so it is left out there: about 35 s a run)
//   lookup/avl/<file>      the same nodes kept balanced (AVL), the balance in the node's padding
//   lookup/bitmap/<file>   one bit per 24-bit colour (2 MiB), and a 3-byte record per new colour
// Each takes its nodes in 64 KiB blocks, as the viewer does, and counts the distinct colours.
// Per pixel, so that the pictures compare.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "display/pixel-access.h"
#include "viewer/view-loop.h"

namespace bench {
namespace {

// The shown window's colours in the scan's order, as 24-bit red-green-blue numbers.
std::vector<uint32_t> ScannedColours(const std::string& file) {
  std::vector<uint32_t> colours;
  RunProgram([&] {
    StartOnClearedScreen();
    ViewState.FileName = PicturePath(file);
    ViewState.Format = ifTga;
    RenderImage();
    for (uint16_t y = 0; y < ViewState.ShownHeight; ++y) {
      for (uint16_t x = 0; x < ViewState.ShownWidth; ++x) {
        uint8_t r = 0, g = 0, b = 0;
        GetPixel(uint16_t(ViewState.WindowX + x), uint16_t(ViewState.WindowY + y), r, g, b);
        colours.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
      }
    }
  });
  return colours;
}

// Nodes from 64 KiB blocks, all released at the end of a run.
struct Blocks {
  std::vector<void*> Taken;
  size_t Used = 0, PerBlock = 0;
  void* Next(size_t bytes) {
    if (Taken.empty() || Used == PerBlock) {
      PerBlock = 65536 / bytes;
      Taken.push_back(std::calloc(PerBlock, bytes));
      Used = 0;
    }
    return static_cast<char*>(Taken.back()) + bytes * Used++;
  }
  ~Blocks() {
    for (void* block : Taken) std::free(block);
  }
};

struct TreeNode {
  uint8_t Red, Green, Blue;
  int8_t Balance;  // AVL: height of Higher minus height of Lower
  TreeNode* Lower;
  TreeNode* Higher;
};

uint32_t Key(const TreeNode* n) {
  return uint32_t(n->Red) << 16 | uint32_t(n->Green) << 8 | n->Blue;
}

TreeNode* NewTreeNode(Blocks& blocks, uint32_t colour) {
  auto* n = static_cast<TreeNode*>(blocks.Next(sizeof(TreeNode)));
  *n = TreeNode{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 0, nullptr, nullptr};
  return n;
}

uint32_t CountByChain(const std::vector<uint32_t>& colours) {
  Blocks blocks;
  TreeNode* root = nullptr;
  uint32_t count = 0;
  for (const uint32_t c : colours) {
    TreeNode** link = &root;
    while (*link != nullptr && Key(*link) != c)
      link = c < Key(*link) ? &(*link)->Lower : &(*link)->Higher;
    if (*link == nullptr) {
      *link = NewTreeNode(blocks, c);
      ++count;
    }
  }
  return count;
}

// One rotation of an AVL subtree whose balance has reached ±2 at top; gives the new top.
TreeNode* Rebalance(TreeNode* top) {
  if (top->Balance > 0) {
    TreeNode* right = top->Higher;
    if (right->Balance < 0) {  // double rotation
      TreeNode* mid = right->Lower;
      right->Lower = mid->Higher;
      top->Higher = mid->Lower;
      mid->Higher = right;
      mid->Lower = top;
      top->Balance = mid->Balance > 0 ? -1 : 0;
      right->Balance = mid->Balance < 0 ? 1 : 0;
      mid->Balance = 0;
      return mid;
    }
    top->Higher = right->Lower;
    right->Lower = top;
    top->Balance = right->Balance = 0;
    return right;
  }
  TreeNode* left = top->Lower;
  if (left->Balance > 0) {
    TreeNode* mid = left->Higher;
    left->Higher = mid->Lower;
    top->Lower = mid->Higher;
    mid->Lower = left;
    mid->Higher = top;
    top->Balance = mid->Balance < 0 ? 1 : 0;
    left->Balance = mid->Balance > 0 ? -1 : 0;
    mid->Balance = 0;
    return mid;
  }
  top->Lower = left->Higher;
  left->Higher = top;
  top->Balance = left->Balance = 0;
  return left;
}

uint32_t CountByAvl(const std::vector<uint32_t>& colours) {
  Blocks blocks;
  TreeNode* root = nullptr;
  uint32_t count = 0;
  for (const uint32_t c : colours) {
    // The walk remembers the deepest node out of balance (the only one that may need a turn)
    // and the link that holds it.
    TreeNode** topLink = &root;
    TreeNode** link = &root;
    while (*link != nullptr) {
      TreeNode* n = *link;
      const uint32_t k = Key(n);
      if (k == c) break;
      if (n->Balance != 0) topLink = link;
      link = c < k ? &n->Lower : &n->Higher;
    }
    if (*link != nullptr) continue;
    *link = NewTreeNode(blocks, c);
    ++count;
    TreeNode* top = *topLink;
    for (TreeNode* n = top; n != *link;) {
      const bool lower = c < Key(n);
      n->Balance = int8_t(n->Balance + (lower ? -1 : 1));
      n = lower ? n->Lower : n->Higher;
    }
    if (top->Balance == 2 || top->Balance == -2) *topLink = Rebalance(top);
  }
  return count;
}

uint32_t CountByBitmap(const std::vector<uint32_t>& colours) {
  static uint64_t seen[(1u << 24) / 64];
  std::memset(seen, 0, sizeof seen);
  Blocks blocks;
  uint32_t count = 0;
  for (const uint32_t c : colours) {
    uint64_t& word = seen[c >> 6];
    const uint64_t bit = uint64_t(1) << (c & 63);
    if ((word & bit) != 0) continue;
    word |= bit;
    auto* node = static_cast<uint8_t*>(blocks.Next(3));
    node[0] = uint8_t(c >> 16), node[1] = uint8_t(c >> 8), node[2] = uint8_t(c);
    ++count;
  }
  return count;
}

void Lookup(benchmark::State& state, uint32_t (*count)(const std::vector<uint32_t>&),
            const std::string& file) {
  const std::vector<uint32_t> colours = ScannedColours(file);
  uint32_t distinct = 0;
  for (auto _ : state) distinct = count(colours);
  state.counters["colours"] = distinct;
  if (distinct != CountByBitmap(colours)) state.SkipWithError("counts differ");
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(colours.size()));
}

}  // namespace

void RegisterLookup() {
  const struct {
    const char* Name;
    uint32_t (*Count)(const std::vector<uint32_t>&);
  } ways[] = {{"chain", CountByChain}, {"avl", CountByAvl}, {"bitmap", CountByBitmap}};
  for (const auto& way : ways) {
    for (const std::string& file : ScanPictures()) {
      if (way.Count == CountByChain && file == "rising.tga") continue;
      const std::string name = std::string("lookup/") + way.Name + "/" + file;
      benchmark::RegisterBenchmark(name.c_str(), Lookup, way.Count, file)
          ->Unit(benchmark::kMillisecond);
      Pixels()[name] = ShownPixels(file);
    }
  }
}

}  // namespace bench
