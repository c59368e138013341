// Program start and end on Linux.
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/files/fresh-pages.h"
#include "host/linux/console-screen.h"
#include "host/linux/linux-console.h"
#include "host/linux/linux-main.h"
#include "host/linux/linux-memory.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-signals.h"
#include "host/linux/linux-terminal.h"
#include "host/present/console/io-error-line.h"
#include "host/present/text-screen/text-screen.h"
#include "machine/machine.h"
#include "platform/platform.h"

namespace {
int argumentCount = 0;
char** arguments = nullptr;
bool namedByDesktop = false;

// PICTOR_EXTENSION: "last" where the desktop named the file (the desktop entry's command sets
// it); unset or empty the first-dot rule; any other value is said in one line and ignored.
bool ReadNamedByDesktop() {
  const char* value = std::getenv("PICTOR_EXTENSION");
  if (value == nullptr || value[0] == 0) return false;
  const std::string_view asked(value);
  if (asked == "last") return true;
  SayProgramLine("PICTOR_EXTENSION=" + ConsoleNameText(ConsoleStream::Error, asked.substr(0, 255)) +
                 " is not last; the extension is the name's first");
  return false;
}

// A standard stream that is closed at start is opened on /dev/null, so that no file the program
// opens can take its number: the image file read as keys, or the report written into it. Read
// only, so that a closed standard input reads as the end of input and a closed standard output
// still fails its first write (EBADF), as it would have.
void OpenClosedStandardStreams() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
    // The streams below are open by now, so the lowest free number is this one. Should even
    // /dev/null fail, the end says it by its error number alone: standard error may be closed.
    if (open("/dev/null", O_RDONLY) < 0) std::_Exit(errno);
  }
}

// At the end, where the PC's text screen is to be held (OutputTextScreenToHold): it stays until
// a key or the window's closing. Keys typed before the screen showed its last words do not end
// it; a window that has gone meanwhile does.
void HoldTextScreen() {
  if (!OutputTextScreenToHold()) return;
  while (KeyWaiting()) ReadKey();
  if (!OutputViewGone()) ReadKey();
  OutputEndTextScreen();
}

// The way out of the run-time I/O error reports: the view closed and the terminal put back first,
// so that the line stays readable, then the line (screenLine its form on the PC's text screen),
// the text screen held where it is asked for, and the end with the error number.
[[noreturn]] void EndWithReport(int errorNumber, const std::string& line,
                                const std::string& screenLine) {
  OutputTextMode();
  RestoreTerminal();
  ConsoleScreenText(screenLine);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  HoldTextScreen();
  std::exit(errorNumber);
}

void ProcessorFault(std::string_view diagnostic) {
  FlushStandardOutput();
  ConsoleScreenText(diagnostic);
  ConsoleScreenText("\n");
  std::fwrite(diagnostic.data(), 1, diagnostic.size(), stderr);
  std::fputc('\n', stderr);
}

// The PC's text mode clears its screen, and the text screen in the window with it
// (console-screen.h); the terminal's is left as it stands (ReturnToTextScreen).
void TextModeSet(bool clear) {
  if (clear) ConsoleScreenClear();
  ReturnToTextScreen();
}
}  // namespace

int RunOnLinux(int argc, char** argv, void (*entry)(), std::string_view windowName,
               ProgramShows shows) {
  OpenClosedStandardStreams();
  StartConsoleStreams(argc > 0 ? argv[0] : nullptr, StandardOutputFailed);
  // The locale is read before anything else takes memory: a colour tree that has taken all the
  // address space there is must not leave the report unable to load it.
  LocaleCharset();
  ReserveMemory();
  argumentCount = argc > 0 ? argc - 1 : 0;
  arguments = argv;
  TheMachine.Hooks.ProcessorFault = ProcessorFault;
  TheMachine.Hooks.TextModeSet = TextModeSet;
  // Display memory in one huge page is cleared by writing it; in small pages, by dropping them.
  TheMachine.Hooks.ZeroWords =
      BackWithLargePage(TheMachine.DisplayMemory) ? nullptr : ZeroWordsWithFreshPages;
  StartConsoleScreen();
  namedByDesktop = ReadNamedByDesktop();
  InstallSignalRestore();
  EnterRawKeyboard();
  // The window's title shows at most 255 characters of the name, as every text does.
  StartOutput(windowName,
              argumentCount >= 1 ? std::string_view(argv[1]).substr(0, 255) : std::string_view(),
              shows == ProgramShows::Pictures);
  entry();
  EndProgram(0);
}

int ArgumentCount() {
  return argumentCount;
}

std::string_view Argument(int index) {
  if (index < 1 || index > argumentCount) return {};
  return arguments[index];
}

bool NamedByDesktop() {
  return namedByDesktop;
}

void EndProgram(int exitCode) {
  OutputTextMode();
  FlushStandardOutput();  // the last write of the report may fail only here
  HoldTextScreen();
  RestoreTerminal();
  std::exit(exitCode);
}

void RunTimeIoError(int errorNumber, std::string_view fileName) {
  // What standard output holds goes before the line. Should that fail too, the file's error is
  // the one reported: it came first.
  OutputTextMode();
  if (TryFlushStandardOutput() != 0) __fpurge(stdout);
  // On a terminal the name's control characters are shown as ?, as in every text.
  const std::string_view shown = fileName.substr(0, 255);
  EndWithReport(errorNumber,
                RunTimeIoErrorLine(errorNumber, ConsoleNameText(ConsoleStream::Error, shown)),
                RunTimeIoErrorLine(errorNumber, TextScreenNameBytes(shown)));
}

void StandardOutputFailed(int errorNumber) {
  __fpurge(stdout);  // what could not be written is dropped, so that the end does not try again
  const std::string line = StandardOutputErrorLine(errorNumber);
  EndWithReport(errorNumber, line, line);
}
