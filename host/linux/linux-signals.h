// The signals that end or stop the program.
//
// Every signal whose default action ends the program (HUP, INT, QUIT, ILL, TRAP, ABRT, BUS, FPE,
// SEGV, USR1, USR2, PIPE, ALRM, TERM, STKFLT, XCPU, XFSZ, VTALRM, PROF, POLL, PWR, SYS and the
// real-time signals) first restores the terminal (the picture's view first), then takes its
// default action, so that the exit status, and a core where one is asked for, are the signal's.
// TSTP, TTIN and TTOU give the shell a clean terminal and then stop; CONT takes the terminal
// again and has the picture redrawn. A signal ignored at start stays ignored.
#pragma once

void InstallSignalRestore();
