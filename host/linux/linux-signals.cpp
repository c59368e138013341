#include "host/linux/linux-signals.h"

#include <signal.h>

#include "host/linux/linux-output.h"
#include "host/linux/linux-terminal.h"
#include "host/linux/signal-wake.h"

namespace {
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGSEGV, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void OnEndingSignal(int number) {
  OutputRestoreFromSignal();
  RestoreTerminal();
  // Blocked while its handler runs, the signal raised again is taken as soon as the handler
  // returns, now with its default action. A fault (SEGV, BUS, ILL, FPE) that came from the
  // program itself would also come again at the faulting instruction.
  signal(number, SIG_DFL);
  raise(number);
}

void OnStopSignal(int number) {
  KeepKeysBeforeStop();
  OutputRestoreFromSignal();
  SuspendTerminal();
  signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  raise(number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the stop happens here
  // Continued: the handler stays for the next stop. SIGCONT, blocked until this handler
  // returns, takes the terminal again.
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int stop : kStopSignals) sigaddset(&action.sa_mask, stop);
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

void OnContinue(int) {
  if (ResumeTerminal()) OutputContinuedFromSignal();
  WakeFromSignal();
}

// Installs handler for number unless the program was started with the signal ignored.
void Catch(int number, void (*handler)(int), const sigset_t& mask) {
  struct sigaction previous;
  if (sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}
}  // namespace

void InstallSignalRestore() {
  OpenSignalWake();
  // Job control waits while the terminal is being put back or taken again.
  sigset_t mask;
  sigemptyset(&mask);
  for (const int stop : kStopSignals) sigaddset(&mask, stop);
  sigaddset(&mask, SIGCONT);
  for (const int number : kEndingSignals) Catch(number, OnEndingSignal, mask);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) Catch(number, OnEndingSignal, mask);
  for (const int number : kStopSignals) Catch(number, OnStopSignal, mask);
  Catch(SIGCONT, OnContinue, mask);
}
