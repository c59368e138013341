#include "host/linux/linux-signals.h"

#include <signal.h>

#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"

namespace {
void OnEndingSignal(int number) {
  OutputRestoreFromSignal();
  RestoreTerminal();
  signal(number, SIG_DFL);
  raise(number);
}
}  // namespace

void InstallSignalRestore() {
  struct sigaction action = {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}
