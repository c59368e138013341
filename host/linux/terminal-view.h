// The picture on the terminal that standard output writes to: the alternate screen with the
// cursor hidden, the picture in 24-bit colour half-block characters, scaled to fit the terminal
// with its aspect kept and centred.
//
//   OpenTerminalView        enters the alternate screen; SIGWINCH from now on marks a resize
//   TerminalViewResized     a resize has come since the picture was last shown
//   ShowOnTerminal          shows a picture: only cells that changed are written, all after a
//                           resize or a change of the picture's size
//   CloseTerminalView       leaves the alternate screen, shows the cursor
//   TerminalViewFromSignal  the async-signal-safe part of the way out, before RestoreTerminal
//
// The signal handler only sets a flag; the picture is redrawn at the next show.
#pragma once

#include <cstdint>

void OpenTerminalView();
bool TerminalViewResized();
void ShowOnTerminal(const uint8_t* rgb, int width, int height);
void CloseTerminalView();
void TerminalViewFromSignal();
