#include "host/files/fresh-pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

void ZeroWordsWithFreshPages(uint16_t* words, size_t count) {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uint16_t* const end = words + count;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(words) + page - 1) & ~(page - 1);
  const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
  if (last <= first || madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
    std::fill(words, end, uint16_t{0});
    return;
  }
  std::fill(words, reinterpret_cast<uint16_t*>(first), uint16_t{0});
  std::fill(reinterpret_cast<uint16_t*>(last), end, uint16_t{0});
}

namespace {
constexpr uintptr_t kLargePage = uintptr_t(1) << 21;
}

void AdviseLargePages(void* start, size_t bytes) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(start);
  const uintptr_t first = (from + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (from + bytes) & ~(kLargePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

bool BackWithLargePage(void* start) {
  if ((reinterpret_cast<uintptr_t>(start) & (kLargePage - 1)) != 0) return false;
  if (madvise(start, kLargePage, MADV_HUGEPAGE) != 0) return false;
  // The first small page faulted in as if written, its contents kept: a huge page comes whole.
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  if (madvise(start, page, MADV_POPULATE_WRITE) != 0) return false;
  // Every small page of it resident after one fault: a huge page.
  unsigned char resident[kLargePage / 4096];
  if (page != 4096 || mincore(start, kLargePage, resident) != 0) return false;
  for (const unsigned char r : resident) {
    if ((r & 1) == 0) return false;
  }
  return true;
}
