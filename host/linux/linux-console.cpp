// The standard streams on Linux: standard output written out and checked, the host's own lines
// on standard error, the locale's character set and the user's bytes in the console's form. The
// lowest of the Linux host's files: it calls none of the others (a failed write of standard
// output ends the program through what the start set, SetStandardOutputFailure).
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

#include <cstdlib>

#include "host/linux/linux-console.h"
#include "host/present/console/console-text.h"
#include "platform/platform.h"

namespace {
struct ConsoleState {
  bool charsetKnown = false;
  ConsoleCharset charset = ConsoleCharset::Utf8;
  int terminal[2] = {-1, -1};  // per stream: -1 not yet known, 0 no, 1 a terminal
  void (*outputFailed)(int) = nullptr;
  std::string executablePath;
};
ConsoleState console;

[[noreturn]] void OutputFailed(int errorNumber) {
  if (console.outputFailed != nullptr) console.outputFailed(errorNumber);
  std::_Exit(errorNumber);
}

std::FILE* StreamOf(ConsoleStream stream) {
  if (stream == ConsoleStream::Error) {
    FlushStandardOutput();  // keep the two streams in the order the program wrote them
    return stderr;
  }
  return stdout;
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
  if (const int failed = TryFlushStandardOutput()) OutputFailed(failed);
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

// The one place where the console's bytes leave the program.
void WriteConsoleStream(ConsoleStream stream, std::string_view bytes) {
  std::FILE* file = StreamOf(stream);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return;
  if (file == stdout) OutputFailed(errno != 0 ? errno : EIO);
}

void StartConsoleStreams(const char* argument0, void (*failed)(int errorNumber)) {
  console.outputFailed = failed;
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0 && static_cast<size_t>(length) < sizeof path) {
    console.executablePath.assign(path, static_cast<size_t>(length));
  } else if (argument0 != nullptr) {
    console.executablePath = argument0;
  }
}

std::string_view ExecutablePath() {
  return console.executablePath;
}
