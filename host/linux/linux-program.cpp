// Program start and end on Linux.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/linux/linux-console.h"
#include "host/linux/linux-main.h"
#include "host/linux/linux-output.h"
#include "host/linux/linux-signals.h"
#include "host/linux/linux-terminal.h"
#include "machine/machine-hooks.h"
#include "platform/platform.h"

namespace {
int argumentCount = 0;
char** arguments = nullptr;
std::string executablePath;

std::string ReadExecutablePath(const char* fallback) {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length > 0 && static_cast<size_t>(length) < sizeof path) return std::string(path, length);
  return fallback != nullptr ? fallback : "";
}

void ProcessorFault(std::string_view diagnostic) {
  std::fflush(stdout);
  std::fwrite(diagnostic.data(), 1, diagnostic.size(), stderr);
  std::fputc('\n', stderr);
}

void TextModeSet(bool clear) {
  if (clear) ClearTextScreen();
}
}  // namespace

int RunOnLinux(int argc, char** argv, void (*entry)()) {
  argumentCount = argc > 0 ? argc - 1 : 0;
  arguments = argv;
  executablePath = ReadExecutablePath(argc > 0 ? argv[0] : nullptr);
  MachineHooks.ProcessorFault = ProcessorFault;
  MachineHooks.TextModeSet = TextModeSet;
  InstallSignalRestore();
  EnterRawKeyboard();
  StartOutput(argumentCount >= 1 ? std::string_view(argv[1]) : std::string_view());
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

std::string_view ExecutablePath() {
  return executablePath;
}

void EndProgram(int exitCode) {
  OutputTextMode();
  std::fflush(stdout);
  RestoreTerminal();
  std::exit(exitCode);
}

void RunTimeIoError(int errorNumber, std::string_view fileName) {
  // The picture's view goes first, so that the report stays readable in the terminal.
  OutputTextMode();
  RestoreTerminal();
  std::fflush(stdout);
  const char* reason =
      errorNumber == kReadPastEnd ? "read past end of file" : std::strerror(errorNumber);
  std::string line = "run-time I/O error " + std::to_string(errorNumber) + " (" + reason + ")";
  if (!fileName.empty()) line += " on \"" + ConsoleNameText(ConsoleStream::Error, fileName) + "\"";
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::exit(errorNumber);
}
