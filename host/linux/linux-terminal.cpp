#include "host/linux/linux-terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr char kEnterAlternate[] = "\x1b[?1049h\x1b[?25l";
constexpr char kLeaveAlternate[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

struct TerminalState {
  struct termios saved = {};  // standard input's settings as found
  struct termios raw = {};
  std::atomic<bool> rawSaved{false};   // saved holds the settings to put back
  std::atomic<bool> rawOn{false};      // raw is in force
  std::atomic<bool> alternate{false};  // the alternate screen is in force
  std::atomic<int> pictureFd{-1};
  bool pictureLookedFor = false;
  bool pictureIsKeyboard = false;  // its answers arrive on standard input
  bool dumbKnown = false, dumb = false;
  std::basic_string<uint8_t> typedAhead;
};
TerminalState terminal;

// Set by SuspendTerminal, which runs in a signal handler.
volatile sig_atomic_t suspended = 0;
volatile sig_atomic_t alternateBeforeStop = 0;
// Keys typed before a stop that the program had not read yet (R, then at once Ctrl-Z): taken
// from the terminal by the stop, so that they reach neither the shell nor oblivion, and read
// after the continue.
uint8_t keysBeforeStop[256];
std::atomic<size_t> keysBeforeStopLength{0};

}  // namespace

void KeepKeysBeforeStop() {
  if (!terminal.rawOn) return;
  const int savedErrno = errno;
  for (;;) {
    int waiting = 0;
    const size_t have = keysBeforeStopLength;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting <= 0) break;
    const size_t room = sizeof keysBeforeStop - have;
    if (room == 0) break;
    const ssize_t got =
        read(STDIN_FILENO, keysBeforeStop + have, std::min(room, static_cast<size_t>(waiting)));
    if (got <= 0) break;
    keysBeforeStopLength = have + static_cast<size_t>(got);
  }
  errno = savedErrno;
}

namespace {

bool SameTerminal(int a, int b) {
  struct stat first, second;
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

void SetSettings(const struct termios& settings) {
  while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}
}  // namespace

void WriteToTerminal(int fd, std::string_view bytes) {
  const int savedErrno = errno;  // this may run inside a signal handler
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (fd >= 0 && left > 0) {
    const ssize_t done = write(fd, at, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    at += done;
    left -= static_cast<size_t>(done);
  }
  errno = savedErrno;
}

bool StdinIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}
bool StdoutIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

bool TerminalIsDumb() {
  if (!terminal.dumbKnown) {
    const char* term = std::getenv("TERM");
    terminal.dumb = term == nullptr || term[0] == 0 || std::strcmp(term, "dumb") == 0;
    terminal.dumbKnown = true;
  }
  return terminal.dumb;
}

int PictureTerminal() {
  if (terminal.pictureLookedFor) return terminal.pictureFd;
  terminal.pictureLookedFor = true;
  if (StdoutIsTerminal()) {
    terminal.pictureFd = STDOUT_FILENO;
    terminal.pictureIsKeyboard = StdinIsTerminal() && SameTerminal(STDIN_FILENO, STDOUT_FILENO);
  } else if (StdinIsTerminal() && tcgetsid(STDIN_FILENO) == getsid(0)) {
    // Standard input is the controlling terminal, which /dev/tty names.
    const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      terminal.pictureFd = fd;
      terminal.pictureIsKeyboard = true;
    }
  }
  return terminal.pictureFd;
}

bool PictureTerminalIsKeyboard() {
  return PictureTerminal() >= 0 && terminal.pictureIsKeyboard;
}

void EnterRawKeyboard() {
  if (!StdinIsTerminal() || terminal.rawSaved) return;
  if (tcgetattr(STDIN_FILENO, &terminal.saved) != 0) return;
  terminal.raw = terminal.saved;
  // ISIG stays on: Ctrl-C still raises SIGINT, Ctrl-Z SIGTSTP. Output processing stays on, too.
  terminal.raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  // Ctrl-Z or Ctrl-C would otherwise have the terminal discard what waits in both directions:
  // keys typed just before it (R, then at once Ctrl-Z) and the part of a frame it had not
  // passed on yet, which the end of a frame cut off counts as sent.
  terminal.raw.c_lflag |= NOFLSH;
  terminal.raw.c_iflag &= ~(IXON | ICRNL | INLCR);
  // A read never waits (poll does): the stop's handler may take the keys that a poll has just
  // found, and a read that waited for them would then hold the program until the next key.
  terminal.raw.c_cc[VMIN] = 0;
  terminal.raw.c_cc[VTIME] = 0;
  terminal.rawSaved = true;
  terminal.rawOn = true;
  SetSettings(terminal.raw);
}

bool RawKeyboard() {
  return terminal.rawOn;
}

void SetAlternateScreen(bool on) {
  if (on == terminal.alternate) return;
  terminal.alternate = on;
  WriteToTerminal(terminal.pictureFd, on ? kEnterAlternate : kLeaveAlternate);
}

void RestoreTerminal() {
  if (terminal.alternate.exchange(false)) WriteToTerminal(terminal.pictureFd, kLeaveAlternate);
  if (terminal.rawSaved.exchange(false)) {
    const int savedErrno = errno;  // this may run inside a signal handler
    // Keys typed ahead must not reach the shell after the program.
    tcflush(STDIN_FILENO, TCIFLUSH);
    SetSettings(terminal.saved);
    terminal.rawOn = false;
    errno = savedErrno;
  }
}

void SuspendTerminal() {
  if (suspended) return;
  suspended = 1;
  const int savedErrno = errno;
  alternateBeforeStop = terminal.alternate.exchange(false) ? 1 : 0;
  if (alternateBeforeStop) WriteToTerminal(terminal.pictureFd, kLeaveAlternate);
  if (terminal.rawSaved && terminal.rawOn) {
    KeepKeysBeforeStop();
    terminal.rawOn = false;
    tcflush(STDIN_FILENO, TCIFLUSH);
    SetSettings(terminal.saved);
  }
  errno = savedErrno;
}

bool ResumeTerminal() {
  if (!suspended) return false;
  const int savedErrno = errno;
  // Continued in the background, the terminal is another job's: it is taken back at the
  // continue that brings the program to the foreground.
  const int fd = StdinIsTerminal() ? STDIN_FILENO : terminal.pictureFd.load();
  if (fd >= 0 && tcgetpgrp(fd) != getpgrp()) {
    errno = savedErrno;
    return false;
  }
  suspended = 0;
  if (terminal.rawSaved && !terminal.rawOn.exchange(true)) SetSettings(terminal.raw);
  if (alternateBeforeStop && !terminal.alternate.exchange(true)) {
    WriteToTerminal(terminal.pictureFd, kEnterAlternate);
  }
  errno = savedErrno;
  return true;
}

bool TerminalSuspended() {
  return suspended != 0;
}

void KeepTypedAhead(const uint8_t* bytes, size_t length) {
  terminal.typedAhead.append(bytes, length);
}

size_t TakeTypedAhead(uint8_t* into, size_t room) {
  size_t count = std::min(room, terminal.typedAhead.size());
  std::memcpy(into, terminal.typedAhead.data(), count);
  terminal.typedAhead.erase(0, count);
  // The keys a stop kept, once the program runs in the foreground again.
  const size_t kept = suspended ? 0 : keysBeforeStopLength.load();
  if (kept > 0 && count < room) {
    const size_t more = std::min(room - count, kept);
    std::memcpy(into + count, keysBeforeStop, more);
    std::memmove(keysBeforeStop, keysBeforeStop + more, kept - more);
    keysBeforeStopLength = kept - more;
    count += more;
  }
  return count;
}
