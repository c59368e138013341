// The terminal on standard input and output: raw keyboard mode, and the one routine that puts
// everything back. RestoreTerminal is safe to call twice and from a signal handler.
#pragma once

#include <string_view>

bool StdinIsTerminal();
bool StdoutIsTerminal();
void EnterRawKeyboard();           // when standard input is a terminal: no echo, no line editing
void SetAlternateScreen(bool on);  // the terminal view's screen, with the cursor hidden
void RestoreTerminal();            // alternate screen left, cursor shown, termios as found
// Writes all of bytes to standard output, on through interrupted and partial writes; errno is
// kept, so that a signal handler may call it.
void WriteToTerminal(std::string_view bytes);
