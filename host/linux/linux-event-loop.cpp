#include "host/linux/linux-event-loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/linux/key-queue.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/signal-wake.h"
#include "host/present/terminal/key-sequences.h"

namespace {
struct EventLoopState {
  bool inputEnded = false;
  bool moreWaiting = false;  // the last read of standard input filled its room: more may wait
  int stdinKind = -1;        // -1 not yet known, 0 pipe or file, 1 terminal
  // Terminal bytes not yet turned into key codes (an escape sequence may arrive in pieces).
  uint8_t pending[64];
  size_t pendingLength = 0;
};
EventLoopState loop;

bool StdinTerminal() {
  if (loop.stdinKind < 0) loop.stdinKind = StdinIsTerminal() ? 1 : 0;
  return loop.stdinKind == 1;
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
// something to say; gives the bytes read (0 at none, -1 at the end). A terminal in raw mode
// reads nothing at once rather than wait (linux-terminal.h): then only a hangup is the end.
int ReadInput(uint8_t* into, size_t room, int timeoutMs) {
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  const int ready = WaitForSources(&input, 1, timeoutMs);
  if (ready <= 0) return 0;
  if ((input.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return 0;
  const ssize_t got = read(STDIN_FILENO, into, room);
  if (got > 0) return static_cast<int>(got);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  if (got == 0 && RawKeyboard() && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return 0;
  return -1;
}

void DecodeTerminalBytes(bool flush) {
  std::basic_string<uint8_t> codes;
  const size_t used = DecodeKeyBytes(loop.pending, loop.pendingLength, flush, codes);
  for (const uint8_t code : codes) PushKey(code);
  std::memmove(loop.pending, loop.pending + used, loop.pendingLength - used);
  loop.pendingLength -= used;
}
}  // namespace

void LookAtSources(bool wait) {
  OutputPoll();
  uint8_t code;
  while (OutputTakeKey(code)) PushKey(code);
  // Keys typed ahead (while the terminal's answers were awaited, or before a stop) come first,
  // and a key so found means no wait.
  if (StdinTerminal()) {
    loop.pendingLength +=
        TakeTypedAhead(loop.pending + loop.pendingLength, sizeof loop.pending - loop.pendingLength);
    if (loop.pendingLength > 0) DecodeTerminalBytes(false);
  }
  const int timeoutMs = wait && !KeyQueued() ? OutputWaitMilliseconds() : 0;
  // While the window is open a launcher's input is not the viewer's keyboard; at the end of
  // input there is nothing to read. A read that waits then waits for the window alone.
  if (loop.inputEnded || (!StdinTerminal() && OutputWindowOpen())) {
    if (timeoutMs != 0 && !KeyQueued() && OutputWindowOpen()) WaitForSources(nullptr, 0, timeoutMs);
    return;
  }
  if (!StdinTerminal()) {
    uint8_t bytes[128];
    const int got = ReadInput(bytes, sizeof bytes, timeoutMs);
    if (got < 0) loop.inputEnded = true;
    loop.moreWaiting = got == static_cast<int>(sizeof bytes);
    for (int i = 0; i < got; ++i) PushKey(bytes[i]);
    return;
  }
  const int got = ReadInput(loop.pending + loop.pendingLength,
                            sizeof loop.pending - loop.pendingLength, timeoutMs);
  if (got < 0) {
    loop.inputEnded = true;
    DecodeTerminalBytes(true);
    return;
  }
  loop.pendingLength += static_cast<size_t>(got);
  DecodeTerminalBytes(false);
  // The rest of an escape sequence follows within a few milliseconds, or never.
  while (loop.pendingLength > 0) {
    const int more =
        ReadInput(loop.pending + loop.pendingLength, sizeof loop.pending - loop.pendingLength, 30);
    if (more <= 0) {
      DecodeTerminalBytes(true);
      break;
    }
    loop.pendingLength += static_cast<size_t>(more);
    DecodeTerminalBytes(false);
  }
}

bool InputEnded() {
  return loop.inputEnded;
}

bool MoreInputWaiting() {
  return loop.moreWaiting;
}
