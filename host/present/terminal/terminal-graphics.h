// Which graphics a terminal gets, and how its answers to our questions read. Pure: the facts
// come from the environment and the terminal's answers, gathered by the host.
//
//   GraphicsNamed         PICTOR_GRAPHICS's value as a choice ("kitty", "iterm2", "sixels",
//                         "symbols"); anything else chooses nothing
//   ChooseGraphics        the best form the facts allow
//   ApcShownAsText        whether the terminal that TERM and TERM_PROGRAM name prints an
//                         application program command's text (the Linux console, Terminology,
//                         GNU screen, which takes it for its status line): no kitty query then
//   TerminalQuestions     the kitty graphics query (where asked), the cell size report, the
//                         terminal's name and version (XTVERSION) and device attributes
//   ReadTerminalAnswers   the answers picked out of what the terminal sent; the rest are keys
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class Graphics { None, Symbols, Sixels, Iterm2, Kitty };

// Graphics::None when the name is not one of the four.
Graphics GraphicsNamed(std::string_view name);

struct TerminalFacts {
  std::string_view Term;            // TERM; empty when unset
  Graphics Asked = Graphics::None;  // what PICTOR_GRAPHICS names
  bool Multiplexer = false;         // tmux or screen stands between us and the terminal
  bool KittyNamed = false;          // the environment names a terminal with the kitty protocol
  bool Iterm2Named = false;         // ... with iTerm2 inline images
  bool SixelsNamed = false;         // ... with sixels
  bool Answered = false;            // the terminal answered the device attributes query
  bool KittyAnswered = false;       // it accepted the kitty graphics query
  bool SixelsAnswered = false;      // its device attributes list sixels
  bool PassthroughKitty = false;    // tmux passes strings on, to a kitty terminal outside
  bool Iterm2Answered = false;      // its XTVERSION answer names iTerm2
};

// Nothing with TERM unset or dumb; else what the user asks for; else inside tmux or screen
// kitty where tmux passes it on, symbols elsewhere; else kitty, iTerm2, sixels, symbols, in that
// order. Where the terminal answered, its answers decide kitty and sixels (an environment inherited
// from another terminal misleads); iTerm2 is taken from the environment (TERM_PROGRAM, or
// LC_TERMINAL, which ssh passes on), else from the name the terminal gives (XTVERSION).
Graphics ChooseGraphics(const TerminalFacts& facts);

bool ApcShownAsText(std::string_view term, std::string_view program);

// Sent in one write; every terminal answers the last, so its answer ends the wait.
std::string TerminalQuestions(bool askKitty);

struct TerminalAnswers {
  bool Attributes = false;  // the device attributes answer has come: nothing more will
  bool Sixels = false;      // it lists sixels (attribute 4)
  bool Kitty = false;       // the kitty graphics query was answered OK
  int CellWidth = 0;        // the cell size report, in pixels; 0 when none came
  int CellHeight = 0;
  std::string Version;  // the name and version the terminal gives (XTVERSION); empty when none
};

// Picks the answers out of bytes[0, length) into answers and appends every other byte, in
// order, to keys. An answer cut off at the end is dropped.
void ReadTerminalAnswers(const uint8_t* bytes, size_t length, TerminalAnswers& answers,
                         std::basic_string<uint8_t>& keys);
