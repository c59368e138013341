// What tmux tells of the pane the program runs in (tmux-passthrough.h): one run of
// `tmux display-message -p`, which finds the server through TMUX and the pane through
// TMUX_PANE, awaited for at most 500 ms.
#pragma once

#include "host/present/terminal/tmux-passthrough.h"

// false when tmux could not be run or did not answer in time (then pane is as it was).
bool AskTmux(TmuxPane& pane);
