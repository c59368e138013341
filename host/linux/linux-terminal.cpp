#include "host/linux/linux-terminal.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
struct termios savedTermios;
std::atomic<bool> termiosSaved{false};
std::atomic<bool> alternateScreen{false};

}  // namespace

void WriteToTerminal(std::string_view bytes) {
  const int savedErrno = errno;  // this may run inside a signal handler
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t done = write(STDOUT_FILENO, at, left);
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

void EnterRawKeyboard() {
  if (!StdinIsTerminal() || termiosSaved) return;
  if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return;
  struct termios raw = savedTermios;
  // ISIG stays on: Ctrl-C still raises SIGINT. Output processing stays on, too.
  raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL | INLCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  termiosSaved = true;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void SetAlternateScreen(bool on) {
  if (on == alternateScreen) return;
  alternateScreen = on;
  static constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l";
  static constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
  if (on) {
    WriteToTerminal(kEnter);
  } else {
    WriteToTerminal(kLeave);
  }
}

void RestoreTerminal() {
  if (alternateScreen.exchange(false)) {
    static constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
    WriteToTerminal(kLeave);
  }
  if (termiosSaved.exchange(false)) {
    const int savedErrno = errno;  // this may run inside a signal handler
    // Keys typed ahead must not reach the shell after the program.
    tcflush(STDIN_FILENO, TCIFLUSH);
    while (tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios) != 0 && errno == EINTR) {
    }
    errno = savedErrno;
  }
}
