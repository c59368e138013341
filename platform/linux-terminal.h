// The terminal on standard input and output: raw keyboard mode, and the one routine that puts
// everything back. RestoreTerminal is safe to call twice and from a signal handler.
#pragma once

bool StdinIsTerminal();
bool StdoutIsTerminal();
void EnterRawKeyboard();            // when standard input is a terminal: no echo, no line editing
void SetAlternateScreen(bool on);   // the terminal view's screen, with the cursor hidden
void RestoreTerminal();             // alternate screen left, cursor shown, termios as found
void InstallSignalRestore();        // SIGINT, SIGTERM, SIGHUP restore the terminal, then end
