#include <cstdlib>

#include "platform/platform.h"

void* AllocateBlock(size_t bytes) {
  return std::calloc(1, bytes == 0 ? 1 : bytes);
}

// Enough for every pixel of the largest screen, 1024 × 768.
uint32_t ColourNodeBudget() {
  return 1024u * 768u;
}
