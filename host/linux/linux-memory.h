// Memory on Linux. AllocateBlock (platform.h) is calloc, with a reserve of address space held
// back from the start. The first request that cannot be met releases it and is tried once more;
// every later request fails. So when the colour tree has taken all there is, it is full, and the
// rest of the run (the report's texts, the view) still finds room.
#pragma once

void ReserveMemory();  // at start-up, before anything else is allocated
// Large blocks (the colour tree's) from 2 MiB pieces that may be huge pages; off until asked.
void UseLargePieces();
