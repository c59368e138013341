// The keys found and not yet read, oldest first: room for 255; a key that finds the queue full
// is dropped, as the PC's keyboard buffer drops it.
//
//   PushKey(code)   a key code at the end of the queue
//   KeyQueued       a key waits
//   PopKey          the oldest key, taken from the queue; only while one waits
// KeyQueued is inline: the key test asks it before every pixel of the statistics scan.
#pragma once

#include <cstdint>

struct KeyQueueState {
  uint8_t Codes[256];
  uint8_t Head = 0, Tail = 0;  // wrap around at 256
};
extern KeyQueueState KeyQueue;  // only through the three calls

void PushKey(uint8_t code);
inline bool KeyQueued() {
  return KeyQueue.Head != KeyQueue.Tail;
}
uint8_t PopKey();
