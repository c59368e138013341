#include "host/linux/linux-memory.h"

#include <sys/mman.h>

#include <cstdint>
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

void AdviseScatteredTable(void* table, size_t bytes) {
  // Transparent huge pages for the whole pages inside the table (where the kernel has them only
  // on request); a table that spans none, or a kernel without them, stays as it is.
  constexpr uintptr_t kHugePage = uintptr_t(1) << 21;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(table) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(table) + bytes) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// Enough for every pixel of the largest screen, 1024 × 768.
uint32_t ColourNodeBudget() {
  return 1024u * 768u;
}
