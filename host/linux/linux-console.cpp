// The console on Linux: standard output and standard error. The programs' code page 437 texts
// are written in the locale's character set, and on a terminal the control characters of the
// user's bytes as ? (console-text.h).
//
// Where the PC's text screen is asked for (console-screen.h), every text is written there too.
//
// Every write to standard output is checked: a failure ends the program at once through the
// run-time I/O error report on standard output, with the failing call's error number. Standard
// error is written unchecked; there is nowhere left to say that it failed.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <string>

#include "host/linux/console-screen.h"
#include "host/linux/linux-console.h"
#include "host/linux/linux-main.h"
#include "host/linux/linux-output.h"
#include "host/present/console/console-text.h"
#include "host/present/text-screen/text-screen.h"
#include "platform/platform.h"

namespace {
struct ConsoleState {
  bool charsetKnown = false;
  ConsoleCharset charset = ConsoleCharset::Utf8;
  int terminal[2] = {-1, -1};  // per stream: -1 not yet known, 0 no, 1 a terminal
};
ConsoleState console;

std::FILE* StreamOf(ConsoleStream stream) {
  if (stream == ConsoleStream::Error) {
    FlushStandardOutput();  // keep the two streams in the order the program wrote them
    return stderr;
  }
  return stdout;
}

// The one place where the console's bytes leave the program.
void WriteStream(std::FILE* stream, std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return;
  if (stream == stdout) StandardOutputFailed(errno != 0 ? errno : EIO);
}

bool IsTerminal(ConsoleStream stream) {
  int& known = console.terminal[stream == ConsoleStream::Error ? 1 : 0];
  if (known < 0) known = isatty(stream == ConsoleStream::Error ? STDERR_FILENO : STDOUT_FILENO);
  return known == 1;
}
}  // namespace

int TryFlushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

void FlushStandardOutput() {
  if (const int failed = TryFlushStandardOutput()) StandardOutputFailed(failed);
}

void SayProgramLine(std::string_view line) {
  const std::string_view path = ExecutablePath();
  const std::string_view program = path.substr(path.rfind('/') + 1);
  FlushStandardOutput();
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

ConsoleCharset LocaleCharset() {
  if (!console.charsetKnown) {
    // The locale is asked for its character set and then put back to C, so that no library
    // (the window's X calls among them) changes its own ways with it.
    std::setlocale(LC_CTYPE, "");
    console.charset = ConsoleCharsetNamed(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    console.charsetKnown = true;
  }
  return console.charset;
}

std::string ConsoleNameText(ConsoleStream stream, std::string_view bytes) {
  return ConsoleNameForm(bytes, IsTerminal(stream), LocaleCharset());
}

void ConsoleText(ConsoleStream stream, std::string_view cp437) {
  ConsoleScreenText(cp437);
  WriteStream(StreamOf(stream), ConsoleTextForm(cp437, LocaleCharset()));
}

void ConsoleBytes(ConsoleStream stream, std::string_view bytes) {
  if (ConsoleScreenAsked()) ConsoleScreenText(TextScreenNameBytes(bytes));
  WriteStream(StreamOf(stream), ConsoleNameText(stream, bytes));
}

void ConsoleNumber(ConsoleStream stream, int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  ConsoleScreenText(digits);
  WriteStream(StreamOf(stream), digits);
}

void ReturnToTextScreen() {
  OutputTextMode();
  FlushStandardOutput();
}
