// Memory that reads as zero, given back to the kernel instead of written: the board's clear of
// display memory (machine-hooks.h, ZeroWords) on the hosts of a real system. Beside the byte
// files as the other piece of plain POSIX that every host shares.
#pragma once

#include <cstddef>
#include <cstdint>

// Sets count words from words on to 0: the whole pages among them are dropped (madvise
// MADV_DONTNEED; private anonymous memory, such as the machine's static storage, then reads as
// zero and costs nothing until it is written), the words before and after them written. Memory
// that cannot be dropped so is written whole.
void ZeroWordsWithFreshPages(uint16_t* words, size_t count);
