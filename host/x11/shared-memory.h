// The window's shared memory made ready beside the connection: once the server is known to
// have MIT-SHM and to scale pictures (RENDER), another thread makes a segment of the size that
// the first image will most likely have (the picture's own, at 32 bits a pixel) and has the
// system supply its pages, while the rest of the connection's set-up and the window are made.
// A picture that lands at no whole factor (a screen smaller than the picture) has an image of
// the window's size instead, and the segment is let go unused.
//
//   SupplyPages(block, bytes)      has the system supply a block's pages now, without a fault
//                                  for each where the kernel can (Linux 5.14 and later)
//   ExpectSharedMemory(bytes)      the size to prepare
//   PrepareSharedMemory()          starts making the segment, and returns at once; once a run
//   TakeSharedMemory(bytes, id, memory)
//                                  waits for it; true, with its id and address, when it has
//                                  exactly bytes; else false, and it is let go. Either way
//                                  there is none prepared any more. Called by the thread that
//                                  makes the image, after the one that prepared it.
//
// The segment is marked for removal as soon as it is attached (Linux lets the server attach
// it still): it goes with its last attachment, however the program ends.
#pragma once

#include <cstddef>

void SupplyPages(void* block, size_t bytes);
void ExpectSharedMemory(size_t bytes);
void PrepareSharedMemory();
bool TakeSharedMemory(size_t bytes, int& id, void*& memory);
