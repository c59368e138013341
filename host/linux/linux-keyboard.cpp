// The keyboard on Linux. Three sources: the picture's window while it is open; a terminal on
// standard input, in raw mode, whose escape sequences become 0 and a PC scan code; otherwise the
// bytes of standard input, in order, with the end of input meaning "no key" and Esc on a read.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/linux/linux-console.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/signal-wake.h"
#include "host/present/host-clock.h"
#include "host/present/terminal/key-sequences.h"
#include "platform/platform.h"

namespace {
constexpr uint8_t kEsc = 0x1B;

// KeyWaiting runs once per pixel of the statistics scan and once per row of a drawing. It looks
// at the sources about once a millisecond, which also paces the picture's refresh: the clock is
// read only every lookInterval calls, and that interval follows how fast the calls come (up to
// kLookInterval for the scan, down to 1 for rows that take milliseconds each).
constexpr int kLookInterval = 64;

struct KeyboardState {
  // Key codes waiting to be read, oldest first.
  uint8_t waiting[256];
  uint8_t head = 0, tail = 0;
  bool inputEnded = false;
  int stdinKind = -1;  // -1 not yet known, 0 pipe or file, 1 terminal
  int lookInterval = 1;
  int untilLook = 0;
  int64_t lastLookNanos = -1;
  // Terminal bytes not yet turned into key codes (an escape sequence may arrive in pieces).
  uint8_t pending[64];
  size_t pendingLength = 0;
};
KeyboardState keyboard;

void Push(uint8_t code) {
  if (static_cast<uint8_t>(keyboard.tail + 1) != keyboard.head)
    keyboard.waiting[keyboard.tail++] = code;
}

bool StdinTerminal() {
  if (keyboard.stdinKind < 0) keyboard.stdinKind = StdinIsTerminal() ? 1 : 0;
  return keyboard.stdinKind == 1;
}

// The one wait of the keyboard: until one of fds (at most two; a negative one is left out) can
// be read, the view has something to say (OutputWaitFd), a signal asks for a look
// (signal-wake.h: a resize, a continue, on whichever thread it lands), or timeoutMs has passed
// (-1: without limit). Gives poll's answer; fds' revents are set.
int WaitForSources(struct pollfd* fds, nfds_t count, int timeoutMs) {
  struct pollfd all[4];
  nfds_t used = 0;
  for (nfds_t i = 0; i < count && i < 2; ++i) all[used++] = fds[i];
  all[used++] = {OutputWaitFd(), POLLIN, 0};
  all[used++] = {SignalWakeFd(), POLLIN, 0};
  const int ready = poll(all, used, timeoutMs);
  if (ready > 0 && (all[used - 1].revents & POLLIN) != 0) DrainSignalWake();
  for (nfds_t i = 0; i < count && i < 2; ++i) fds[i].revents = all[i].revents;
  return ready;
}

// Waits up to timeoutMs (-1: without limit) for standard input, or for the view to have
// something to say; gives the bytes read (0 at none, -1 at the end).
int ReadInput(uint8_t* into, size_t room, int timeoutMs) {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  const int ready = WaitForSources(&input, 1, timeoutMs);
  if (ready <= 0) return 0;
  if ((input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return 0;
  const ssize_t got = read(STDIN_FILENO, into, room);
  if (got > 0) return static_cast<int>(got);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;
}

void DecodeTerminalBytes(bool flush) {
  std::basic_string<uint8_t> codes;
  const size_t used = DecodeKeyBytes(keyboard.pending, keyboard.pendingLength, flush, codes);
  for (const uint8_t code : codes) Push(code);
  std::memmove(keyboard.pending, keyboard.pending + used, keyboard.pendingLength - used);
  keyboard.pendingLength -= used;
}

// Gathers keys from every source; with wait, first sleeps until standard input or the view has
// something, or the view needs its next look (without limit when it shows the last picture).
void LookAtSources(bool wait) {
  OutputPoll();
  uint8_t code;
  while (OutputTakeKey(code)) Push(code);
  const int timeoutMs = wait && keyboard.head == keyboard.tail ? OutputWaitMilliseconds() : 0;
  // While the window is open a launcher's input is not the viewer's keyboard; at the end of
  // input there is nothing to read. A read that waits then waits for the window alone.
  if (StdinTerminal()) {
    keyboard.pendingLength += TakeTypedAhead(keyboard.pending + keyboard.pendingLength,
                                             sizeof keyboard.pending - keyboard.pendingLength);
    if (keyboard.pendingLength > 0) DecodeTerminalBytes(false);
  }
  if (keyboard.inputEnded || (!StdinTerminal() && OutputWindowOpen())) {
    if (timeoutMs != 0 && keyboard.head == keyboard.tail && OutputWindowOpen())
      WaitForSources(nullptr, 0, timeoutMs);
    return;
  }
  if (!StdinTerminal()) {
    uint8_t bytes[128];
    const int got = ReadInput(bytes, sizeof bytes, timeoutMs);
    if (got < 0) keyboard.inputEnded = true;
    for (int i = 0; i < got; ++i) Push(bytes[i]);
    return;
  }
  const int got = ReadInput(keyboard.pending + keyboard.pendingLength,
                            sizeof keyboard.pending - keyboard.pendingLength, timeoutMs);
  if (got < 0) {
    keyboard.inputEnded = true;
    DecodeTerminalBytes(true);
    return;
  }
  keyboard.pendingLength += static_cast<size_t>(got);
  DecodeTerminalBytes(false);
  // The rest of an escape sequence follows within a few milliseconds, or never.
  while (keyboard.pendingLength > 0) {
    const int more = ReadInput(keyboard.pending + keyboard.pendingLength,
                               sizeof keyboard.pending - keyboard.pendingLength, 30);
    if (more <= 0) {
      DecodeTerminalBytes(true);
      break;
    }
    keyboard.pendingLength += static_cast<size_t>(more);
    DecodeTerminalBytes(false);
  }
}
}  // namespace

bool KeyWaiting() {
  if (keyboard.head != keyboard.tail) return true;
  if (--keyboard.untilLook > 0) return false;
  const int64_t now = MonotonicNanos();
  const int64_t since = keyboard.lastLookNanos >= 0 ? now - keyboard.lastLookNanos : INT64_MAX;
  if (since < 1000000) {
    if (keyboard.lookInterval < kLookInterval) keyboard.lookInterval *= 2;
    keyboard.untilLook = keyboard.lookInterval;
    return false;
  }
  if (since > 4000000 && keyboard.lookInterval > 1) keyboard.lookInterval /= 2;
  keyboard.untilLook = keyboard.lookInterval;
  keyboard.lastLookNanos = now;
  LookAtSources(false);
  return keyboard.head != keyboard.tail;
}

uint8_t ReadKey() {
  FlushStandardOutput();
  while (keyboard.head == keyboard.tail) {
    if (keyboard.inputEnded && !OutputWindowOpen()) return kEsc;
    LookAtSources(true);
  }
  OutputKeyRead();
  return keyboard.waiting[keyboard.head++];
}
