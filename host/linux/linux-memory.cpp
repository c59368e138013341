#include "host/linux/linux-memory.h"

#include <cstdlib>

#include "platform/platform.h"

namespace {
// Address space, not memory: the block is never touched, so it costs nothing until the
// address-space limit is what runs out.
constexpr size_t kReserveBytes = 1u << 20;

struct MemoryState {
  void* Reserve = nullptr;
  bool Exhausted = false;  // the reserve is spent: no more blocks
};
MemoryState memory;
}  // namespace

void ReserveMemory() {
  if (memory.Reserve == nullptr) memory.Reserve = std::malloc(kReserveBytes);
}

void* AllocateBlock(size_t bytes) {
  if (memory.Exhausted) return nullptr;
  const size_t size = bytes == 0 ? 1 : bytes;
  void* block = std::calloc(1, size);
  if (block == nullptr && memory.Reserve != nullptr) {
    // This request gets one more try from the reserve, so that a colour tree that could not
    // have its first block still counts; every later one fails, and the rest of the reserve is
    // for the rest of the run.
    std::free(memory.Reserve);
    memory.Reserve = nullptr;
    memory.Exhausted = true;
    block = std::calloc(1, size);
  }
  return block;
}

// Enough for every pixel of the largest screen, 1024 × 768.
uint32_t ColourNodeBudget() {
  return 1024u * 768u;
}
