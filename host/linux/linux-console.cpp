// The console on Linux: standard output and standard error. The programs' code page 437 texts
// are written in the locale's character set, and on a terminal the control characters of the
// user's bytes as ? (console-text.h).
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "host/linux/linux-console.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/present/console-text.h"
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
    std::fflush(stdout);  // keep the two streams in the order the program wrote them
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

ConsoleCharset LocaleCharset() {
  if (!console.charsetKnown) {
    // Only the character classes follow the environment: numbers keep the C form.
    std::setlocale(LC_CTYPE, "");
    console.charset = ConsoleCharsetNamed(nl_langinfo(CODESET));
    console.charsetKnown = true;
  }
  return console.charset;
}

std::string ConsoleNameText(ConsoleStream stream, std::string_view bytes) {
  return ConsoleNameForm(bytes, IsTerminal(stream), LocaleCharset());
}

void ConsoleText(ConsoleStream stream, std::string_view cp437) {
  const std::string text = ConsoleTextForm(cp437, LocaleCharset());
  std::fwrite(text.data(), 1, text.size(), StreamOf(stream));
}

void ConsoleBytes(ConsoleStream stream, std::string_view bytes) {
  const std::string text = ConsoleNameText(stream, bytes);
  std::fwrite(text.data(), 1, text.size(), StreamOf(stream));
}

void ConsoleNumber(ConsoleStream stream, int64_t value, int width) {
  std::fprintf(StreamOf(stream), "%*lld", width, static_cast<long long>(value));
}

void ClearTextScreen() {
  OutputTextMode();
  if (StdoutIsTerminal() && !TerminalIsDumb()) std::fputs("\x1b[H\x1b[2J", stdout);
  std::fflush(stdout);
}
