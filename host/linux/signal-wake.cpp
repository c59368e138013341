/*
 * Keeps one pipe for the whole process, non-blocking at both ends, so neither a handler's write
 * nor the draining read can ever wait; without a pipe, waking and draining do nothing.
 */
#include "host/linux/signal-wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {
int ends[2] = {-1, -1};
}  // namespace

void OpenSignalWake() {
  if (ends[0] < 0 && pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
}

int SignalWakeFd() {
  return ends[0];
}

void WakeFromSignal() {
  if (ends[1] < 0) return;
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe holds a wake already.
  while (write(ends[1], &byte, 1) < 0 && errno == EINTR) {
  }
  // The interrupted code may not have looked at its own errno yet.
  errno = savedErrno;
}

void DrainSignalWake() {
  char bytes[64];
  // An emptied pipe gives -1 with EAGAIN, which ends the loop.
  while (ends[0] >= 0 && read(ends[0], bytes, sizeof bytes) > 0) {
  }
}

void OutsideSignals(sigset_t& set) {
  sigemptyset(&set);
  for (const int number :
       {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,
        SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH}) {
    sigaddset(&set, number);
  }
#ifdef SIGSTKFLT
  sigaddset(&set, SIGSTKFLT);
#endif
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
}
