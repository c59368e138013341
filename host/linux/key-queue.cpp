#include "host/linux/key-queue.h"

namespace {
struct KeyQueue {
  uint8_t codes[256];
  uint8_t head = 0, tail = 0;  // wrap around at 256
};
KeyQueue queue;
}  // namespace

void PushKey(uint8_t code) {
  if (static_cast<uint8_t>(queue.tail + 1) != queue.head) queue.codes[queue.tail++] = code;
}

bool KeyQueued() {
  return queue.head != queue.tail;
}

uint8_t PopKey() {
  return queue.codes[queue.head++];
}
