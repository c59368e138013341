#include "host/linux/linux-memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "host/files/fresh-pages.h"
#include "platform/platform.h"

namespace {
// Address space, not memory: the block is never touched, so it costs nothing until the
// address-space limit is what runs out.
constexpr size_t kReserveBytes = 1u << 20;

// Blocks of this size and more (the colour tree's) are cut from 2 MiB pieces of fresh memory
// that the kernel may back with one huge page each: a tree of 245,760 colours then takes one
// page fault instead of 180, and the pieces need no clearing.
constexpr size_t kPieceBytes = size_t(1) << 21;
constexpr size_t kPieceBlockBytes = size_t(1) << 16;
constexpr size_t kBlockAlignment = 64;

struct MemoryState {
  void* Reserve = nullptr;
  bool Exhausted = false;     // the reserve is spent: no more blocks
  uint8_t* Piece = nullptr;   // the next unused byte of the current piece
  size_t PieceLeft = 0;       // bytes left in it
  bool NoMorePieces = false;  // a piece could not be mapped: blocks come from calloc
};
MemoryState memory;

// A fresh piece, aligned to its size (so that it can be one huge page); false when none can be
// mapped.
bool MapPiece() {
  void* const mapped =
      mmap(nullptr, 2 * kPieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return false;
  const uintptr_t from = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (from + kPieceBytes - 1) & ~(kPieceBytes - 1);
  if (aligned > from) munmap(mapped, aligned - from);
  const uintptr_t end = from + 2 * kPieceBytes;
  if (end > aligned + kPieceBytes)
    munmap(reinterpret_cast<void*>(aligned + kPieceBytes), end - aligned - kPieceBytes);
  AdviseLargePages(reinterpret_cast<void*>(aligned), kPieceBytes);
  memory.Piece = reinterpret_cast<uint8_t*>(aligned);
  memory.PieceLeft = kPieceBytes;
  return true;
}

// A large block from the current piece or a new one; null when no piece can be had.
void* TakeFromPiece(size_t size) {
  const size_t rounded = (size + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
  if (memory.PieceLeft < rounded) {
    if (memory.NoMorePieces) return nullptr;
    if (!MapPiece()) {
      memory.NoMorePieces = true;
      return nullptr;
    }
  }
  void* const block = memory.Piece;
  memory.Piece += rounded;
  memory.PieceLeft -= rounded;
  return block;
}

void* NewBlock(size_t size) {
  if (size >= kPieceBlockBytes && size <= kPieceBytes) {
    if (void* const block = TakeFromPiece(size)) return block;
  }
  return std::calloc(1, size);
}
}  // namespace

void ReserveMemory() {
  if (memory.Reserve == nullptr) memory.Reserve = std::malloc(kReserveBytes);
}

void* AllocateBlock(size_t bytes) {
  if (memory.Exhausted) return nullptr;
  const size_t size = bytes == 0 ? 1 : bytes;
  void* block = NewBlock(size);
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
  AdviseLargePages(table, bytes);
}

// Enough for every pixel of the largest screen, 1024 × 768.
uint32_t ColourNodeBudget() {
  return 1024u * 768u;
}
