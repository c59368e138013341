// The keyboard on Linux. Three sources: the picture's window while it is open; a terminal on
// standard input, in raw mode, whose escape sequences become 0 and a PC scan code; otherwise the
// bytes of standard input, in order, with the end of input meaning "no key" and Esc on a read.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/linux-output.h"
#include "platform/linux-terminal.h"
#include "platform/platform.h"

namespace {
constexpr uint8_t kEsc = 0x1B;

// Key codes waiting to be read, oldest first.
uint8_t waiting[256];
uint8_t head = 0, tail = 0;
bool inputEnded = false;
int stdinKind = -1;  // -1 not yet known, 0 pipe or file, 1 terminal

// KeyWaiting runs once per pixel of the statistics scan; it looks at the sources only every
// kLookInterval calls, and then only when a millisecond has passed.
constexpr int kLookInterval = 64;
int untilLook = 0;
int64_t lastLookNanos = -1;

void Push(uint8_t code) {
  if (static_cast<uint8_t>(tail + 1) != head) waiting[tail++] = code;
}

int64_t NowNanos() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

bool StdinTerminal() {
  if (stdinKind < 0) stdinKind = StdinIsTerminal() ? 1 : 0;
  return stdinKind == 1;
}

// Waits up to timeoutMs for standard input; gives the bytes read (0 at none, -1 at the end).
int ReadInput(uint8_t* into, size_t room, int timeoutMs) {
  struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&fd, 1, timeoutMs);
  if (ready <= 0) return 0;
  if ((fd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return 0;
  const ssize_t got = read(STDIN_FILENO, into, room);
  if (got > 0) return static_cast<int>(got);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;
}

// PC scan codes of the keys that send an escape sequence, by the sequence's final byte
// (cursor keys, ESC [ A) or its number (editing and function keys, ESC [ 5 ~).
uint8_t ScanCodeOfLetter(char final) {
  switch (final) {
    case 'A': return 0x48;  // up
    case 'B': return 0x50;  // down
    case 'C': return 0x4D;  // right
    case 'D': return 0x4B;  // left
    case 'H': return 0x47;  // home
    case 'F': return 0x4F;  // end
    case 'P': return 0x3B;  // F1
    case 'Q': return 0x3C;  // F2
    case 'R': return 0x3D;  // F3
    case 'S': return 0x3E;  // F4
    default: return 0;
  }
}

uint8_t ScanCodeOfNumber(int number) {
  switch (number) {
    case 1: case 7: return 0x47;   // home
    case 2: return 0x52;           // insert
    case 3: return 0x53;           // delete
    case 4: case 8: return 0x4F;   // end
    case 5: return 0x49;           // page up
    case 6: return 0x51;           // page down
    case 11: return 0x3B;          // F1 to F5
    case 12: return 0x3C;
    case 13: return 0x3D;
    case 14: return 0x3E;
    case 15: return 0x3F;
    case 17: return 0x40;          // F6 to F10
    case 18: return 0x41;
    case 19: return 0x42;
    case 20: return 0x43;
    case 21: return 0x44;
    case 23: return 0x85;          // F11, F12
    case 24: return 0x86;
    default: return 0;
  }
}

// Terminal bytes not yet turned into key codes (an escape sequence may arrive in pieces).
uint8_t pending[64];
size_t pendingLength = 0;

// Turns the pending terminal bytes into key codes. A sequence that has not ended waits for more
// bytes unless flush is set; a lone Esc is Esc; an unknown sequence is dropped whole.
void DecodeTerminalBytes(bool flush) {
  size_t at = 0;
  while (at < pendingLength) {
    if (pending[at] != kEsc) {
      Push(pending[at++]);
      continue;
    }
    if (at + 1 >= pendingLength) {
      if (!flush) break;
      Push(kEsc);
      ++at;
      continue;
    }
    const uint8_t introducer = pending[at + 1];
    if (introducer != '[' && introducer != 'O') {
      Push(kEsc);  // Esc followed by an ordinary key
      ++at;
      continue;
    }
    size_t end = at + 2;
    while (end < pendingLength && !(pending[end] >= 0x40 && pending[end] <= 0x7E)) ++end;
    if (end >= pendingLength) {
      if (!flush) break;
      at = pendingLength;  // an unfinished sequence is dropped, never a stray Esc
      continue;
    }
    uint8_t scan = 0;
    if (pending[end] == '~') {
      int number = 0;
      for (size_t i = at + 2; i < end && pending[i] >= '0' && pending[i] <= '9'; ++i) {
        number = number * 10 + (pending[i] - '0');
      }
      scan = ScanCodeOfNumber(number);
    } else {
      scan = ScanCodeOfLetter(static_cast<char>(pending[end]));
    }
    if (scan != 0) {
      Push(0);
      Push(scan);
    }
    at = end + 1;
  }
  std::memmove(pending, pending + at, pendingLength - at);
  pendingLength -= at;
}

// Gathers keys from every source, waiting up to timeoutMs for standard input.
void LookAtSources(int timeoutMs) {
  OutputPoll();
  uint8_t code;
  while (OutputTakeKey(code)) Push(code);
  if (inputEnded) return;
  if (!StdinTerminal()) {
    if (OutputWindowOpen()) return;  // a launcher's input is not the viewer's keyboard
    uint8_t bytes[128];
    const int got = ReadInput(bytes, sizeof bytes, timeoutMs);
    if (got < 0) inputEnded = true;
    for (int i = 0; i < got; ++i) Push(bytes[i]);
    return;
  }
  const int got = ReadInput(pending + pendingLength, sizeof pending - pendingLength, timeoutMs);
  if (got < 0) {
    inputEnded = true;
    DecodeTerminalBytes(true);
    return;
  }
  pendingLength += static_cast<size_t>(got);
  DecodeTerminalBytes(false);
  // The rest of an escape sequence follows within a few milliseconds, or never.
  while (pendingLength > 0) {
    const int more = ReadInput(pending + pendingLength, sizeof pending - pendingLength, 30);
    if (more <= 0) {
      DecodeTerminalBytes(true);
      break;
    }
    pendingLength += static_cast<size_t>(more);
    DecodeTerminalBytes(false);
  }
}
}  // namespace

bool KeyWaiting() {
  if (head != tail) return true;
  if (--untilLook > 0) return false;
  untilLook = kLookInterval;
  const int64_t now = NowNanos();
  if (lastLookNanos >= 0 && now - lastLookNanos < 1000000) return false;
  lastLookNanos = now;
  LookAtSources(0);
  return head != tail;
}

uint8_t ReadKey() {
  std::fflush(stdout);
  while (head == tail) {
    if (inputEnded && !OutputWindowOpen()) return kEsc;
    LookAtSources(16);
  }
  return waiting[head++];
}
