/*
 * Puts the terminal into raw key input and onto its alternate screen, and undoes both in one
 * routine. Each is flagged before it is switched on, so a signal arriving midway still finds it to
 * undo. RestoreTerminal clears each flag with an exchange, so a repeated call, or one from the
 * signal handler, undoes nothing twice.
 */
#include "platform/linux-terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/linux-output.h"

namespace {
struct termios savedTermios;
std::atomic<bool> termiosSaved{false};
std::atomic<bool> alternateScreen{false};

void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t done = write(fd, text, length);
    if (done <= 0) return;
    text += done;
    length -= static_cast<size_t>(done);
  }
}

void OnEndingSignal(int number) {
  OutputRestoreFromSignal();
  RestoreTerminal();
  // The signal stays blocked while its handler runs, so the raised one is delivered on return and
  // ends the process by the default action, which its parent sees as death by that signal.
  signal(number, SIG_DFL);
  raise(number);
}
}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void EnterRawKeyboard() {
  // A second call must not save the raw settings over the original ones.
  if (!StdinIsTerminal() || termiosSaved) return;
  if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return;
  struct termios raw = savedTermios;
  // ISIG stays on: Ctrl-C still raises SIGINT. Output processing stays on, too.
  raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  // Enter arrives as 0Dh, not 0Ah, and Ctrl-S and Ctrl-Q as ordinary keys.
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
    WriteAll(STDOUT_FILENO, kEnter, sizeof kEnter - 1);
  } else {
    WriteAll(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
  }
}

void RestoreTerminal() {
  if (alternateScreen.exchange(false)) {
    static constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
    WriteAll(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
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

void InstallSignalRestore() {
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}
