// Which graphics the picture's terminal gets: from the environment (TERM, TERM_PROGRAM,
// LC_TERMINAL, KITTY_WINDOW_ID, COLORTERM, TMUX, libchafa's terminal database), from
// PICTOR_GRAPHICS, and from the terminal's own answers to the kitty graphics query (where no
// name says that the terminal would print it), its name and version (XTVERSION) and the device
// attributes, awaited for at most 200 ms. The questions go out on the alternate screen: the
// caller enters it first. What else arrives meanwhile is kept as typed-ahead keys. Inside
// tmux, tmux is asked whether it passes kitty graphics on (tmux-query.h).
#pragma once

#include "host/present/terminal/terminal-graphics.h"

struct TerminalChoice {
  Graphics Form = Graphics::None;
  bool DirectColour = false;  // symbols in 24-bit colour, else in the 256 colours
  int CellWidth = 0;          // the cell size the terminal reported, in pixels; 0 when none
  int CellHeight = 0;
  bool Passthrough = false;  // kitty graphics go through tmux's passthrough ...
  int PaneLeft = 0;          // ... placed from the pane's first cell on the terminal outside
  int PaneTop = 0;
};

// The terminal is asked only when the answers can make a difference and arrive on the
// keyboard's terminal, in raw mode.
TerminalChoice ChooseTerminalGraphics();
