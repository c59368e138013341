// A signal that asks for another look at the view (a resize, a continue after a stop) wakes the
// keyboard's wait through a pipe, whichever thread of the process the signal lands on: the
// handler writes a byte, the wait polls the pipe's read end.
#pragma once

void OpenSignalWake();   // at start, before the handlers are installed
int SignalWakeFd();      // the read end, for poll; -1 when no pipe could be had
void WakeFromSignal();   // async-signal-safe
void DrainSignalWake();  // takes the bytes written so far
