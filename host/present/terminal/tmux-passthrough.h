// tmux's passthrough, by which a program in a pane hands bytes to the terminal outside tmux,
// and what tmux tells of the pane. Pure.
//
//   AppendPassthrough   bytes as tmux passes them on: ESC P tmux; <the bytes, each ESC doubled>
//                       ESC \ (tmux 3.3 and later, with the pane's allow-passthrough on). A new
//                       string begins after each ST of the bytes, so that each kitty command
//                       goes whole in a string of its own and none nears the most that tmux
//                       holds of one (1 MiB). Each string begins with lead: tmux moves the
//                       cursor outside between two strings, and kitty places an image where
//                       the cursor stands when its last chunk comes
//   kTmuxPaneFormat     what tmux is asked (display-message -p) ...
//   ReadTmuxPane        ... and its answer read: whether passthrough is allowed, the terminal
//                       outside by its name, and where the pane's first cell stands on it
#pragma once

#include <string>
#include <string_view>

void AppendPassthrough(std::string_view bytes, std::string_view lead, std::string& out);

inline constexpr char kTmuxPaneFormat[] =
    "#{allow-passthrough}|#{pane_left}|#{pane_top}|#{status}|#{status-position}|"
    "#{client_cell_width}|#{client_cell_height}|#{client_termname}";

struct TmuxPane {
  bool Passthrough = false;   // allow-passthrough is on (or all) for the pane
  bool KittyOutside = false;  // the client's terminal is one with the kitty graphics protocol
  int Left = 0, Top = 0;      // the pane's first cell on the terminal outside, counted from 0
  int CellWidth = 0;          // a cell of the terminal outside in pixels; 0 when tmux has none
  int CellHeight = 0;
};

// answer: tmux's expansion of kTmuxPaneFormat; anything unreadable counts as no passthrough.
TmuxPane ReadTmuxPane(std::string_view answer);
