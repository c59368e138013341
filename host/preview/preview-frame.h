// The previewer's picture as the bytes that show it on the terminal's main screen, for a file
// manager's preview pane: within Columns × Rows cells, at a cell of the screen or where the
// cursor stands. The forms are the terminal view's own encoders (terminal-frames.h); what is
// added here is where the picture goes and how it is taken away again. Pure: it builds the
// bytes and writes nothing.
//
//   ComposePreview     the picture's bytes; false where the form needs libchafa and it cannot
//                      be loaded
//   ClearPreview       the bytes that remove the previewer's image and nothing else: kitty's
//                      delete of its id; nothing for the other forms, whose cells the file
//                      manager draws over
//
// Through tmux (ThroughTmux), kitty's commands go to the terminal outside in tmux's passthrough
// (tmux-passthrough.h), each string led by the move to Left, Top of that terminal, where the
// pane's cell stands; the delete goes the same way.
//
// Placed at (Left, Top), the cursor is saved first and given back after (ESC 7 … ESC 8), so the
// file manager's own drawing goes on where it was; unplaced, the picture is printed where the
// cursor stands, a line of symbols or a pixel image followed by a line end, as a program's
// output in a pipe or a pane. Every kitty image carries PreviewImageId, so that a new preview
// replaces the last one and ClearPreview removes only it; it asks for no answer (q=2), which a
// file manager would take for keys.
//
//   PreviewImageId     the previewer's kitty image id: the program's own range's number 0
//                      (kitty-image.h), which no viewer's process id gives
#pragma once

#include <cstdint>
#include <string>

#include "host/present/rgb-picture.h"
#include "host/present/terminal/terminal-frames.h"

uint32_t PreviewImageId();

struct PreviewPlace {
  int Columns = 0;  // the pane's size in cells
  int Rows = 0;
  int Left = -1;  // its first cell, counted from 0; -1: where the cursor stands
  int Top = -1;
  int CellWidth = 0;  // a cell's size in pixels; 0 when unknown
  int CellHeight = 0;
  bool ThroughTmux = false;  // kitty's image to the terminal outside tmux, at Left, Top there
};

bool ComposePreview(const RgbPicture& picture, const FrameStyle& style, const PreviewPlace& place,
                    char** environment, std::string& out);
std::string ClearPreview(Graphics form, bool throughTmux = false);
