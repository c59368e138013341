// The console on Linux, as the system writes to it: standard output and standard error
// (linux-console.h). The programs' code page 437 texts are written in the locale's character
// set, and on a terminal the control characters of the user's bytes as ? (console-text.h).
//
// Where the PC's text screen is asked for (console-screen.h), every text is written there too.
#include <string>

#include "host/linux/console-screen.h"
#include "host/linux/linux-console.h"
#include "host/present/console/console-text.h"
#include "host/present/text-screen/text-screen.h"
#include "platform/platform.h"

void ConsoleText(ConsoleStream stream, std::string_view cp437) {
  ConsoleScreenText(cp437);
  WriteConsoleStream(stream, ConsoleTextForm(cp437, LocaleCharset()));
}

void ConsoleBytes(ConsoleStream stream, std::string_view bytes) {
  if (ConsoleScreenAsked()) ConsoleScreenText(TextScreenNameBytes(bytes));
  WriteConsoleStream(stream, ConsoleNameText(stream, bytes));
}

void ConsoleNumber(ConsoleStream stream, int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  ConsoleScreenText(digits);
  WriteConsoleStream(stream, digits);
}
