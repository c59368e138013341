#include "host/files/fresh-pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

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
