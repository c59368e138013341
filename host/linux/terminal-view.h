// The picture on a terminal (terminal-frames.h): the alternate screen with the cursor hidden, the
// picture in the best graphics the terminal has (terminal-query.h): kitty graphics, iTerm2
// inline images or sixels at the terminal's own pixels, else symbol characters. Scaled to fit
// with its aspect kept and centred (terminal-layout.h).
//
//   OpenTerminalView        asks which graphics, enters the alternate screen; false with no
//                           terminal for the picture or a dumb one (then nothing is written)
//   TerminalViewNeedsShow   a resize or a continue after a stop wants the picture again
//   ShowOnTerminal          shows a picture: symbols rewrite the lines that changed, pixel
//                           graphics the whole image; everything after a resize
//   TerminalViewLastShow    when the last show began, how long it was busy making the frame
//                           and having the terminal take it (the time the process was
//                           stopped not counted), and whether a stop and continue came since:
//                           the pace of the next (refresh-pace.h)
//   CloseTerminalView       removes the images the terminal keeps, leaves the alternate screen
//   TerminalViewFromSignal  the async-signal-safe part of the way out or of a stop, before
//                           RestoreTerminal or SuspendTerminal: a frame cut off is ended where
//                           it stands, as the terminal accepts it (frame-cut.h), and never
//                           sent on; the kitty images are removed
//   TerminalViewContinued   async-signal-safe: after a stop the whole picture is redrawn
//
// A frame is made and written with the signals from outside held back; they come in only
// while a write waits for the terminal, so the bytes the terminal has are known when one
// comes. The continue's handler only sets a flag; the picture is redrawn at the next show.
#pragma once

#include <cstdint>

#include "host/present/pacing/refresh-pace.h"

bool OpenTerminalView();
bool TerminalViewNeedsShow();
void ShowOnTerminal(const uint8_t* rgb, int width, int height);
ShowTimes TerminalViewLastShow();
void CloseTerminalView();
void TerminalViewFromSignal();
void TerminalViewContinued();
