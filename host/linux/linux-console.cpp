// The console on Linux: standard output and standard error, code page 437 shown as UTF-8.
//
// Every write to standard output is checked: a failure ends the program at once through the
// run-time I/O error report on standard output, with the failing call's error number. Standard
// error is written unchecked; there is nowhere left to say that it failed.
#include <cerrno>
#include <cstdio>
#include <string>

#include "host/linux/linux-console.h"
#include "host/linux/linux-main.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/present/cp437.h"
#include "platform/platform.h"

int TryFlushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

void FlushStandardOutput() {
  if (const int failed = TryFlushStandardOutput()) StandardOutputFailed(failed);
}

static std::FILE* StreamOf(ConsoleStream stream) {
  if (stream == ConsoleStream::Error) {
    FlushStandardOutput();  // keep the two streams in the order the program wrote them
    return stderr;
  }
  return stdout;
}

// The one place where the console's bytes leave the program.
static void WriteStream(std::FILE* stream, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return;
  if (stream == stdout) StandardOutputFailed(errno != 0 ? errno : EIO);
}

void ConsoleText(ConsoleStream stream, std::string_view cp437) {
  std::string utf8;
  AppendCp437AsUtf8(utf8, cp437);
  WriteStream(StreamOf(stream), utf8);
}

void ConsoleBytes(ConsoleStream stream, std::string_view bytes) {
  WriteStream(StreamOf(stream), bytes);
}

void ConsoleNumber(ConsoleStream stream, int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  WriteStream(StreamOf(stream), digits);
}

void ClearTextScreen() {
  OutputTextMode();
  if (StdoutIsTerminal()) WriteStream(stdout, "\x1b[H\x1b[2J");
  FlushStandardOutput();
}
