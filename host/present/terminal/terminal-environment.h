// What the environment alone tells of the terminal, for the viewer (which then asks the
// terminal, host/linux/terminal-query.h) and the previewer (which cannot ask it: a file
// manager holds the terminal's input). Reads the process's variables; writes nothing.
//
//   ReadTerminalEnvironment   TERM, TERM_PROGRAM, COLORTERM, LC_TERMINAL, TMUX, KITTY_WINDOW_ID and
//                             PICTOR_GRAPHICS as they are
//   EnvironmentFacts          the facts of the choice (terminal-graphics.h) that need no
//                             database: the terminal's name, the user's ask, a multiplexer
//   AddNamedGraphics          the forms the environment names, with libchafa's terminal database
//                             entry for it (nullptr where libchafa cannot be had), and whether
//                             symbols get 24-bit colour
#pragma once

#include <chafa.h>  // its types only: the functions are loaded (chafa-library.h)

#include <string_view>

#include "host/present/terminal/terminal-graphics.h"

struct TerminalEnvironment {
  std::string_view Term;        // TERM; empty when unset
  std::string_view Program;     // TERM_PROGRAM
  std::string_view ColourTerm;  // COLORTERM
  std::string_view LcTerminal;  // LC_TERMINAL: iTerm2's name, which ssh passes on
  std::string_view Asked;       // PICTOR_GRAPHICS, as written
  bool InTmux = false;          // TMUX is set, or TERM names tmux
  bool KittyWindow = false;     // KITTY_WINDOW_ID is set: started in a kitty window
};

TerminalEnvironment ReadTerminalEnvironment();
// Asked is GraphicsNamed(environment.Asked): a value that names no form asks nothing.
TerminalFacts EnvironmentFacts(const TerminalEnvironment& environment);
void AddNamedGraphics(const TerminalEnvironment& environment, ChafaTermInfo* known,
                      TerminalFacts& facts, bool& directColour);
