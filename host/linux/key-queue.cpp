#include "host/linux/key-queue.h"

KeyQueueState KeyQueue;

void PushKey(uint8_t code) {
  if (static_cast<uint8_t>(KeyQueue.Tail + 1) != KeyQueue.Head)
    KeyQueue.Codes[KeyQueue.Tail++] = code;
}

uint8_t PopKey() {
  return KeyQueue.Codes[KeyQueue.Head++];
}
