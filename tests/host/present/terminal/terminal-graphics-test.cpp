#include "host/present/terminal/terminal-graphics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalGraphics, TheChoiceFollowsTheUserThenTheTerminalsAnswersThenItsName) {
  const Graphics none = Graphics::None, symbols = Graphics::Symbols, sixels = Graphics::Sixels,
                 iterm2 = Graphics::Iterm2, kitty = Graphics::Kitty;
  struct Case {
    const char* what;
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
      // Over ssh: the terminal's own name (XTVERSION) where the environment says nothing.
      {"iTerm2 by its answer",
       {"xterm-256color", none, false, false, false, false, true, false, false, false, true},
       iterm2},
      {"kitty answers before its name",
       {"xterm-kitty", none, false, false, false, false, true, true, false, false, true},
       kitty},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseGraphics(c.facts), c.chosen) << c.what;

  EXPECT_EQ(GraphicsNamed("kitty"), kitty);
  EXPECT_EQ(GraphicsNamed("iterm2"), iterm2);
  EXPECT_EQ(GraphicsNamed("sixels"), sixels);
  EXPECT_EQ(GraphicsNamed("symbols"), symbols);
  EXPECT_EQ(GraphicsNamed("Sixel"), none);
  EXPECT_EQ(GraphicsNamed(""), none);
}

TEST(TerminalGraphics, AnswersAreTakenOutAndKeysLeftInOrder) {
  struct Case {
    const char* what;
    std::string bytes;
    bool attributes, sixels, kitty;
    int cellWidth, cellHeight;
    std::string keys;
    std::string version = "";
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
      {"a name and version", "\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62;4c", true, true, false, 0, 0, "",
       "iTerm2 3.5.0"},
      // Only printable ASCII of the name is kept, so that it can never drive the terminal.
      {"a name with controls", "\x1bP>|xterm\x07(390)\x1b\\q", false, false, false, 0, 0, "q",
       "xterm(390)"},
      {"a name cut off", "\x1bP>|foot", false, false, false, 0, 0, ""},
      {"another string", "\x1bP1$r0m\x1b\\x", false, false, false, 0, 0, "x"},
  };
  for (const Case& c : cases) {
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
    EXPECT_EQ(answers.Version, c.version) << c.what;
  }
}

// A terminal that prints an APC's text (or a multiplexer that takes it for its status line)
// gets no kitty query; the questions every terminal ignores or answers go always, the device
// attributes last, since their answer ends the wait.
TEST(TerminalGraphics, NoKittyQueryWhereTheTerminalWouldPrintIt) {
  struct Case {
    const char* term;
    const char* program;
    bool shown;
  } cases[] = {
      {"linux", "", true},
      {"linux-16color", "", true},
      {"xterm-256color", "terminology", true},
      {"terminology", "", true},
      {"screen.xterm-256color", "", true},
      {"xterm-kitty", "", false},
      {"xterm-256color", "", false},
      {"foot", "", false},
      {"xterm-256color", "iTerm.app", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApcShownAsText(c.term, c.program), c.shown) << c.term << " " << c.program;
  }
  const std::string all = TerminalQuestions(true), plain = TerminalQuestions(false);
  EXPECT_EQ(all.rfind("\x1b_G", 0), 0u);
  EXPECT_EQ(plain.find('_'), std::string::npos);
  for (const std::string& questions : {all, plain}) {
    EXPECT_NE(questions.find("\x1b[>0q"), std::string::npos);
    EXPECT_NE(questions.find("\x1b[16t"), std::string::npos);
    EXPECT_EQ(questions.substr(questions.size() - 3), "\x1b[c");
  }
}

}  // namespace
