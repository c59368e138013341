// The console on Linux: standard output and standard error, code page 437 shown as UTF-8.
#include <cstdio>
#include <string>

#include "host/linux/linux-console.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/present/cp437.h"
#include "platform/platform.h"

static std::FILE* StreamOf(ConsoleStream stream) {
  if (stream == ConsoleStream::Error) {
    std::fflush(stdout);  // keep the two streams in the order the program wrote them
    return stderr;
  }
  return stdout;
}

void ConsoleText(ConsoleStream stream, std::string_view cp437) {
  std::string utf8;
  AppendCp437AsUtf8(utf8, cp437);
  std::fwrite(utf8.data(), 1, utf8.size(), StreamOf(stream));
}

void ConsoleBytes(ConsoleStream stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), StreamOf(stream));
}

void ConsoleNumber(ConsoleStream stream, int64_t value, int width) {
  std::fprintf(StreamOf(stream), "%*lld", width, static_cast<long long>(value));
}

void ClearTextScreen() {
  OutputTextMode();
  if (StdoutIsTerminal()) std::fputs("\x1b[H\x1b[2J", stdout);
  std::fflush(stdout);
}
