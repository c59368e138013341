// Memory that reads as zero, given back to the kernel instead of written: the board's clear of
// display memory (machine-hooks.h, ZeroWords) on the hosts of a real system; and display memory
// backed by one large page. Beside the byte files as the other piece of plain POSIX that every
// host shares.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets count words from words on to 0: the whole pages among them are dropped (madvise
// MADV_DONTNEED; private anonymous memory, such as the machine's static storage, then reads as
// zero and costs nothing until it is written), the words before and after them written. Memory
// that cannot be dropped so is written whole.
void ZeroWordsWithFreshPages(uint16_t* words, size_t count);

// Asks the kernel to back the 2 MiB pages wholly inside [start, start + bytes) with transparent
// huge pages (madvise MADV_HUGEPAGE); where it has none, or they are switched off, nothing
// changes.
void AdviseLargePages(void* start, size_t bytes);

// Backs the 2 MiB page at start (aligned so, inside one private anonymous mapping) with a huge
// page at once, its contents kept: true when it is one now. Display memory so backed takes one
// page fault for a whole drawing instead of one for each 4 KiB it reaches; its clear is then
// best written (ZeroWordsWithFreshPages would split the page and bring the faults back).
bool BackWithLargePage(void* start);
