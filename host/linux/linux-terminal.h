// The terminal: standard input's raw keyboard mode, the terminal that shows the picture, the
// one writer for everything sent to a terminal, and the routines that put it back.
// RestoreTerminal, SuspendTerminal, ResumeTerminal and WriteToTerminal are async-signal-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

bool StdinIsTerminal();
bool StdoutIsTerminal();
// With TERM unset, empty or "dumb" no escape code is ever written.
bool TerminalIsDumb();

// The descriptor that the picture goes to: standard output when it is a terminal, else the
// controlling terminal (/dev/tty) when standard input is that terminal; -1 when there is none.
// Looked for, and /dev/tty opened, at the first call.
int PictureTerminal();
// Whether the picture's terminal is standard input's too, so that its answers arrive there.
bool PictureTerminalIsKeyboard();

void EnterRawKeyboard();           // when standard input is a terminal: no echo, no line editing,
                                   // a read gives what waits, or nothing at once
bool RawKeyboard();                // raw mode is in force
void SetAlternateScreen(bool on);  // the picture's screen, with the cursor hidden
void RestoreTerminal();            // alternate screen left, cursor shown, settings as found

// Job control. Suspend puts the terminal back for the shell before a stop; Resume, on
// continuing in the foreground, takes raw mode and the alternate screen again and gives true.
// While suspended (stopped, or continued in the background) nothing is drawn.
void SuspendTerminal();
// Async-signal-safe, first thing at a stop: the keys typed before it that the program had not
// read yet are taken from the terminal while it is still the program's (a job of several
// processes may have lost it to the shell by the time the rest of the stop is done), to be read
// after the continue. SuspendTerminal does it as well.
void KeepKeysBeforeStop();
bool ResumeTerminal();
bool TerminalSuspended();

// Writes all of bytes to fd, on through interrupted and partial writes; errno is kept, so that
// a signal handler may call it.
void WriteToTerminal(int fd, std::string_view bytes);

// Bytes that arrived on the keyboard's terminal while its answers were awaited, and those that
// a stop found unread: they are keys, and the keyboard takes them before it reads anything
// more (a stop's after the continue).
void KeepTypedAhead(const uint8_t* bytes, size_t length);
size_t TakeTypedAhead(uint8_t* into, size_t room);
