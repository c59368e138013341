/*
 * Checks both sides of sending graphics through tmux: wrapping commands so that tmux hands them to
 * the terminal outside, and reading the line in which tmux describes the pane. Both tests are
 * tables of exact strings, so the escapes and the field order are fixed byte by byte.
 */
#include "host/present/terminal/tmux-passthrough.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TmuxPassthrough, EachCommandInAStringOfItsOwnItsEscDoubled) {
  const struct {
    const char* what;
    // The lead goes inside each wrapper, ahead of the command, and is repeated for every one; with
    // no commands it is not written at all. Only the Esc bytes inside are doubled, not those of
    // the wrapper's own start and end.
    std::string bytes, lead, wrapped;
  } cases[] = {
      {"nothing", "", "\x1b[2;3H", ""},
      {"one command", "\x1b_Ga=d\x1b\\", "", "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\"},
      {"two, each led by the cursor's move", "\x1b_Gm=1;AAAA\x1b\\\x1b_Gm=0;BBBB\x1b\\",
       "\x1b[5;1H",
       "\x1bPtmux;\x1b\x1b[5;1H\x1b\x1b_Gm=1;AAAA\x1b\x1b\\\x1b\\"
       "\x1bPtmux;\x1b\x1b[5;1H\x1b\x1b_Gm=0;BBBB\x1b\x1b\\\x1b\\"},
      {"bytes after the last ST", "\x1b_Ga=d\x1b\\x", "",
       "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\\x1bPtmux;x\x1b\\"},
  };
  for (const auto& c : cases) {
    std::string out = "<";
    AppendPassthrough(c.bytes, c.lead, out);
    EXPECT_EQ(out, "<" + c.wrapped) << c.what;
  }
}

TEST(TmuxPassthrough, TheAnswerSaysPassthroughTheTerminalOutsideAndThePanesPlace) {
  const struct {
    const char* what;
    // Fields between bars: passthrough, left, top, status lines, their position, cell width, cell
    // height, outer terminal. The newline at the end is optional.
    std::string answer;
    bool passthrough, kitty;
    // Status lines at the top push the pane down: top 5 with two of them gives 7, and "on" counts
    // as one. At the bottom they add nothing.
    int left, top, cellWidth, cellHeight;
  } cases[] = {
      {"kitty, on", "1|0|0|on|bottom|9|18|xterm-kitty\n", true, true, 0, 0, 9, 18},
      {"off", "0|0|0|on|bottom|9|18|xterm-kitty\n", false, true, 0, 0, 9, 18},
      {"tmux 3.4's choice", "all|40|0|off|top|||xterm-kitty", true, true, 40, 0, 0, 0},
      {"a right-hand pane under the status line", "on|61|0|on|top|8|16|xterm-kitty\n", true, true,
       61, 1, 8, 16},
      {"two status lines", "1|0|5|2|top|8|16|xterm-ghostty", true, true, 0, 7, 8, 16},
      {"xterm outside", "1|0|0|on|bottom|10|20|xterm-256color\n", true, false, 0, 0, 10, 20},
      {"no client", "1|0|0|on|bottom|||\n", true, false, 0, 0, 0, 0},
      {"an old tmux: no such option", "|0|0|on|bottom|||xterm-kitty", false, true, 0, 0, 0, 0},
      {"too few fields", "1|0|0\n", false, false, 0, 0, 0, 0},
      {"not numbers", "1|x|0|on|bottom|9|18|xterm-kitty", false, false, 0, 0, 0, 0},
      {"nothing", "", false, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Empty cell sizes read as 0 and the rest still counts, but a missing field or a bad number
    // leaves the whole result at its defaults, passthrough included.
    const TmuxPane pane = ReadTmuxPane(c.answer);
    EXPECT_EQ(pane.Passthrough, c.passthrough) << c.what;
    EXPECT_EQ(pane.KittyOutside, c.kitty) << c.what;
    EXPECT_EQ(pane.Left, c.left) << c.what;
    EXPECT_EQ(pane.Top, c.top) << c.what;
    EXPECT_EQ(pane.CellWidth, c.cellWidth) << c.what;
    EXPECT_EQ(pane.CellHeight, c.cellHeight) << c.what;
  }
}

}  // namespace
