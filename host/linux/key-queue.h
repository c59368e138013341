// The keys found and not yet read, oldest first: room for 255; a key that finds the queue full
// is dropped, as the PC's keyboard buffer drops it.
//
//   PushKey(code)   a key code at the end of the queue
//   KeyQueued       a key waits
//   PopKey          the oldest key, taken from the queue; only while one waits
#pragma once

#include <cstdint>

void PushKey(uint8_t code);
bool KeyQueued();
uint8_t PopKey();
