/*
 * Checks how a graphics protocol is chosen for a terminal and how the terminal's replies are told
 * from typed keys. The first test passes tables of facts to ChooseGraphics and names to
 * GraphicsNamed. The second passes raw input to ReadTerminalAnswers, which fills in the answers
 * and hands back the bytes that were not part of one.
 */
#include "host/present/terminal/terminal-graphics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalGraphics, TheChoiceFollowsTheUserThenTheTerminalsAnswersThenItsName) {
  const Graphics none = Graphics::None, symbols = Graphics::Symbols, sixels = Graphics::Sixels,
                 iterm2 = Graphics::Iterm2, kitty = Graphics::Kitty;
  struct Case {
    const char* what;
    // Filled by position. After TERM and the user's request, the cases use the flags as: inside
    // tmux, kitty named, iTerm2 named, sixels named, the terminal answered, kitty answered, sixels
    // answered, tmux passes kitty on. Flags left out at the end keep their defaults, so a new
    // field in the middle would shift every case.
    TerminalFacts facts;
    Graphics chosen;
  } cases[] = {
      {"TERM unset", {"", kitty, false, true}, none},
      {"TERM=dumb, even when asked", {"dumb", kitty}, none},
      {"asked", {"xterm", sixels, true, true}, sixels},
      {"tmux", {"screen", none, true, true, true, true, true, true, true}, symbols},
      {"tmux passing kitty on",
       {"tmux-256color", none, true, false, false, true, true, false, true, true},
       kitty},
      {"asked for sixels in tmux",
       {"tmux", sixels, true, false, false, false, false, false, false, true},
       sixels},
      {"kitty answers", {"xterm-kitty", none, false, false, false, false, true, true}, kitty},
      {"kitty named, never asked", {"xterm-kitty", none, false, true}, kitty},
      // A name inherited from another terminal: this one answered, and not to kitty.
      {"kitty named, not answered", {"xterm", none, false, true, false, false, true}, symbols},
      {"iTerm2 by name", {"xterm", none, false, false, true, false, true}, iterm2},
      {"WezTerm: kitty off", {"xterm", none, false, true, true, false, true}, iterm2},
      {"sixels answered", {"xterm", none, false, false, false, false, true, false, true}, sixels},
      {"sixels named, not answered", {"foot", none, false, false, false, true, true}, symbols},
      {"sixels named, never asked", {"foot", none, false, false, false, true}, sixels},
      {"plain", {"xterm-256color", none, false, false, false, false, true}, symbols},
  };
  // An unset or dumb TERM beats even a request, and a request beats tmux. Once the terminal has
  // answered, a kitty or sixels name without its own answer counts for nothing, while iTerm2 is
  // still taken by name.
  for (const Case& c : cases) EXPECT_EQ(ChooseGraphics(c.facts), c.chosen) << c.what;

  EXPECT_EQ(GraphicsNamed("kitty"), kitty);
  EXPECT_EQ(GraphicsNamed("iterm2"), iterm2);
  EXPECT_EQ(GraphicsNamed("sixels"), sixels);
  EXPECT_EQ(GraphicsNamed("symbols"), symbols);
  // A near miss is not corrected: it gives None, the same value that stands for no request in the
  // cases above.
  EXPECT_EQ(GraphicsNamed("Sixel"), none);
  EXPECT_EQ(GraphicsNamed(""), none);
}

TEST(TerminalGraphics, AnswersAreTakenOutAndKeysLeftInOrder) {
  struct Case {
    const char* what;
    std::string bytes;
    // The attributes flag needs a complete ESC [ ? ... c reply, and sixels a parameter 4 within
    // it. Kitty needs OK: a refusal is removed from the keys but leaves the flag false.
    bool attributes, sixels, kitty;
    // The reply gives the height first: ESC [ 6;20;10 t means cells 10 wide and 20 high. Both stay
    // 0 when no size is reported.
    int cellWidth, cellHeight;
    // What is left after the answers are removed. An answer cut off midway is dropped and sets
    // nothing, but a lone Esc is kept as a key.
    std::string keys;
  } cases[] = {
      {"xterm as a VT340", "\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true, false, 10,
       20, ""},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?62;c", true, false, true, 9, 18, ""},
      {"kitty's refusal", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", true, false, false, 0, 0,
       ""},
      {"a VT100", "\x1b[?1;2c", true, false, false, 0, 0, ""},  // 2 is not 4: no sixels
      // Keys typed while the answers were awaited stay, in order, sequences and all.
      {"keys around", "r\x1b[A\x1b[?62;4cq", true, true, false, 0, 0, "r\x1b[Aq"},
      {"no answer yet", "c", false, false, false, 0, 0, "c"},
      {"cut off", "x\x1b[?62;", false, false, false, 0, 0, "x"},
      {"kitty cut off", "\x1b_Gi=31;O", false, false, false, 0, 0, ""},
      {"a lone Esc", "\x1b", false, false, false, 0, 0, "\x1b"},
  };
  for (const Case& c : cases) {
    // New for each case, so that a flag set by one cannot pass for an answer in the next.
    TerminalAnswers answers;
    std::basic_string<uint8_t> keys;
    ReadTerminalAnswers(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), answers,
                        keys);
    EXPECT_EQ(answers.Attributes, c.attributes) << c.what;
    EXPECT_EQ(answers.Sixels, c.sixels) << c.what;
    EXPECT_EQ(answers.Kitty, c.kitty) << c.what;
    EXPECT_EQ(answers.CellWidth, c.cellWidth) << c.what;
    EXPECT_EQ(answers.CellHeight, c.cellHeight) << c.what;
    EXPECT_EQ(std::string(keys.begin(), keys.end()), c.keys) << c.what;
  }
}

}  // namespace
