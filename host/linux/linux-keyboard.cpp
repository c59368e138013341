// The keyboard on Linux, as the system reads it: the key queue (key-queue.h) that the event
// loop fills from the picture's window, a terminal on standard input or the bytes of standard
// input (linux-event-loop.h), with the end of input meaning "no key" and Esc on a read.
#include <cstdint>

#include "host/linux/key-queue.h"
#include "host/linux/linux-console.h"
#include "host/linux/linux-event-loop.h"
#include "host/linux/linux-output.h"
#include "host/present/host-clock.h"
#include "platform/platform.h"

namespace {
constexpr uint8_t kEsc = 0x1B;

// KeyWaiting runs once per pixel of the statistics scan and once per row of a drawing. It looks
// at the sources about once a millisecond (more often while the first picture waits to stand:
// OutputLookSpacingNanos), which also paces the picture's refresh: the clock is
// read only every lookInterval calls, and that interval follows how fast the calls come (up to
// kLookInterval for the scan, down to 1 for rows that take milliseconds each). The calls in
// between cannot find a key, since only a look puts keys in the queue: they are KeyQuietCalls,
// answered inline (platform.h) without coming here.
constexpr int kLookInterval = 64;

struct KeyboardState {
  int lookInterval = 1;
  int64_t lastLookNanos = -1;
};
KeyboardState keyboard;

// The next lookInterval - 1 calls answer false without looking, unless a key or more input
// waits already.
bool QuietUntilNextLook() {
  if (!KeyQueued() && !MoreInputWaiting()) KeyQuietCalls = uint32_t(keyboard.lookInterval - 1);
  return KeyQueued();
}
}  // namespace

uint32_t KeyQuietCalls = 0;

bool LookForKey() {
  if (KeyQueued()) return true;
  // Keys that came faster than they were read are looked for at once, before the scan reads
  // a pixel: the rest of them may already wait in standard input.
  const bool more = MoreInputWaiting();
  const int64_t now = MonotonicNanos();
  const int64_t since = keyboard.lastLookNanos >= 0 ? now - keyboard.lastLookNanos : INT64_MAX;
  if (since < OutputLookSpacingNanos() && !more) {
    if (keyboard.lookInterval < kLookInterval) keyboard.lookInterval *= 2;
    return QuietUntilNextLook();
  }
  if (since > 4000000 && keyboard.lookInterval > 1) keyboard.lookInterval /= 2;
  keyboard.lastLookNanos = now;
  LookAtSources(false);
  return QuietUntilNextLook();
}

uint8_t ReadKey() {
  FlushStandardOutput();
  while (!KeyQueued()) {
    if (InputEnded() && !OutputWindowOpen()) return kEsc;
    LookAtSources(true);
  }
  OutputKeyRead();
  const uint8_t code = PopKey();
  // The read's looks may have queued further keys or found more input: the next test asks.
  if (KeyQueued() || MoreInputWaiting()) KeyQuietCalls = 0;
  return code;
}
