// A signal that asks for another look at the view (a resize, a continue after a stop) wakes the
// keyboard's wait through a pipe, whichever thread of the process the signal lands on: the
// handler writes a byte, the wait polls the pipe's read end. And the signals that come from
// outside the program, which the terminal view holds back while it encodes and writes a frame.
#pragma once

#include <signal.h>

void OpenSignalWake();   // at start, before the handlers are installed
int SignalWakeFd();      // the read end, for poll; -1 when no pipe could be had
void WakeFromSignal();   // async-signal-safe
void DrainSignalWake();  // takes the bytes written so far

// Every signal that comes from outside the program: all that end or stop it but the faults of
// its own instructions (ILL, TRAP, ABRT, BUS, FPE, SEGV, SYS), and CONT and WINCH.
void OutsideSignals(sigset_t& set);
